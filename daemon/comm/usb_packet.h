// The USB-to-serial adapter's shared state (its kind, whether it is open) and
// its single transfers, used both where it is found and set up (usb_find) and
// where frames go through it (usb_adapter).
#pragma once
#include <atomic>
#include <cstdint>

// The adapter kinds by their ids (usb_find.h).
enum UsbAdapterKind { kUsbNoKind = -1, kUsbMakerFirst = 0, kUsbMakerSecond = 1, kUsbBridge = 2 };

// The adapter kind; kUsbNoKind until an adapter was found.
extern std::atomic<int> usb_type;
// 1 while the adapter is open and usable.
extern std::atomic<int> USB_Opened;

enum UsbPacketMode { kUsbDataPacket = 0, kUsbSetupPacket = 1 };

// One transfer: a data packet (kinds 0 and 1 as an output report, kind 2 as a
// bulk packet) or the set-up report. 0, or a negative error (-2 no descriptor).
int send_usb_packet(int fd, uint8_t* buffer, int count, int mode);
// One read from endpoint 0x81 with a 1000 ms time-out; *count becomes the
// number of bytes received. 0 or a negative error.
int read_usb_packet(int fd, uint8_t* buffer, int size, int* count);

// The adapter found is the bridge (kind 2), which moves bulk packets.
bool UsbIsBridge();
