/*
 * Judges from a file's status and its first 256 bytes whether it could be started, without running
 * it. CheckScript goes from the status tests to the content and stops at the first failure,
 * leaving the state, the errno value and the interpreter in a ScriptCheck. DescribeScriptProblem
 * turns that record into words, and ShutdownScriptStateLine runs both for the script in the
 * program directory, so ProgramDirectory must be set before it is called.
 */
#include "script_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "lang.h"
#include "lang_format.h"
#include "prog_dir.h"

namespace {

// The kernel reads no more of a "#!" line than this.
constexpr size_t kHeadSize = 256;

int Set(ScriptCheck* out, int state, int err) {
  out->state = state;
  out->err = err;
  return state;
}

// Whether the interpreter of a "#!" line can run: a regular file with an x bit.
int InterpreterError(const char* path) {
  struct stat st {};
  if (stat(path, &st) != 0) return errno;
  // A directory would pass the x-bit test, since there the bit means search permission, so the
  // file type is tested first.
  if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : ENOEXEC;
  if (access(path, X_OK) != 0) return errno;
  return 0;
}

}  // namespace

int CheckScript(const char* path, ScriptCheck* out) {
  if (out == nullptr) return kScriptMissing;
  out->interpreter[0] = '\0';
  struct stat st {};
  if (path == nullptr || path[0] == '\0') return Set(out, kScriptMissing, ENOENT);
  if (stat(path, &st) != 0) return Set(out, kScriptMissing, errno);
  if (!S_ISREG(st.st_mode)) return Set(out, kScriptNotStartable, S_ISDIR(st.st_mode) ? EISDIR : ENOEXEC);
  if (st.st_size == 0) return Set(out, kScriptEmpty, 0);
  if (access(path, X_OK) != 0) return Set(out, kScriptNotStartable, errno);

  // Only the head is read, without following a FIFO swapped in meanwhile.
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Set(out, kScriptNotStartable, errno);
  char head[kHeadSize + 1];
  ssize_t n;
  do n = read(fd, head, kHeadSize);
  while (n < 0 && errno == EINTR);
  // Saved at once, because close may overwrite errno.
  const int readErr = errno;
  close(fd);
  if (n < 0) return Set(out, kScriptNotStartable, readErr);
  // The file can have been emptied between stat and read, so the size test above does not settle
  // this.
  if (n == 0) return Set(out, kScriptEmpty, 0);
  head[n] = '\0';

  if (n >= 2 && head[0] == '#' && head[1] == '!') {
    const char* lineEnd = static_cast<const char*>(memchr(head, '\n', static_cast<size_t>(n)));
    // Without a newline in the bytes read, all of them count as the first line.
    const size_t lineLength = lineEnd != nullptr ? static_cast<size_t>(lineEnd - head) : static_cast<size_t>(n);
    // Tested before the name is cut out; otherwise "/bin/sh\r" would be looked up and reported as
    // a missing interpreter.
    if (memchr(head, '\r', lineLength) != nullptr) return Set(out, kScriptCrInFirstLine, 0);
    // For "#! /bin/sh -e" at stops at 3 and end at 10, so the 7 characters of "/bin/sh" are taken
    // and the argument is left out.
    size_t at = 2;
    while (at < lineLength && (head[at] == ' ' || head[at] == '\t')) ++at;
    size_t end = at;
    while (end < lineLength && head[end] != ' ' && head[end] != '\t' && head[end] != '\0') ++end;
    const size_t length = end - at;
    if (length == 0) return Set(out, kScriptNoInterpreter, ENOENT);
    // The longest name accepted has 127 characters, leaving room for the NUL; a longer one is
    // refused, and interpreter stays empty.
    if (length >= sizeof out->interpreter) return Set(out, kScriptNoInterpreter, ENAMETOOLONG);
    memcpy(out->interpreter, head + at, length);
    out->interpreter[length] = '\0';
    const int err = InterpreterError(out->interpreter);
    return err != 0 ? Set(out, kScriptNoInterpreter, err) : Set(out, kScriptReady, 0);
  }
  // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
  // the \x7f escape.
  if (n >= 4 && memcmp(head, "\x7f" "ELF", 4) == 0) return Set(out, kScriptReady, 0);
  return Set(out, kScriptUnknownFormat, ENOEXEC);
}

void DescribeScriptProblem(const ScriptCheck& check, const ScriptProblemTexts& texts, char* out, size_t outSize) {
  if (out == nullptr || outSize == 0) return;
  out[0] = '\0';
  switch (check.state) {
    case kScriptReady: return;
    case kScriptEmpty: LangFormat(out, outSize, texts.empty); return;
    case kScriptCrInFirstLine: LangFormat(out, outSize, texts.crLine); return;
    case kScriptNoInterpreter:
      LangFormat(out, outSize, texts.interpreter, check.interpreter, strerror(check.err));
      return;
    case kScriptUnknownFormat: LangFormat(out, outSize, texts.format); return;
    default: break;  // the system's wording
  }
  const char* values[] = {strerror(check.err)};
  FillTextValues(out, outSize, "%s", values, 1);
}

int ShutdownScriptStateLine(const ScriptStateTexts& texts, char* out, size_t outSize) {
  if (out == nullptr || outSize == 0) return kScriptMissing;
  out[0] = '\0';
  // The directory takes at most 249 characters and the script name 12, so 262 bytes with the NUL
  // fit into these 282.
  char path[kProgramDirSize + 32];
  if (ProgramFilePath(path, sizeof path, kShutdownScriptFile) != 0) return kScriptMissing;
  ScriptCheck check{};
  const int state = CheckScript(path, &check);
  if (state == kScriptReady) {
    LangFormat(out, outSize, texts.ready, path);
  } else if (state == kScriptMissing && check.err == ENOENT) {
    LangFormat(out, outSize, texts.missing, path);
  } else {
    char why[kLanguageTextSize + kInterpreterSize + 64];
    DescribeScriptProblem(check, texts.problems, why, sizeof why);
    LangFormat(out, outSize, texts.cannotStart, path, why);
  }
  return state;
}
