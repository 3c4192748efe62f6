#include "bounded_text.h"

#include <cstring>

void StoreFieldN(char* field, size_t width, const char* src, size_t srcLen) {
  if (field == nullptr || width == 0) return;
  size_t n = 0;
  if (src != nullptr) {
    while (n < srcLen && n < width && src[n] != '\0') ++n;
    memcpy(field, src, n);
  }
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
  if (n > outSize - 1) n = outSize - 1;
  if (n > 0) memcpy(out, field, n);
  out[n] = '\0';
}

void CopyText(char* out, size_t outSize, const char* src) {
  if (out == nullptr || outSize == 0) return;
  size_t n = src ? strnlen(src, outSize - 1) : 0;
  if (n > 0) memcpy(out, src, n);
  out[n] = '\0';
}

size_t Utf8WholeLength(const char* text, size_t length) {
  if (text == nullptr || length == 0) return 0;
  size_t start = length - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  const unsigned char lead = static_cast<unsigned char>(text[start]);
  const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return length - start < need ? start : length;
}

void CopyWholeText(char* out, size_t outSize, const char* src) {
  if (out == nullptr || outSize == 0) return;
  size_t n = src ? strnlen(src, outSize - 1) : 0;
  if (src != nullptr && src[n] != '\0') n = Utf8WholeLength(src, n);
  if (n > 0) memcpy(out, src, n);
  out[n] = '\0';
}

void BlankControlChars(char* text) {
  if (text == nullptr) return;
  BlankFieldControlChars(text, static_cast<size_t>(-1));
}

void BlankFieldControlChars(char* field, size_t width) {
  if (field == nullptr) return;
  for (size_t i = 0; i < width && field[i] != '\0'; ++i) {
    unsigned char c = static_cast<unsigned char>(field[i]);
    if (c < 0x20 || c == 0x7F) field[i] = ' ';
  }
}
