// Transfers to a USB device through the kernel's USB file system (usbdevfs
// ioctls on the device's file): control transfers, bulk transfers in URBs,
// claiming an interface and detaching its kernel driver.
#pragma once
#include <cstddef>
#include <cstdint>

// Result of a control transfer when the device is gone.
constexpr int kUsbGone = -13;
// Result of a URB transfer whose time-out passed.
constexpr int kUsbTimedOut = -110;

// Detail level of the adapter's trace: a copy of the daemon's trace level.
extern uint8_t UsbTraceLevel;
// Traces when UsbTraceLevel is at least level.
void UsbTrace(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A transfer result that says the device was unplugged.
bool UsbDeviceGone(int result);

// Detaches the kernel driver from interface iface (the interface ioctl that
// carries the disconnect request); 0 or -errno.
int usb_detach_kernel_driver_np(int fd, int iface);
// Claims interface iface; 0 or -1 (errno tells why).
int usb_claim_iface(int fd, int iface);
// One control transfer with a 100 ms time-out, repeated while it times out (at
// most 50 attempts). The bytes moved, kUsbGone when the device is gone, or -1.
int usb_control_message(int fd, int requestType, int request, int value, int index, int length, void* data);
// A transfer of length bytes in URBs of at most 16384 bytes, within timeoutMs.
// The bytes moved, kUsbTimedOut, or a negative errno / URB status.
int usb_transfer_urb(int fd, int endpoint, int type, void* data, int length, int timeoutMs);
// Bulk transfer out to endpoint ep, or in from endpoint ep (bit 0x80 added).
int usb_bulk_send(int fd, int ep, const void* data, int length, int timeoutMs);
int usb_bulk_receive(int fd, int ep, void* data, int length, int timeoutMs);

// Traces each byte as a blank and two upper-case hexadecimal digits, then a
// newline.
void hex_trace(const uint8_t* bytes, int count);
