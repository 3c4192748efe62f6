#include "logs/log_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "atomic_file.h"
#include "bounded_text.h"
#include "path_report.h"
#include "prog_dir.h"

void FormatLogTime(char* out, size_t outSize, int64_t when) {
  time_t t = static_cast<time_t>(when);
  struct tm lt {};
  localtime_r(&t, &lt);
  snprintf(out, outSize, "%02u.%02u.%04u %02u:%02u:%02u", static_cast<unsigned>(lt.tm_mday),
           static_cast<unsigned>(lt.tm_mon + 1), static_cast<unsigned>(lt.tm_year + 1900),
           static_cast<unsigned>(lt.tm_hour), static_cast<unsigned>(lt.tm_min), static_cast<unsigned>(lt.tm_sec));
}

void FormatLogPrefix(char* out, size_t outSize, int64_t when, const char* name, size_t nameWidth) {
  // The column holds 16 bytes, as the viewer reads it: a longer name is cut
  // at a whole character and padded with blanks to the column's end.
  char field[kLogNameWidth + 1] = {};
  if (name != nullptr) FieldToString(name, nameWidth, field, sizeof field);
  // Cleaned before it is padded: a control character of two bytes becomes
  // one blank, and the column still ends where it should.
  BlankControlChars(field);
  const size_t shown = strlen(field);
  memset(field + shown, ' ', kLogNameWidth - shown);
  char stamp[kLogTimeSize];
  FormatLogTime(stamp, sizeof stamp, when);
  snprintf(out, outSize, "%s %s", stamp, field);
}

int LogFilePath(char* out, size_t outSize, const char* name) {
  return ProgramFilePath(out, outSize, name);
}

void MovedAsideName(char* out, size_t outSize, const char* path) {
  CopyText(out, outSize, path);
  size_t len = strlen(out);
  if (len > 0) out[len - 1] = '0';
}

int AppendLogLine(const char* path, const char* line, size_t length, long* sizeAfter) {
  AppendOutcome outcome = kAppendExisting;
  int fd = AppendFileOpen(path, kModeOrdinary, &outcome);
  if (fd < 0) return -1;
  if (outcome == kAppendReplacedLink)
    ReportPathProblem("Replaced a link at", path, "the log goes on in a new file; the link's target is untouched");
  struct stat st {};
  const off_t before = fstat(fd, &st) == 0 ? st.st_size : -1;
  const size_t done = WriteAll(fd, line, length);
  int result = done == length ? 0 : -1;
  if (fstat(fd, &st) == 0) {
    // Cut the fragment only while the file ends with it: another thread's
    // line appended meanwhile is left alone.
    if (result != 0 && done > 0 && before >= 0 && st.st_size == before + static_cast<off_t>(done) &&
        ftruncate(fd, before) == 0)
      st.st_size = before;
    if (sizeAfter != nullptr) *sizeAfter = static_cast<long>(st.st_size);
  }
  if (close(fd) != 0) result = -1;
  return result;
}
