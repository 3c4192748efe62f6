#include "trace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "append_file.h"
#include "prog_dir.h"

uint8_t DM = 0;
uint8_t DL = 0;
uint8_t TraceLevel = 0;
uint8_t NetTraceLevel = 0;

namespace {
// Written once at start-up before any worker thread exists, read by all of them.
char gTracePath[kProgramDirSize + 32] = "";
// One writer at a time, so the size check and the move aside stay together.
std::mutex gFileMutex;

// Appends text, moving a full file aside first.
void AppendToTraceFile(const char* text) {
  std::lock_guard<std::mutex> lock(gFileMutex);
  const size_t n = strlen(text);
  int fd = AppendFileOpen(gTracePath, kModeSecret, nullptr);
  if (fd < 0) return;
  struct stat st {};
  if (fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size + static_cast<long long>(n) > kTraceFileLimit) {
    close(fd);
    if (MoveAside(gTracePath, ".old") != 0) return;
    fd = AppendFileOpen(gTracePath, kModeSecret, nullptr);
    if (fd < 0) return;
  }
  WriteAll(fd, text, n);
  close(fd);
}
}

void TraceSetFile(const char* dir, const char* name) {
  if (dir == nullptr || name == nullptr ||
      JoinPath(gTracePath, sizeof gTracePath, dir, name) != 0) {
    gTracePath[0] = '\0';
  }
}

void DebugMessage(const char* text) {
  if (text == nullptr) return;
  if (DM) {
    fputs(text, stdout);
    fflush(stdout);
  }
  if (DL && gTracePath[0] != '\0') {
    // Open and close on every call, so the trace survives a crash and can be
    // read while it grows. A trace that cannot be written is skipped.
    AppendToTraceFile(text);
  }
}

void DebugPrintf(const char* format, ...) {
  if (!DM && !DL) return;
  char buf[4096];
  va_list ap;
  va_start(ap, format);
  vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  DebugMessage(buf);
}
