// What a configured port name stands for: a serial device path, the
// USB-to-serial adapter, or the port of the first local device ("AUTO").
#pragma once
#include <cstddef>

enum PortNameKind {
  kPortPath = 0,     // out holds the device path to open
  kPortAdapter = 1,  // "USB": the USB-to-serial adapter (builds with USB support)
  kPortNone = 2,     // nothing usable (empty, "AUTO" without a local port, too long)
};

constexpr size_t kPortNameSize = 101;  // 100 characters and the terminator

// "COM1".."COM8" give /dev/ttyS0..7; "USB" the adapter (a path like any other
// in a build without USB support); "AUTO" the Port of the
// first configured device on a serial or modem line (itself resolved the same
// way, but never again "AUTO"); any other text is a path, a relative one taken
// in the program directory. The comparisons are case-sensitive.
int ResolvePortName(const char* configured, char* out, size_t outSize);
