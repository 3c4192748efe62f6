/*
 * Keeps the program's directory in one global buffer and builds full paths from it. One of the two
 * setters should run at start-up before paths are built; until then the initial "./" makes them
 * relative to the current directory.
 */
#include "prog_dir.h"

#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

char ProgramDirectory[kProgramDirSize] = "./";

int GetProgramDirectory(const char* path, char* out, size_t outSize) {
  if (out == nullptr || outSize == 0) return 1;
  // Cleared before path is read, so path must not lie inside out.
  out[0] = '\0';
  if (path == nullptr) path = "";
  const char* slash = strrchr(path, '/');
  if (slash == nullptr) {
    if (outSize < 3) return 1;
    memcpy(out, "./", 3);
    return 0;
  }
  size_t len = static_cast<size_t>(slash - path) + 1;  // keeps the '/'
  // Counts the terminator too: "/opt/ups/prog" gives len 9 and needs 10 bytes.
  if (len + 1 > outSize) return 1;
  memcpy(out, path, len);
  out[len] = '\0';
  return 0;
}

int SetProgramDirectoryFromArgv0(const char* argv0) {
  return GetProgramDirectory(argv0, ProgramDirectory, sizeof ProgramDirectory);
}

int SetOwnProgramDirectory(const char* argv0) {
  char self[PATH_MAX];
  // readlink adds no terminator, so one byte is held back for it.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0 || self[0] != '/') return SetProgramDirectoryFromArgv0(argv0);
  self[n] = '\0';
  return GetProgramDirectory(self, ProgramDirectory, sizeof ProgramDirectory);
}

int JoinPath(char* out, size_t outSize, const char* dir, const char* name) {
  if (out == nullptr || outSize == 0) return 1;
  int n = snprintf(out, outSize, "%s%s", dir ? dir : "", name ? name : "");
  // snprintf returns the full length wanted, so 8 characters for 8 bytes already count as cut.
  if (n < 0 || static_cast<size_t>(n) >= outSize) {
    out[0] = '\0';
    return 1;
  }
  return 0;
}

int ProgramFilePath(char* out, size_t outSize, const char* name) {
  return JoinPath(out, outSize, ProgramDirectory, name);
}

int ConfiguredPath(char* out, size_t outSize, const char* configured) {
  if (out == nullptr || outSize == 0) return 1;
  out[0] = '\0';
  if (configured == nullptr || configured[0] == '\0') return 1;
  return JoinPath(out, outSize, configured[0] == '/' ? "" : ProgramDirectory, configured);
}
