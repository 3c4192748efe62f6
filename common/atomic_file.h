// Replacing a file whole: the new content goes to a temporary file in the same
// directory, which is renamed over the old file only once it is completely
// written and flushed to disk. A crash, a full disk or any other failure leaves
// the old file exactly as it was and no temporary file behind.
#pragma once
#include <sys/types.h>

#include <cstdio>

constexpr size_t kAtomicPathSize = 4096;

// Modes for AtomicFileOpen: the widest access a file may get. The process's
// umask applies to new files; a file that exists keeps its own mode, narrowed
// to this.
constexpr mode_t kModeOrdinary = 0666;
constexpr mode_t kModeSecret = 0640;  // configuration: passwords, programs root runs

struct AtomicFile {
  FILE* f;                       // write the content here
  int error;                     // first errno of a failed write (see AtomicPrintf)
  char target[kAtomicPathSize];  // the file to be replaced (links resolved)
  char temp[kAtomicPathSize];    // the temporary file beside it
};

// Creates the temporary file for path. 0, or an errno value (nothing is created
// then): the directory cannot be written, the path is too long, the path names
// a directory or another non-regular file, or an existing file that the caller
// may not write (as opening it for writing would have refused).
int AtomicFileOpen(AtomicFile* af, const char* path, mode_t maxMode);

// The same for a name in a folder others may write: the name itself is
// replaced, a link there is never followed, and the new file gets mode (under
// the umask), whoever owned what stood there before.
int AtomicFileReplaceName(AtomicFile* af, const char* path, mode_t mode);

// fprintf into the file; a failure is remembered in af->error and later writes
// are skipped. Returns 0 or the remembered errno.
int AtomicPrintf(AtomicFile* af, const char* format, ...) __attribute__((format(printf, 2, 3)));
// fwrite of n bytes with the same bookkeeping.
int AtomicWrite(AtomicFile* af, const void* data, size_t n);

// Flushes, syncs and renames the temporary file over the target. 0, or the errno
// of the first failure (of a write before, of the flush, sync, close or rename);
// on failure the temporary file is removed and the target is untouched.
int AtomicFileCommit(AtomicFile* af);

// Drops the temporary file; the target is untouched.
void AtomicFileAbort(AtomicFile* af);
