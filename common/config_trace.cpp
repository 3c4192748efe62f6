#include "config_trace.h"

#include <cstdio>

#include "atomic_file.h"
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
  if (DM) {
    fputs(text, stdout);
    fflush(stdout);
  }
  AppendToProgramFile(kMailLogFile, text);
}
