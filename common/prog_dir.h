// The program directory: every file of the suite lives beside the program.
#pragma once
#include <cstddef>

// Width of a program directory, trailing '/' and terminator included. It matches
// the directory field of the shared-memory header, so a directory that fits here
// fits there too.
constexpr size_t kProgramDirSize = 250;

// The program's own directory, with a trailing '/'. Set once at start-up.
extern char ProgramDirectory[kProgramDirSize];

// Writes the directory part of path (ending in '/') into out, or "./" when path
// has no '/'. Returns 0, or 1 when the directory does not fit in outSize bytes
// (out is then left empty).
int GetProgramDirectory(const char* path, char* out, size_t outSize);

// Sets ProgramDirectory from the path the program was started by. 0 or 1 as above.
int SetProgramDirectoryFromArgv0(const char* argv0);

// Sets ProgramDirectory from the program's own executable (/proc/self/exe), so
// a program started through PATH or by a relative name finds its files beside
// itself, never in the directory it was started from. argv0 is used only when
// the kernel cannot tell (no /proc). 0 or 1 as above.
int SetOwnProgramDirectory(const char* argv0);

// Joins dir and name into out ("%s%s"). Returns 0, or 1 when the result would not
// fit (out is then left empty), so no caller ever works on a cut path.
int JoinPath(char* out, size_t outSize, const char* dir, const char* name);

// JoinPath with the program directory.
int ProgramFilePath(char* out, size_t outSize, const char* name);

// A path from the configuration: an absolute one as given, a relative one in
// the program directory (never the directory the program was started from).
// 0 as above, or 1 when empty or too long (out is then left empty).
int ConfiguredPath(char* out, size_t outSize, const char* configured);
