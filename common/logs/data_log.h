// Per-device data logs: one line of measurements per record period, cut back to
// the newest records when the log grows past its maximum.
#pragma once

enum DataLogResult {
  kDataLogOk = 0,
  kDataLogNoName = 1,
  kDataLogCannotOpen = 2,    // also: the line could not be written whole (nothing of it stays)
  kDataLogCannotCreate = 3,  // the cut log cannot be written (the full log stays)
  kDataLogCannotReopen = 4,  // the log cannot be read back while trimming
};

#include <cstddef>

// Longest record text of one line; a longer one is cut so that the line still ends.
constexpr size_t kDataLogRecordMax = 1024;

// Appends "prefix record" for device deviceIndex to fileName in the program
// directory. When the log holds more than maxRecords lines' worth of bytes it is
// cut to the lines that begin within the newest minRecords lines' worth. Line
// lengths are measured from the line just written; maxRecords 0 never trims.
int DataLogWrite(const char* fileName, const char* record, unsigned minRecords,
                 unsigned maxRecords, unsigned deviceIndex);
