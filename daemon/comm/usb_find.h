// Finding the USB-to-serial adapter in the kernel's USB file system, taking it
// over from the kernel driver and setting it up.
#pragma once
#include <cstdint>

#include "usb_packet.h"

// The system maker's own two adapters (kinds 0 and 1) share one vendor id.
// Their ids were not supplied with the design; these values are placeholders
// that match no adapter in the field and must be replaced by the real ones.
constexpr uint16_t kMakerVendorId = 0xFFFE;
constexpr uint16_t kMakerFirstAdapterId = 0x0001;
constexpr uint16_t kMakerSecondAdapterId = 0x0002;
// The third kind: a HID-to-serial bridge chip.
constexpr uint16_t kBridgeVendorId = 0x04B4;
constexpr uint16_t kBridgeProductId = 0x5500;

// The bridge's set-up report: line speed (32 bits, little-endian), then the
// line settings (8 data bits, one stop bit, no parity).
constexpr uint32_t kBridgeLineSpeed = 1200;
constexpr uint8_t kBridgeLineSettings = 3;
constexpr int kBridgeSetupSize = 5;

// The adapter kind of a device by its ids; kUsbNoKind for any other device.
int UsbAdapterKindOf(uint16_t vendor, uint16_t product);

// A place where the USB file system may be: a usbdevfs tree (bus directories
// holding device files) or the sysfs device list.
struct UsbRoot {
  const char* path;
  bool sysfs;
};

// Finds the first usable adapter under USB_DEVFS_PATH or, failing that, the
// first of /proc/bus/usb, /sys/bus/usb/devices and /dev/usb that has entries;
// detaches the kernel driver from its interface 0, claims it and sends the
// set-up report of its kind. Sets usb_type. The open descriptor, -1 when there
// is no USB file system, -2 when no usable adapter was found.
int find_usb_device();
// Replaces the three usual roots (tests); nullptr restores them.
void UsbSetBuiltInRoots(const UsbRoot* roots, int count);

// Sends the set-up report of the adapter's kind (only kind 2 has one); 0 or
// the transfer's error.
int configure_usb_device(int fd);
