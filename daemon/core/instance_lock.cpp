#include "core/instance_lock.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "append_file.h"
#include "prog_dir.h"

namespace {
int gLockFd = -1;
}

InstanceLockResult TakeInstanceLock(const char* name, int* err) {
  *err = 0;
  char path[kProgramDirSize + 64];
  if (ProgramFilePath(path, sizeof path, name) != 0) {
    *err = ENAMETOOLONG;
    return kInstanceUnknown;
  }
  // Opened as every file of the suite: no link followed, a link or FIFO put
  // at the name never taken for ours. A lock on the open file description
  // (flock, not fcntl) survives the fork into the background.
  const int fd = AppendFileOpen(path, kModeSecret, nullptr);
  if (fd < 0) {
    *err = -fd;
    return kInstanceUnknown;
  }
  int rc;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int e = errno;
    close(fd);
    if (e == EWOULDBLOCK) return kInstanceHeld;
    *err = e;
    return kInstanceUnknown;
  }
  gLockFd = fd;
  return kInstanceLocked;
}
