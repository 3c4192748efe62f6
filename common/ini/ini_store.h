// The storing half of the INI reader: for a (file kind, section, key slot)
// triple it knows the one field of the image and how to store a value into it.
#pragma once
#include <cstdint>

struct IniStructure;

// Stores value into the field named by the triple; group picks the group record
// for group files (0..9). A triple that names no field changes nothing.
void SetIniValue(IniStructure& ini, int kind, int section, int slot, int group, const char* value);

// Decimal conversion of a value: leading white space, an optional sign, digits up
// to the first non-digit; no digits gives 0. Callers keep the low 8 or 16 bits,
// so a negative number ends as its two's complement.
uint32_t ParseIniNumber(const char* value);

// The field that a (file kind, section, key slot, group) triple names, so that
// the configuration writer prints exactly the fields the reader fills.
struct IniField {
  unsigned char* data;  // first byte of the field
  bool isText;          // fixed-width text; otherwise an unsigned number
  unsigned width;       // text width in bytes, or 1 / 2 for numbers
};
// false when the triple names no field (out is then cleared).
bool GetIniField(IniStructure& ini, int kind, int section, int slot, int group, IniField* out);
