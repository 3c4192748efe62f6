// What the UPS port needs from the thing that moves the bytes: the serial
// terminal, or the USB-to-serial adapter in the builds with USB support.
#pragma once
#include <cstddef>
#include <cstdint>

struct PortTransport {
  int (*Open)(const char* path, unsigned baud);  // 0 or -1
  void (*Close)();
  int (*Write)(const uint8_t* data, size_t n);   // 0 or -1
  int (*ReadByte)(unsigned waitMs);              // 0..255, or -1 when nothing came
  void (*Flush)();                               // discard unread input
  int (*IsOpen)();
  // A device that delivers its input in packets: the data bytes of one packet
  // into out (size bytes at least 10), their number, 0 when none came.
  // nullptr for a byte stream.
  int (*ReadPacket)(uint8_t* out, size_t size);
};

