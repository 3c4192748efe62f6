/*
 * Moves one packet to or from the adapter, picking a control or bulk transfer by mode and the
 * shared adapter kind, so usb_type must be set before data is sent.
 */
#include "usb_packet.h"

#include <cstring>

#include "trace.h"
#include "usb_io.h"

std::atomic<int> usb_type{kUsbNoKind};
std::atomic<int> USB_Opened{0};

namespace {

constexpr int kTransferTimeoutMs = 1000;
constexpr int kInEndpoint = 0x81;
constexpr int kBridgeOutEndpoint = 2;

// HID class request "set report" to the interface.
constexpr int kHidRequestType = 0x21;
constexpr int kHidSetReport = 9;
// The high byte is the report type, the low byte the report number: 0x0201 is output report 1.
constexpr int kOutputReport1 = 0x0201;
constexpr int kFeatureReport0 = 0x0300;

}  // namespace

bool UsbIsBridge() { return usb_type.load() == kUsbBridge; }

int send_usb_packet(int fd, uint8_t* buffer, int count, int mode) {
  DebugPrintf("\n\rsend_usb_packet: count=%i type=%i usb_type=%i ", count, mode, usb_type.load());
  if (fd < 0) return -2;
  int rc;
  // Tested before the kind, because the bridge takes its set-up by control transfer though its
  // data goes by bulk.
  if (mode == kUsbSetupPacket) {
    rc = usb_control_message(fd, kHidRequestType, kHidSetReport, kFeatureReport0, 0, count, buffer);
  } else if (!UsbIsBridge()) {
    rc = usb_control_message(fd, kHidRequestType, kHidSetReport, kOutputReport1, 0, count, buffer);
  } else {
    rc = usb_bulk_send(fd, kBridgeOutEndpoint, buffer, count, kTransferTimeoutMs);
    if (rc < 0) DebugPrintf("\n\rResult: send_usbpacket=%i , count=%i, errno=%i %s ", rc, count, -rc, strerror(-rc));
  }
  // Byte counts become 0: a 4-byte report that returns 4 gives 0.
  return rc < 0 ? rc : 0;
}

int read_usb_packet(int fd, uint8_t* buffer, int size, int* count) {
  // Cleared first, so a failed read leaves the caller a count of 0.
  if (count != nullptr) *count = 0;
  if (fd < 0 || buffer == nullptr || count == nullptr) return -2;
  int rc = usb_bulk_receive(fd, kInEndpoint, buffer, size, kTransferTimeoutMs);
  if (rc < 0) return rc;
  *count = rc;
  return 0;
}
