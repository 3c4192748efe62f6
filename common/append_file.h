// Appending to one of the suite's own files (logs, traces), and the fresh
// temporary files both kinds of write start from: the lower half of the
// writing module (atomic_file.h), which reports nothing itself so that the
// trace can write through it.
#pragma once
#include <sys/types.h>

#include <cstddef>

// The modes of the suite's files. A file that exists keeps its own mode when
// that is narrower.
constexpr mode_t kModeOrdinary = 0644;  // logs, pages, ups.msg, exports
constexpr mode_t kModeSecret = 0640;    // configuration and traces: passwords, programs root runs
constexpr mode_t kModeScript = 0750;    // a script the daemon runs

// errno after a failed call, or fallback when the call left it 0.
int ErrnoOr(int fallback);

// A fresh file ".<name>.<salt>" in dir, made with O_EXCL and O_NOFOLLOW (flags
// added): our own new file, never a file or link someone placed there. Its name
// goes to temp; returns the descriptor or -errno.
int CreateNewTemp(int dir, const char* name, int flags, char* temp, size_t tempSize);

// What AppendFileOpen found at the name.
enum AppendOutcome {
  kAppendExisting = 0,      // the file, opened as it is
  kAppendCreated = 1,       // no file: a new one
  kAppendReplacedLink = 2,  // a link (or a second name of another file): a new file in its place
};

// Opens one of the suite's own files for appending (O_WRONLY|O_APPEND). A FIFO
// or device there is refused without blocking. Returns the descriptor, or
// -errno; *outcome (when given) says what was found.
int AppendFileOpen(const char* path, mode_t mode, AppendOutcome* outcome);

// Appends text whole in one open, write and close. 0 or an errno value.
int AppendText(const char* path, const char* text, mode_t mode);

// Renames path to path + suffix in its folder (replacing what was there), the
// folder reached as for a write. 0 or an errno value.
int MoveAside(const char* path, const char* suffix);

// Writes n bytes to fd, going on after short writes and interruptions; the
// number of bytes written (less than n after an error, errno then set).
size_t WriteAll(int fd, const void* data, size_t n);

