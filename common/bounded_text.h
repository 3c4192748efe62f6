// Bounded copies between fixed-width text fields and ordinary strings.
#pragma once
#include <cstddef>

// Every copy below that has to cut a text cuts it at a UTF-8 character
// boundary: a fixed field, a terminated string or a log column never ends in
// half a character (a byte of Latin text counts as one character).

// Stores src into a fixed-width field: at most width bytes, the rest filled with
// NUL. A text of width characters or more fills the field with no terminator.
void StoreField(char* field, size_t width, const char* src);
// Same, from srcLen bytes of src (src need not be terminated).
void StoreFieldN(char* field, size_t width, const char* src, size_t srcLen);

// Length of the text in a fixed-width field (stops at NUL or at width).
size_t FieldLength(const char* field, size_t width);

// Copies a fixed-width field into a terminated string of outSize bytes (cut to fit).
void FieldToString(const char* field, size_t width, char* out, size_t outSize);

// Copies a terminated string into out, always terminated, cut to outSize - 1.
void CopyText(char* out, size_t outSize, const char* src);

// The length of the longest prefix of text's first length bytes that ends on
// a UTF-8 character boundary: a cut never leaves half a character behind.
size_t Utf8WholeLength(const char* text, size_t length);

// Replaces control characters by blanks, so a text from outside can neither
// start a line of its own nor drive a terminal: C0 (below 0x20) and DEL, and
// C1 both as a byte 0x80-0x9F of Latin text and as U+0080-U+009F in UTF-8
// (its two bytes become one blank, the rest of the text moves up). Valid
// UTF-8 characters stay whole.
void BlankControlChars(char* text);
// The same within a fixed field of width bytes, up to its first NUL; the
// bytes freed at the end become NUL.
void BlankFieldControlChars(char* field, size_t width);

// The bytes of the control character (as above) at p, within n bytes: 1 or
// 2, or 0 when p starts no control character.
size_t ControlCharLength(const char* p, size_t n);
// The bytes of the valid UTF-8 character of two to four bytes at p, within
// n bytes; 0 when p starts none (ASCII, or a byte of Latin text).
size_t Utf8SequenceLength(const char* p, size_t n);

// Convenience for arrays: FIELD_TO_STRING(record.Name, buf).
#define FIELD_TO_STRING(field, out) FieldToString((field), sizeof(field), (out), sizeof(out))
