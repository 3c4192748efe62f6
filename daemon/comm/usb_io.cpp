#include "usb_io.h"

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "clock.h"
#include "trace.h"
#include "usb_sys.h"

uint8_t UsbTraceLevel = 0;

namespace {

constexpr int kControlTimeoutMs = 100;
constexpr int kControlAttempts = 50;
constexpr int kMaxUrbBytes = 16384;
constexpr int kWithdrawAttempts = 1000;

// Two threads share the adapter's descriptor: the serial thread reads, the
// polling thread writes. A reap returns whichever URB completed first, so a
// thread may reap the other's; it leaves it here for its owner. Each thread
// has at most one URB under way, so two places suffice.
std::atomic<usbdevfs_urb*> gHandedOver[2];

bool TakeHandedOver(usbdevfs_urb* own) {
  for (std::atomic<usbdevfs_urb*>& place : gHandedOver) {
    usbdevfs_urb* expected = own;
    if (place.compare_exchange_strong(expected, nullptr)) return true;
  }
  return false;
}

void HandOver(usbdevfs_urb* other) {
  for (std::atomic<usbdevfs_urb*>& place : gHandedOver) {
    usbdevfs_urb* expected = nullptr;
    if (place.compare_exchange_strong(expected, other)) return;
  }
}

// 1 when our URB is back, 0 not yet, or -errno of a failed reap.
int ReapOwn(int fd, usbdevfs_urb* own, bool block) {
  if (TakeHandedOver(own)) return 1;
  void* got = nullptr;
  if (UsbSys.Ioctl(fd, block ? USBDEVFS_REAPURB : USBDEVFS_REAPURBNDELAY, &got) < 0)
    return (errno == EAGAIN || errno == EINTR) ? 0 : -errno;
  if (got == own) return 1;
  if (got != nullptr) HandOver(static_cast<usbdevfs_urb*>(got));
  return TakeHandedOver(own) ? 1 : 0;
}

// After a failed or late transfer: the URB is cancelled and taken back, so the
// kernel never completes it into memory that is no longer ours.
void Withdraw(int fd, usbdevfs_urb* urb) {
  if (UsbSys.Ioctl(fd, USBDEVFS_DISCARDURB, urb) < 0 && errno != EINVAL)
    fprintf(stderr, "error discarding URB: %s", strerror(errno));
  // A discarded URB completes at once; the reap ends with an error only when
  // nothing is left to reap (the device is gone and everything was reaped).
  for (int attempt = 0; attempt < kWithdrawAttempts; ++attempt)
    if (ReapOwn(fd, urb, true) != 0) return;
}

}  // namespace

void UsbTrace(int level, const char* format, ...) {
  if (UsbTraceLevel < level) return;
  char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  DebugMessage(text);
}

bool UsbDeviceGone(int result) { return result == kUsbGone || result == -ENODEV || result == -ESHUTDOWN; }

int usb_detach_kernel_driver_np(int fd, int iface) {
  usbdevfs_ioctl command{};
  command.ifno = iface;
  command.ioctl_code = USBDEVFS_DISCONNECT;
  command.data = nullptr;
  return UsbSys.Ioctl(fd, USBDEVFS_IOCTL, &command) < 0 ? -errno : 0;
}

int usb_claim_iface(int fd, int iface) {
  unsigned int number = static_cast<unsigned int>(iface);
  return UsbSys.Ioctl(fd, USBDEVFS_CLAIMINTERFACE, &number) < 0 ? -1 : 0;
}

int usb_control_message(int fd, int requestType, int request, int value, int index, int length, void* data) {
  usbdevfs_ctrltransfer transfer{};
  transfer.bRequestType = static_cast<uint8_t>(requestType);
  transfer.bRequest = static_cast<uint8_t>(request);
  transfer.wValue = static_cast<uint16_t>(value);
  transfer.wIndex = static_cast<uint16_t>(index);
  transfer.wLength = static_cast<uint16_t>(length);
  transfer.timeout = kControlTimeoutMs;
  transfer.data = data;
  int result = -1;
  for (int attempt = 0; attempt < kControlAttempts; ++attempt) {
    result = UsbSys.Ioctl(fd, USBDEVFS_CONTROL, &transfer);
    if (result >= 0) return result;
    if (errno != ETIMEDOUT) break;
  }
  int error = errno;
  DebugPrintf("\nUsb_control-message ioctl: (fd=%d) result [%i]  error [%X] %s\n", fd, result,
              static_cast<unsigned>(error), strerror(error));
  errno = error;
  return error == ENODEV ? kUsbGone : -1;
}

int usb_transfer_urb(int fd, int endpoint, int type, void* data, int length, int timeoutMs) {
  if (data == nullptr || length < 0) return -EINVAL;
  uint8_t* bytes = static_cast<uint8_t*>(data);
  const int64_t deadline = ClockMilliseconds() + timeoutMs;
  int done = 0;
  usbdevfs_urb urb{};
  for (;;) {
    const int asked = length - done > kMaxUrbBytes ? kMaxUrbBytes : length - done;
    urb = usbdevfs_urb{};
    urb.type = static_cast<unsigned char>(type);
    urb.endpoint = static_cast<unsigned char>(endpoint);
    urb.buffer = bytes + done;
    urb.buffer_length = asked;
    if (UsbSys.Ioctl(fd, USBDEVFS_SUBMITURB, &urb) < 0) {
      int error = errno;
      UsbTrace(0, "\n\rUSB: error submitting URB: %s", strerror(error));
      return -error;
    }
    int reaped = 0;
    bool late = false;
    for (;;) {
      reaped = ReapOwn(fd, &urb, false);
      if (reaped != 0) break;
      if (ClockMilliseconds() > deadline) {
        late = true;
        break;
      }
      UsbSys.WaitWritable(fd, 1);
    }
    if (reaped < 0) {
      UsbTrace(0, "\n\rUSB: error reaping URB: %s", strerror(-reaped));
      Withdraw(fd, &urb);
      return reaped;
    }
    if (late) {
      Withdraw(fd, &urb);
      return kUsbTimedOut;
    }
    // A URB that came back with an error (the device went away, an endpoint
    // stalled) moved nothing that can be trusted.
    if (urb.status < 0 && urb.actual_length <= 0) return urb.status;
    if (urb.actual_length > 0) done += urb.actual_length > asked ? asked : urb.actual_length;
    if (done >= length || urb.actual_length < asked) return done;
  }
}

int usb_bulk_send(int fd, int ep, const void* data, int length, int timeoutMs) {
  // The kernel only reads an outgoing buffer.
  return usb_transfer_urb(fd, ep & 0x7F, USBDEVFS_URB_TYPE_BULK, const_cast<void*>(data), length, timeoutMs);
}

int usb_bulk_receive(int fd, int ep, void* data, int length, int timeoutMs) {
  return usb_transfer_urb(fd, ep | 0x80, USBDEVFS_URB_TYPE_BULK, data, length, timeoutMs);
}

void hex_trace(const uint8_t* bytes, int count) {
  if (bytes == nullptr || count <= 0) {
    DebugMessage("\n");
    return;
  }
  char line[3 * 64 + 2];
  for (int i = 0; i < count;) {
    size_t used = 0;
    for (int k = 0; k < 64 && i < count; ++k, ++i) used += static_cast<size_t>(snprintf(line + used, sizeof line - used, " %02X", bytes[i]));
    DebugMessage(line);
  }
  DebugMessage("\n");
}
