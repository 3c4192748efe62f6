// Turns the 18-hexadecimal-digit schedule texts into their binary fields.
#pragma once
#include <cstdint>

struct IniStructure;

// Value of two hexadecimal characters; other characters count c - '0' unchecked,
// as stored files have always been read.
uint8_t HexByte(char c1, char c2);

// Decodes every schedule whose Data text is not empty: Time (8 digits),
// UpsIndex (4), Action (2), Recurrence (2), Day (2).
void DecodeSchedules(IniStructure& ini);
