#include "editor_text.h"

#include <cstdio>
#include <cstring>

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
  size_t len = text.size() < width - 1 ? text.size() : width - 1;
  // Step back over continuation bytes so a cut character leaves no half behind.
  if (len < text.size()) {
    while (len > 0 && (static_cast<unsigned char>(text[len]) & 0xC0) == 0x80) --len;
  }
  memset(field, 0, width);
  memcpy(field, text.data(), len);
}

std::string NewRecordName(const char* prefix, int slot) {
  char name[80];
  snprintf(name, sizeof name, "%s %02u", prefix, static_cast<unsigned>(slot + 1));
  return name;
}
