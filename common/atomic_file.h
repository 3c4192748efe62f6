// The one way the suite writes a file. Every writer of every program goes
// through here, so that no write ever lands where a planted link points.
//
// Replacing a file whole: the new content goes to a temporary file created
// beside the target (O_CREAT|O_EXCL|O_NOFOLLOW, so it is always our own new
// file), which is renamed over the name only once it is completely written and
// flushed to disk. A crash, a full disk or any other failure leaves the old
// file exactly as it was and no temporary file behind. A link at the name is
// never written through: at one of the suite's own file names it is replaced
// by the new file; at a path a user typed the write is refused (kLinkRefused).
//
// Appending (logs, traces): the file is opened with O_NOFOLLOW; a link at the
// name is replaced by a new empty file, and a missing file is created.
//
// On the way to the folder, links made by anyone but root or ourselves are
// refused (write_folder.h). Modes are the module's, set with fchmod whatever
// the umask.
#pragma once
#include <sys/types.h>

#include <climits>
#include <cstdio>

#include "append_file.h"
#include "write_folder.h"

constexpr size_t kAtomicPathSize = 4096;

// Where a path came from: it decides what a link standing at it means.
enum AtomicPathOrigin {
  kOwnFileName = 0,  // one of the suite's own names: a link there is replaced
  kTypedPath = 1,    // a path a user typed (exports): a link there is refused
};

struct AtomicFile {
  FILE* f;                        // write the content here
  int error;                      // first errno of a failed write (see AtomicPrintf)
  int dir;                        // the target's folder (O_PATH), -1 when none
  bool replacesLink;              // a link stands at the name; the commit replaces it
  char target[kAtomicPathSize];   // the path as given
  char name[NAME_MAX + 1];        // the file's name in dir
  char temp[NAME_MAX + 1];        // the temporary file's name in dir
};

// Creates the temporary file for path with mode. 0, or an errno value (nothing
// is created then): the folder cannot be reached or written, the path is too
// long, names a folder or another non-regular file, or an existing file that
// the caller may not write (as opening it for writing would have refused);
// kLinkRefused for a link at a typed path or a foreign link on the way. An
// existing file's owner and group are kept and its mode is kept when narrower.
int AtomicFileOpen(AtomicFile* af, const char* path, mode_t mode, AtomicPathOrigin origin = kOwnFileName);

// The temporary file's path, for a writer that opens files by name itself (a
// PDF printer): it leads through the folder's descriptor, so no link on the
// way is looked at again. 0, or ENAMETOOLONG / EBADF.
int AtomicTempPath(const AtomicFile* af, char* out, size_t outSize);

// fprintf into the file; a failure is remembered in af->error and later writes
// are skipped. Returns 0 or the remembered errno.
int AtomicPrintf(AtomicFile* af, const char* format, ...) __attribute__((format(printf, 2, 3)));
// fwrite of n bytes with the same bookkeeping.
int AtomicWrite(AtomicFile* af, const void* data, size_t n);

// Flushes, syncs and renames the temporary file over the target. 0, or the errno
// of the first failure (of a write before, of the flush, sync, close or rename);
// on failure the temporary file is removed and the target is untouched. A link
// that stood at an own name is reported (standard error and trace).
int AtomicFileCommit(AtomicFile* af);

// Drops the temporary file; the target is untouched.
void AtomicFileAbort(AtomicFile* af);

// "<path>: <reason>" for a failed write, for a message that names the path.
void DescribeWriteFailure(char* out, size_t outSize, const char* path, int err);
