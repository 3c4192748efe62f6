// Bounded copies between fixed-width text fields and ordinary strings.
#pragma once
#include <cstddef>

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

// Length of the first length bytes of a UTF-8 text without a character its
// cut left incomplete.
size_t Utf8WholeLength(const char* text, size_t length);
// CopyText that cuts at a character boundary, never inside a UTF-8 character.
void CopyWholeText(char* out, size_t outSize, const char* src);

// Replaces control characters (below 0x20, and 0x7F) by blanks, so a text from
// outside can neither start a line of its own nor drive a terminal.
void BlankControlChars(char* text);
// The same within a fixed field of width bytes, up to its first NUL.
void BlankFieldControlChars(char* field, size_t width);

// Convenience for arrays: FIELD_TO_STRING(record.Name, buf).
#define FIELD_TO_STRING(field, out) FieldToString((field), sizeof(field), (out), sizeof(out))
