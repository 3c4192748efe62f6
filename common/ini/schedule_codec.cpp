/*
 * Converts the schedule table in place between each entry's hexadecimal Data text and its binary
 * fields, most significant digit first. Decoding goes by the text and skips entries where it is
 * empty; encoding goes by Action and rebuilds the text from the fields. LastRun has no digits in
 * the text, so decoding sets it to 0.
 */
#include "ini/schedule_codec.h"

#include <cstdio>
#include <cstring>

#include "bounded_text.h"
#include "ini/ini_image.h"

namespace {
// Characters below '0' wrap as unsigned, and the mask in HexByte keeps the low byte: a blank
// before '5' gives (-16 * 16 + 5) & 0xFF = 5.
unsigned HexValue(char c) {
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return static_cast<unsigned>(static_cast<unsigned char>(c)) - 0x30u;
}
}  // namespace

uint8_t HexByte(char c1, char c2) {
  return static_cast<uint8_t>((HexValue(c1) * 16u + HexValue(c2)) & 0xFFu);
}

void DecodeSchedules(IniStructure& ini) {
  for (ScheduleEntry& e : ini.Schedules) {
    if (e.Data[0] == '\0') continue;
    // Read the digits through a terminated copy so a short text never reads
    // past its end: missing digits count as '0'.
    char d[19];
    size_t len = FieldLength(e.Data, sizeof e.Data);
    // Padding goes on the right, so the text "12" decodes to Time 0x12000000.
    for (size_t i = 0; i < 18; ++i) d[i] = i < len ? e.Data[i] : '0';
    d[18] = '\0';
    uint8_t b[9];
    for (int i = 0; i < 9; ++i) b[i] = HexByte(d[2 * i], d[2 * i + 1]);
    uint32_t t = (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
                 (static_cast<uint32_t>(b[2]) << 8) | b[3];
    e.Time = static_cast<int64_t>(t);
    e.UpsIndex = static_cast<uint16_t>(b[4] * 256u + b[5]);
    e.Action = b[6];
    e.Recurrence = b[7];
    e.Day = b[8];
    e.LastRun = 0;
  }
}

void EncodeSchedules(IniStructure& ini) {
  for (ScheduleEntry& e : ini.Schedules) {
    if (e.Action == 0) {
      memset(&e, 0, sizeof e);
      continue;
    }
    // A negative Time wraps: -1 is written as FFFFFFFF and decodes to 4294967295.
    uint32_t t = static_cast<uint32_t>(static_cast<uint64_t>(e.Time) & 0xFFFFFFFFu);
    char text[sizeof e.Data];
    snprintf(text, sizeof text, "%08X%02X%02X%02X%02X%02X", static_cast<unsigned>(t),
             static_cast<unsigned>(e.UpsIndex >> 8), static_cast<unsigned>(e.UpsIndex & 0xFFu),
             static_cast<unsigned>(e.Action), static_cast<unsigned>(e.Recurrence),
             static_cast<unsigned>(e.Day));
    StoreField(e.Data, sizeof e.Data, text);  // the bytes after the digits are cleared
  }
}
