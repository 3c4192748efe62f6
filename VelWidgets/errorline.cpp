/*
 * Writes one diagnostic to standard error, prefix first and then the caller's message; no newline
 * is added here, so the format text decides where the line ends.
 */
#include "errorline.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace velwidgets {

void ErrorLine(const char *file, const char *function, const char *format, ...) {
  const time_t now = time(nullptr);
  struct tm local = {};
  localtime_r(&now, &local);
  std::fprintf(stderr, "[%02d:%02d:%02d]%s Err (%s): ", local.tm_hour, local.tm_min, local.tm_sec,
               file ? file : "", function ? function : "");
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fflush(stderr);
}

}  // namespace velwidgets
