#include "logs/data_log.h"

#include <cstdio>
#include <cstring>

#include "clock.h"
#include "logs/log_line.h"
#include "prog_dir.h"
#include "shm/shm.h"

namespace {

// Copies the lines of the moved-aside log that begin at or after keepFrom.
int CopyNewestLines(const char* aside, const char* path, long keepFrom) {
  FILE* out = fopen(path, "w");
  if (out == nullptr) return kDataLogCannotCreate;
  FILE* in = fopen(aside, "r");
  if (in == nullptr) {
    fclose(out);
    return kDataLogCannotReopen;
  }
  // Start one byte early: if that byte ends a line, keepFrom is a line start.
  int c = 0;
  if (keepFrom > 0 && fseek(in, keepFrom - 1, SEEK_SET) == 0) {
    while ((c = fgetc(in)) != EOF && c != '\n') {
    }
  }
  char buf[4096];
  size_t n;
  bool ok = true;
  while ((n = fread(buf, 1, sizeof buf, in)) > 0) {
    if (fwrite(buf, 1, n, out) != n) {
      ok = false;
      break;
    }
  }
  fclose(in);
  if (fclose(out) != 0) ok = false;
  // Keep the old log when the copy failed, rather than lose the records.
  if (!ok) return kDataLogCannotCreate;
  remove(aside);
  return kDataLogOk;
}

}  // namespace

int DataLogWrite(const char* fileName, const char* record, unsigned minRecords,
                 unsigned maxRecords, unsigned deviceIndex) {
  if (fileName == nullptr || fileName[0] == '\0') return kDataLogNoName;
  char path[kProgramDirSize + 32];
  if (LogFilePath(path, sizeof path, fileName) != 0) return kDataLogCannotOpen;
  const char* name = nullptr;
  size_t width = 0;
  if (deviceIndex < kDeviceSlots && SM_DEV[deviceIndex] != nullptr) {
    name = SM_DEV[deviceIndex]->Name;
    width = sizeof SM_DEV[deviceIndex]->Name;
  }
  char prefix[kLogPrefixSize];
  FormatLogPrefix(prefix, sizeof prefix, ClockSeconds(), name, width);
  char line[kLogPrefixSize + kDataLogRecordMax + 2];
  int lineLength = snprintf(line, sizeof line, "%s %s\n", prefix, record ? record : "");
  if (lineLength > 0 && static_cast<size_t>(lineLength) >= sizeof line) {
    lineLength = static_cast<int>(sizeof line - 1);  // an over-long record is cut, the line still ends
    line[lineLength - 1] = '\n';
  }
  long size = 0;
  if (lineLength <= 0 || AppendLogLine(path, line, static_cast<size_t>(lineLength), &size) != 0)
    return kDataLogCannotOpen;
  if (maxRecords == 0) return kDataLogOk;

  long limit = static_cast<long>(lineLength) * static_cast<long>(maxRecords);
  long kept = static_cast<long>(lineLength) * static_cast<long>(minRecords);
  if (size <= limit) return kDataLogOk;

  char aside[sizeof path];
  MovedAsideName(aside, sizeof aside, path);
  remove(aside);
  if (rename(path, aside) != 0) return kDataLogCannotCreate;
  long keepFrom = size > kept ? size - kept : 0;
  int result = CopyNewestLines(aside, path, keepFrom);
  if (result != kDataLogOk) rename(aside, path);  // put the full log back
  return result;
}
