/*
 * Fills the chosen language text with the path first and the strerror text second, then hands the
 * finished line to ReportText.
 */
#include "lang_report.h"

#include <cstring>

#include "lang_format.h"
#include "path_report.h"
#include "prog_dir.h"

void ReportPathErrorText(int text, const char* path, int err) {
  char line[8192];
  LangFormat(line, sizeof line, text, path ? path : "", strerror(err));
  ReportText(line);
}

void ReportProgramFileErrorText(int text, const char* name, int err) {
  char path[kProgramDirSize + 64];
  ProgramFileForReport(path, sizeof path, name);
  ReportPathErrorText(text, path, err);
}
