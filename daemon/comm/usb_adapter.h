// The USB-to-serial adapter as the UPS port: UPS frames go out as small
// packets and come back the same way. Kinds 0 and 1 (the system maker's own
// adapters) move 4 data bytes per HID report; kind 2 moves 8-byte packets
// whose first byte counts the data bytes that follow.
#pragma once
#include <cstddef>
#include <cstdint>

#include "usb_packet.h"

struct PortTransport;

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

// The adapter behind the serial port's transport table.
extern const PortTransport UsbPortTransport;
