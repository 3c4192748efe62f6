/*
 * Builds a message by copying a language text and putting ready-made strings where its conversions
 * stand. FillTextValues walks the pattern once, using ConversionLength to find how much to skip;
 * the conversion letter is not checked against the value. Output stops at the first byte that
 * would not fit.
 */
#include "lang_format.h"

#include <cstring>

#include "bounded_text.h"
#include "lang.h"

namespace {

// Length of the conversion at p ('%' first): flags, width, precision, length
// modifiers and the conversion letter; 1 when no letter follows.
size_t ConversionLength(const char* p) {
  // For "%-8.3lf" the steps reach i = 6 at the letter, giving 7.
  size_t i = 1;
  while (p[i] != '\0' && strchr("-+ #0", p[i]) != nullptr) ++i;
  while (p[i] >= '0' && p[i] <= '9') ++i;
  if (p[i] == '.') {
    ++i;
    while (p[i] >= '0' && p[i] <= '9') ++i;
  }
  while (p[i] != '\0' && strchr("hlLqjzt", p[i]) != nullptr) ++i;
  // With no letter, 1 makes the caller copy the percent sign as text, as for "%*d".
  if (p[i] != '\0' && strchr("diouxXeEfFgGaAcspn", p[i]) != nullptr) return i + 1;
  return 1;
}

}  // namespace

size_t FillTextValues(char* out, size_t outSize, const char* pattern, const char* const* values, int count) {
  if (out == nullptr || outSize == 0) return 0;
  size_t used = 0;
  bool full = false;
  auto put = [&](const char* text, size_t length) {
    for (size_t k = 0; k < length && !full; ++k) {
      // The last byte is kept for the terminator: outSize 5 takes four bytes.
      if (used + 1 >= outSize) {
        full = true;
        break;
      }
      out[used++] = text[k];
    }
  };
  int next = 0;
  for (const char* p = pattern != nullptr ? pattern : ""; *p != '\0' && !full;) {
    if (p[0] == '%' && p[1] == '%') {
      put("%", 1);
      p += 2;
      continue;
    }
    if (p[0] == '%') {
      const size_t length = ConversionLength(p);
      if (length > 1) {
        // A null value still uses up its place, so later values keep their positions.
        const char* value = next < count && values != nullptr && values[next] != nullptr ? values[next] : "";
        ++next;
        put(value, strlen(value));
        p += length;
        continue;
      }
    }
    put(p, 1);
    ++p;
  }
  if (full) used = Utf8WholeLength(out, used);
  out[used] = '\0';
  return used;
}

size_t LangFormat(char* out, size_t outSize, int n, const char* a, const char* b, const char* c, const char* d) {
  const char* values[] = {a, b, c, d};
  return FillTextValues(out, outSize, LangText(n), values, 4);
}
