#include "logs/log_line.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "bounded_text.h"
#include "prog_dir.h"

void FormatLogPrefix(char* out, size_t outSize, int64_t when, const char* name, size_t nameWidth) {
  time_t t = static_cast<time_t>(when);
  struct tm lt {};
  localtime_r(&t, &lt);
  char field[kLogNameWidth + 1];
  size_t n = name ? FieldLength(name, nameWidth < kLogNameWidth ? nameWidth : kLogNameWidth) : 0;
  memset(field, ' ', kLogNameWidth);
  if (n > 0) memcpy(field, name, n);
  field[kLogNameWidth] = '\0';
  BlankControlChars(field);
  snprintf(out, outSize, "%02u.%02u.%04u %02u:%02u:%02u %s", static_cast<unsigned>(lt.tm_mday),
           static_cast<unsigned>(lt.tm_mon + 1), static_cast<unsigned>(lt.tm_year + 1900),
           static_cast<unsigned>(lt.tm_hour), static_cast<unsigned>(lt.tm_min),
           static_cast<unsigned>(lt.tm_sec), field);
}

int LogFilePath(char* out, size_t outSize, const char* name) {
  return ProgramFilePath(out, outSize, name);
}

void MovedAsideName(char* out, size_t outSize, const char* path) {
  CopyText(out, outSize, path);
  size_t len = strlen(out);
  if (len > 0) out[len - 1] = '0';
}
