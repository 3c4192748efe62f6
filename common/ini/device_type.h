// Device type from the identification text in the Type key of a device section.
#pragma once
#include <cstddef>
#include <cstdint>

enum DeviceTypeCode : uint8_t {
  kDevPloxa = 14,     // binary protocol family
  kDevVarko = 21,     // ASCII protocol family, standard UPS
  kDevJqw = 24,       // modular system
  kDevSts = 30,       // static transfer switch
  kDevKzd = 31,       // multi-module device
  kDevUnknown = 255,  // not identified, not polled
};

// text is a fixed-width field of width bytes (the Type field of a device record).
uint8_t GetDeviceTypeFromId(const char* text, size_t width);
