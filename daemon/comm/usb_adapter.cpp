#include "usb_adapter.h"

#include <pthread.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "clock.h"
#include "port_transport.h"
#include "trace.h"
#include "usb_find.h"
#include "usb_io.h"
#include "usb_packet.h"
#include "usb_sys.h"

namespace {

constexpr int kMakerChunk = 4;    // data bytes per HID report
constexpr int kBridgeChunk = 7;   // data bytes per bridge packet, after the count
constexpr int kBridgePacket = 8;
constexpr uint8_t kPad = '0';     // fills the unused bytes of a packet
constexpr unsigned kBridgeReadPauseMs = 10;
constexpr int64_t kCloseWaitMs = 5000;

std::atomic<int> gFd{-1};
std::atomic<int> gUsers{0};  // transfers under way on gFd

// One use of the adapter's descriptor. The serial thread reads while the
// polling thread writes and, after a disconnection, reopens: the descriptor
// is closed only when no transfer uses it any more, and a thread is not
// cancelled in the middle of a transfer, whose URB must be taken back before
// its buffer goes away.
class AdapterUse {
 public:
  AdapterUse() {
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &oldState_);
    gUsers.fetch_add(1);
    fd_ = gFd.load();
  }
  ~AdapterUse() {
    gUsers.fetch_sub(1);
    pthread_setcancelstate(oldState_, nullptr);
  }
  AdapterUse(const AdapterUse&) = delete;
  AdapterUse& operator=(const AdapterUse&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  int oldState_ = PTHREAD_CANCEL_ENABLE;
};

void ReleaseDescriptor() {
  USB_Opened.store(0);
  int fd = gFd.exchange(-1);
  if (fd < 0) return;
  const int64_t start = ClockMilliseconds();
  while (gUsers.load() != 0 && ClockMilliseconds() - start < kCloseWaitMs) SleepMs(1);
  UsbSys.Close(fd);
}

// ---- the serial port's transport ----------------------------------------

int AdapterOpen(const char*, unsigned) { return USB_COM_Init() == 0 ? 0 : -1; }

void AdapterClose() { USB_COM_Close(); }

int AdapterWrite(const uint8_t* data, size_t n) {
  if (USB_Opened.load() == 0) {
    USB_COM_Close();
    USB_COM_Init();
  }
  // Still away: the frame is dropped and the engine's time-out counts it.
  if (USB_Opened.load() == 0) return -1;
  const int length = n > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n);
  return Send_USB_Packet(data, length) == kUsbSent ? 0 : -1;
}

// The receive step reads whole packets (AdapterReadPacket) instead.
int AdapterReadByte(unsigned) { return -1; }

int AdapterReadPacket(uint8_t* out, size_t size) {
  if (out == nullptr || size < kUsbPacketBufferSize) return 0;
  return Get_USB_Packet(out);
}

void AdapterFlush() {}

int AdapterIsOpen() { return USB_Opened.load(); }

}  // namespace

const PortTransport UsbPortTransport = {AdapterOpen,     AdapterClose, AdapterWrite,     AdapterReadByte,
                                        AdapterFlush,    AdapterIsOpen, AdapterReadPacket};

int USB_COM_Init() {
  UsbTraceLevel = TraceLevel;
  UsbTrace(2, "\nUSB_COM_Init");
  ReleaseDescriptor();  // never two descriptors for one adapter
  int fd = find_usb_device();
  if (fd < 0) return 1;
  UsbTrace(1, "\nUSB device connected !");
  gFd.store(fd);
  USB_Opened.store(1);
  return 0;
}

void USB_COM_Close() {
  UsbTrace(2, "\nUSB_COM_Close");
  ReleaseDescriptor();
}

int Send_USB_Packet(const uint8_t* data, int length) {
  UsbTrace(3, "\nUSB: Send_USB_Packet(%p,%i) , USB_Opened:%i ", static_cast<const void*>(data), length,
           USB_Opened.load());
  if (data == nullptr || length <= 0) return kUsbNothingToSend;
  if (USB_Opened.load() == 0) {
    USB_COM_Close();
    USB_COM_Init();
    if (USB_Opened.load() == 0) return kUsbNotOpen;
  }
  AdapterUse use;
  const bool bridge = UsbIsBridge();
  const int chunk = bridge ? kBridgeChunk : kMakerChunk;
  for (int pos = 0; pos < length; pos += chunk) {
    const int n = length - pos < chunk ? length - pos : chunk;
    uint8_t packet[kBridgePacket];
    memset(packet, kPad, sizeof packet);
    int size = kMakerChunk;
    if (bridge) {
      packet[0] = static_cast<uint8_t>(kPad + n);
      memcpy(packet + 1, data + pos, static_cast<size_t>(n));
      size = kBridgePacket;
    } else {
      memcpy(packet, data + pos, static_cast<size_t>(n));
    }
    int rc = send_usb_packet(use.fd(), packet, size, kUsbDataPacket);
    if (rc < 0) {
      if (UsbDeviceGone(rc)) {
        UsbTrace(1, "\nUSB device disconnected !");
        USB_Opened.store(0);
      } else {
        DebugPrintf("\nUSB: Send_USB_Packet: send_usb_packet, err = %08x %s ", static_cast<unsigned>(rc),
                    strerror(rc < -1 ? -rc : EIO));
      }
      return kUsbTransferError;
    }
  }
  return kUsbSent;
}

int Get_USB_Packet(uint8_t* out) {
  if (out == nullptr || USB_Opened.load() == 0) return 0;
  const bool bridge = UsbIsBridge();
  if (bridge) SleepMs(kBridgeReadPauseMs);
  uint8_t packet[kUsbPacketBufferSize] = {};
  int got = 0;
  int rc;
  {
    AdapterUse use;
    if (use.fd() < 0) return 0;
    rc = read_usb_packet(use.fd(), packet, bridge ? kBridgePacket : kMakerChunk, &got);
  }
  if (rc < 0) {
    if (UsbDeviceGone(rc)) {
      UsbTrace(1, "\nUSB device disconnected (read) !");
      USB_Opened.store(0);
    } else if (rc != -EAGAIN && rc != -EBUSY) {
      DebugPrintf("\nUSB: Get_USB_Packet: read_usb_packet, err = %i %i %s ", rc, -rc, strerror(-rc));
    }
    return 0;
  }
  if (!bridge) {
    memcpy(out, packet, sizeof packet);
    return got;
  }
  // The count byte never makes bytes that did not arrive count as data.
  int n = packet[0] & 7;
  if (n > got - 1) n = got > 1 ? got - 1 : 0;
  memcpy(out, packet + 1, static_cast<size_t>(n));
  return n;
}
