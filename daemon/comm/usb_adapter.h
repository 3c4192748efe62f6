// The USB-to-serial adapter as the UPS port: UPS frames go out as small
// packets and come back the same way. Kinds 0 and 1 (the system maker's own
// adapters) move 4 data bytes per HID report; kind 2 moves 8-byte packets
// whose first byte counts the data bytes that follow.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

struct PortTransport;

// The adapter kind (usb_find.h), -1 until an adapter was found.
extern std::atomic<int> usb_type;
// 1 while the adapter is open and usable.
extern std::atomic<int> USB_Opened;

enum UsbPacketMode { kUsbDataPacket = 0, kUsbSetupPacket = 1 };

// Send_USB_Packet results.
enum UsbSendResult { kUsbSent = 0, kUsbNothingToSend = 1, kUsbTransferError = 2, kUsbNotOpen = 3 };

// Finds and opens the adapter; 0 opened, 1 not found.
int USB_COM_Init();
// Closes the adapter when it was opened.
void USB_COM_Close();
// Splits data into packets of the adapter's kind and sends them; opens the
// adapter again first when it is not open. A UsbSendResult.
int Send_USB_Packet(const uint8_t* data, int length);
// Reads one packet; its data bytes go to out (at least kUsbPacketBufferSize
// bytes). The number of data bytes, 0 when none came or the adapter is not open.
constexpr size_t kUsbPacketBufferSize = 10;
int Get_USB_Packet(uint8_t* out);

// One transfer: a data packet (kinds 0 and 1 as an output report, kind 2 as a
// bulk packet) or the set-up report. 0, or a negative error (-2 no descriptor).
int send_usb_packet(int fd, uint8_t* buffer, int count, int mode);
// One read from endpoint 0x81 with a 1000 ms time-out; *count becomes the
// number of bytes received. 0 or a negative error.
int read_usb_packet(int fd, uint8_t* buffer, int size, int* count);

// The adapter behind the serial port's transport table.
extern const PortTransport UsbPortTransport;
