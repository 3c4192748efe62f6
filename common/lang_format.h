// Language texts with values in them ("Serial port %s lost: %s"). A language
// file is data, so its text is never handed to printf as a format: each
// conversion it holds takes the next value, already written out as text by
// the caller, in order; "%%" is one percent sign. A text with more
// conversions than values gets nothing for the extra ones.
#pragma once
#include <cstddef>

// Fills pattern's conversions with the count texts of values; the result is
// cut to outSize - 1 bytes at a character boundary. Returns its length.
size_t FillTextValues(char* out, size_t outSize, const char* pattern, const char* const* values, int count);

// The same with language text n of the loaded section and up to four values.
size_t LangFormat(char* out, size_t outSize, int n, const char* a = nullptr, const char* b = nullptr,
                  const char* c = nullptr, const char* d = nullptr);
