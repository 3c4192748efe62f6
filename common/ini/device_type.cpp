/*
 * Takes a text of 11 bytes or fewer as unknown and sorts a longer one by its five-byte prefix,
 * then VARKO by the sixth byte.
 */
#include "ini/device_type.h"

#include <cstring>

#include "bounded_text.h"

uint8_t GetDeviceTypeFromId(const char* text, size_t width) {
  if (text == nullptr || FieldLength(text, width) <= 11) return kDevUnknown;
  if (memcmp(text, "PLOXA", 5) == 0) return kDevPloxa;
  if (memcmp(text, "VARKO", 5) != 0) return kDevUnknown;
  switch (text[5]) {
    case '3': return kDevSts;
    case '4': return kDevKzd;
    case '5': return kDevJqw;
    default: return kDevVarko;
  }
}
