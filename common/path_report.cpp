/*
 * Composes failure messages and sends them to standard error and the trace. The variants add a
 * path, an errno text or the program directory and pass the result down through ReportPathProblem.
 * ReportText is the one place that writes.
 */
#include "path_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "prog_dir.h"
#include "trace.h"

void ReportText(const char* text) {
  // Writing may change errno, so it is put back for callers that still need it.
  const int saved = errno;
  if (!DM) {
    fprintf(stderr, "\n%s\n", text ? text : "");
    fflush(stderr);
  }
  DebugPrintf("\n\r%s", text ? text : "");
  errno = saved;
}

void ReportPathProblem(const char* what, const char* path, const char* reason) {
  char line[8192];
  snprintf(line, sizeof line, "%s %s: %s", what ? what : "", path ? path : "", reason ? reason : "");
  ReportText(line);
}

void ReportPathError(const char* what, const char* path, int err) {
  ReportPathProblem(what, path, strerror(err));
}

void ProgramFileForReport(char* path, size_t size, const char* name) {
  // A path that cannot be built falls back to the bare name, so the message still names the file.
  if (ProgramFilePath(path, size, name) != 0) snprintf(path, size, "%s", name ? name : "");
}

void ReportConfigurationFileError(int err) { ReportProgramFileError("Cannot open", "dravel.ini", err); }

void ReportProgramFileError(const char* what, const char* name, int err) {
  char path[kProgramDirSize + 64];
  ProgramFileForReport(path, sizeof path, name);
  ReportPathError(what, path, err);
}
