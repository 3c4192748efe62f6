#include "logs/data_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "atomic_file.h"
#include "clock.h"
#include "logs/log_line.h"
#include "prog_dir.h"
#include "shm/shm.h"

namespace {

// Replaces the log by its lines that begin at or after keepFrom, written beside
// it and renamed over it: a failure keeps the full log, and no moment exists
// when the name is free for someone else's file or link.
int KeepNewestLines(const char* path, long keepFrom) {
  AtomicFile out{};
  if (AtomicFileOpen(&out, path, kModeOrdinary) != 0) return kDataLogCannotCreate;
  const int fd = openat(out.dir, out.name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  FILE* in = fd >= 0 ? fdopen(fd, "r") : nullptr;
  if (in == nullptr) {
    if (fd >= 0) close(fd);
    AtomicFileAbort(&out);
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
  while ((n = fread(buf, 1, sizeof buf, in)) > 0)
    if (AtomicWrite(&out, buf, n) != 0) break;
  const bool readError = ferror(in) != 0;
  fclose(in);
  if (readError) {
    AtomicFileAbort(&out);
    return kDataLogCannotReopen;
  }
  return AtomicFileCommit(&out) == 0 ? kDataLogOk : kDataLogCannotCreate;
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

  return KeepNewestLines(path, size > kept ? size - kept : 0);
}
