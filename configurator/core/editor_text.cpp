/*
 * Cleans typed names, moves them in and out of fixed-width fields, and resolves stored device
 * entries to the devices they name. DeviceTree relies on DeviceOfEntry for the slot rules and on
 * StoredName for text that may fill its whole field. No function keeps state between calls.
 */
#include "editor_text.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "bounded_text.h"
#include "ini/ini_image.h"
#include "lang.h"
#include "lang_format.h"
#include "return_button.h"

std::string CleanTypedName(const std::string& typed) {
  std::string out;
  for (char c : typed) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) continue;
    out.push_back(c);
  }
  return out;
}

void StoreName(char* field, size_t width, const std::string& text) {
  if (width == 0) return;
  // With width 4, "ab" plus a two-byte character starts at len 3; text[3] is a continuation byte,
  // so len drops to 2 and only "ab" is stored.
  size_t len = text.size() < width - 1 ? text.size() : width - 1;
  // Step back over continuation bytes so a cut character leaves no half behind.
  if (len < text.size()) {
    while (len > 0 && (static_cast<unsigned char>(text[len]) & 0xC0) == 0x80) --len;
  }
  memset(field, 0, width);
  memcpy(field, text.data(), len);
}

std::string NewRecordName(int text, int slot) {
  char number[12], name[kLanguageTextSize + 16];
  snprintf(number, sizeof number, "%02u", static_cast<unsigned>(slot + 1));
  LangFormat(name, sizeof name, text, number);
  return name;
}

std::string StoredName(const char* field, size_t width) {
  std::string out(field, width);
  size_t end = out.find('\0');
  if (end != std::string::npos) out.resize(end);
  return out;
}

bool ReadTypedValue(const std::string& text, uint16_t* value) {
  size_t first = text.find_first_not_of(" \t");
  bool negative = first != std::string::npos && text[first] == '-' && first + 1 < text.size() &&
                  isdigit(static_cast<unsigned char>(text[first + 1]));
  unsigned long v = 0;
  // A false return leaves *value untouched. The minus sign is looked for beforehand, past leading
  // blanks, so " -5" is refused.
  if (text.empty() || negative || ReadDecimal(text.c_str(), 65535, &v) == kNumberTooLarge) return false;
  *value = static_cast<uint16_t>(v);
  return true;
}

const UpsConfig* DeviceOfEntry(const IniStructure& ini, uint16_t entry) {
  // Entry 1 means Ups[0], so 0 is free to mean no device.
  if (entry < 1 || entry > kMaxDevices) return nullptr;
  const UpsConfig& u = ini.Ups[entry - 1];
  return u.Name[0] != '\0' ? &u : nullptr;
}

std::vector<std::string> DeviceTree(const IniStructure& ini, const std::string& name, const uint16_t* entries,
                                    int count) {
  std::vector<std::string> out{name};
  for (int i = 0; i < count; ++i) {
    const UpsConfig* u = DeviceOfEntry(ini, entries[i]);
    if (u != nullptr) out.push_back(StoredName(u->Name, sizeof u->Name));
  }
  return out;
}
