// The schedule text of dravel.ini: 18 hexadecimal digits holding the binary
// fields of a ScheduleEntry, and back.
#pragma once
#include <cstdint>

struct IniStructure;

// Value of two hexadecimal characters; other characters count c - '0' unchecked,
// as stored files have always been read.
uint8_t HexByte(char c1, char c2);

// Decodes every schedule whose Data text is not empty: Time (8 digits),
// UpsIndex (4), Action (2), Recurrence (2), Day (2).
void DecodeSchedules(IniStructure& ini);

// The inverse, run just before the configuration is saved: every entry with an
// action gets its Data text (upper-case digits, the low 32 bits of Time); the
// other fields keep their values. An entry without an action is cleared whole,
// so it is not written.
void EncodeSchedules(IniStructure& ini);
