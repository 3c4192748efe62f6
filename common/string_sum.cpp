#include "string_sum.h"

uint16_t StringSum(const char* text) {
  uint32_t sum = 0;
  if (text == nullptr) return 0;
  for (const char* p = text; *p != '\0'; ++p) {
    // Each character counts as a signed byte, so bytes above 127 lower the sum.
    sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*p)));
  }
  return static_cast<uint16_t>(sum & 0xFFFFu);
}
