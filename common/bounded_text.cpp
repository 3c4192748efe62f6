/*
 * Cuts, measures and cleans byte strings, moving text between NUL-padded fields, which may lack a
 * terminator, and terminated strings. The copies settle on a length first, calling Utf8WholeLength
 * where they detect a cut, then move the bytes with one memcpy, so source and destination must not
 * overlap. The blanking functions work in place: ControlCharLength and Utf8SequenceLength classify
 * the bytes at each position, and BlankFieldControlChars closes the gaps.
 */
#include "bounded_text.h"

#include <cstring>

void StoreFieldN(char* field, size_t width, const char* src, size_t srcLen) {
  if (field == nullptr || width == 0) return;
  size_t n = 0;
  if (src != nullptr) {
    while (n < srcLen && n < width && src[n] != '\0') ++n;
    // Full, and the source goes on: the field's end cuts the text.
    if (n == width && n < srcLen && src[n] != '\0') n = Utf8WholeLength(src, n);
    if (n > 0) memcpy(field, src, n);
  }
  // Clears the whole tail, so nothing of an earlier, longer value stays in the field; a null src
  // clears all of it.
  memset(field + n, 0, width - n);
}

void StoreField(char* field, size_t width, const char* src) {
  StoreFieldN(field, width, src, width);
}

size_t FieldLength(const char* field, size_t width) {
  if (field == nullptr) return 0;
  size_t n = 0;
  while (n < width && field[n] != '\0') ++n;
  return n;
}

void FieldToString(const char* field, size_t width, char* out, size_t outSize) {
  if (out == nullptr || outSize == 0) return;
  size_t n = FieldLength(field, width);
  if (n > outSize - 1) n = Utf8WholeLength(field, outSize - 1);
  if (n > 0) memcpy(out, field, n);
  out[n] = '\0';
}

void CopyText(char* out, size_t outSize, const char* src) {
  if (out == nullptr || outSize == 0) return;
  size_t n = src ? strnlen(src, outSize - 1) : 0;
  // A byte other than NUL at src[n] means strnlen stopped at the size limit, so only then is there
  // a cut to mend.
  if (src != nullptr && src[n] != '\0') n = Utf8WholeLength(src, n);
  if (n > 0) memcpy(out, src, n);
  out[n] = '\0';
}

size_t Utf8WholeLength(const char* text, size_t length) {
  if (text == nullptr || length == 0) return 0;
  // Back over at most three continuation bytes to the last character's lead.
  size_t lead = length;
  while (lead > 0 && length - lead < 3 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) --lead;
  if (lead == 0) return length;  // continuation bytes only: nothing to mend
  const unsigned char first = static_cast<unsigned char>(text[lead - 1]);
  const size_t need = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
  // For the bytes 61 C3 A9 and length 2, lead is 2 and C3 needs two bytes but has one, so the
  // result is 1; with length 3 the character is complete and 3 is returned.
  return length - lead + 1 < need ? lead - 1 : length;
}

void BlankControlChars(char* text) {
  if (text == nullptr) return;
  // No width limit is needed: the loop stops at the NUL, and a NUL inside a sequence fails the
  // continuation-byte checks before anything after it is read.
  BlankFieldControlChars(text, static_cast<size_t>(-1));
}

size_t Utf8SequenceLength(const char* p, size_t n) {
  if (p == nullptr || n == 0) return 0;
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  size_t len = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (u[0] >= 0xC2 && u[0] <= 0xDF) {
    len = 2;
  } else if (u[0] >= 0xE0 && u[0] <= 0xEF) {
    len = 3;
    if (u[0] == 0xE0) low = 0xA0;    // no overlong forms
    if (u[0] == 0xED) high = 0x9F;   // no surrogates
  } else if (u[0] >= 0xF0 && u[0] <= 0xF4) {
    len = 4;
    if (u[0] == 0xF0) low = 0x90;
    if (u[0] == 0xF4) high = 0x8F;   // up to U+10FFFF
  } else {
    return 0;
  }
  if (n < len || u[1] < low || u[1] > high) return 0;
  for (size_t i = 2; i < len; ++i)
    if (u[i] < 0x80 || u[i] > 0xBF) return 0;
  return len;
}

size_t ControlCharLength(const char* p, size_t n) {
  if (p == nullptr || n == 0) return 0;
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  if (u[0] < 0x20 || u[0] == 0x7F) return 1;
  if (u[0] < 0x80) return 0;
  const size_t seq = Utf8SequenceLength(p, n);
  if (seq == 2 && u[0] == 0xC2 && u[1] <= 0x9F) return 2;  // U+0080..U+009F
  return seq == 0 && u[0] <= 0x9F ? 1 : 0;                  // a C1 byte of Latin text
}

void BlankFieldControlChars(char* field, size_t width) {
  if (field == nullptr) return;
  size_t r = 0, w = 0;
  while (r < width && field[r] != '\0') {
    const size_t control = ControlCharLength(field + r, width - r);
    if (control != 0) {
      field[w++] = ' ';
      r += control;
      continue;
    }
    size_t n = Utf8SequenceLength(field + r, width - r);
    if (n == 0) n = 1;
    for (size_t i = 0; i < n; ++i) field[w++] = field[r++];
  }
  // Only two-byte controls make w fall behind r: C2 85 41 becomes 20 41, and the one leftover byte
  // is cleared here.
  for (size_t i = w; i < r; ++i) field[i] = '\0';
}
