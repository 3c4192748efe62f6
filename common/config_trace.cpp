#include "config_trace.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "atomic_file.h"
#include "clock.h"
#include "logs/log_line.h"
#include "prog_dir.h"
#include "trace.h"

namespace {

// One open, one write and one close per text, so the file stays whole when the
// program stops and can be read while it grows. A file that can be neither
// appended to nor created is skipped.
void AppendToProgramFile(const char* name, const char* text) {
  char path[kProgramDirSize + 32];
  if (text == nullptr || ProgramFilePath(path, sizeof path, name) != 0) return;
  AppendText(path, text, kModeSecret);
}

}  // namespace

void ConfigTraceStart(uint8_t echo, uint8_t toFile) {
  DM = echo;
  DL = toFile;
  TraceSetFile(ProgramDirectory, kConfigTraceFile);
}

void WriteDebugFile(const char* text) { AppendToProgramFile(kConfigTraceFile, text); }

void WriteMailLog(const char* text) {
  if (text == nullptr) return;
  // Every line starts with its local time, so a slow server or a long wait
  // shows in the log. The traces come in pieces (a line may end in one and
  // go on in the next), so where the last piece ended is kept.
  static std::mutex lock;
  static bool atLineStart = true;
  std::lock_guard<std::mutex> hold(lock);
  char out[2048];
  size_t used = 0;
  auto flush = [&] {
    out[used] = '\0';
    if (DM) {
      fputs(out, stdout);
      fflush(stdout);
    }
    AppendToProgramFile(kMailLogFile, out);
    used = 0;
  };
  for (const char* p = text; *p != '\0'; ++p) {
    if (used + kLogTimeSize + 2 >= sizeof out) flush();
    if (atLineStart && *p != '\n' && *p != '\r') {
      FormatLogTime(out + used, sizeof out - used, ClockSeconds());
      used += strlen(out + used);
      out[used++] = ' ';
      atLineStart = false;
    }
    out[used++] = *p;
    if (*p == '\n') atLineStart = true;
  }
  if (used > 0) flush();
}
