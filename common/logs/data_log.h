// Per-device data logs: one line of measurements per record period, cut back to
// the newest records when the log grows past its maximum.
#pragma once

enum DataLogResult {
  kDataLogOk = 0,
  kDataLogNoName = 1,
  kDataLogCannotOpen = 2,
  kDataLogCannotCreate = 3,  // the new log while trimming
  kDataLogCannotReopen = 4,  // the moved-aside log while trimming
};

// Appends "prefix record" for device deviceIndex to fileName in the program
// directory. When the log holds more than maxRecords lines' worth of bytes it is
// cut to the lines that begin within the newest minRecords lines' worth. Line
// lengths are measured from the line just written; maxRecords 0 never trims.
int DataLogWrite(const char* fileName, const char* record, unsigned minRecords,
                 unsigned maxRecords, unsigned deviceIndex);
