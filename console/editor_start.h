// Starting the text editor on a file, with no shell in between.
#pragma once
#include <sys/types.h>

#include <cstddef>

// The editor's program: "vi" in the first absolute directory of PATH that holds
// it as an executable file (/usr/bin and /bin when PATH is not set). Relative
// entries are skipped, since they would name the current directory. Returns 0,
// or 1 when there is none (out is then empty).
int FindEditor(char* out, size_t outSize);

// Runs the editor on file through fork and exec and waits for it to end; the
// keyboard's interrupt and quit keys reach the editor only. Returns 0 when the
// editor ran (whatever its exit status), else an errno value (ENOENT: no editor).
int RunEditor(const char* file);

// Creates path as a copy of templatePath when no file stands there yet, with
// exactly mode (whatever the umask); a link at path is replaced, never written
// through. Without a template, or with one others than root could change
// (or reached through a link), the new file holds "#!/bin/sh" only. Returns 0
// when path is a file afterwards, kTrustedLink / kTrustedNotOwn /
// kTrustedNotRegular when it was made without the refused template, else an
// errno value (nothing is left behind then).
int CreateFromTemplate(const char* path, const char* templatePath, mode_t mode);
