/*
 * Opens an absolute path one name at a time, each relative to a folder descriptor that has already
 * passed CheckFolder. The file at the end is checked on its own descriptor, which is then handed
 * to the caller. Refusals travel as negative codes in rc to one exit that closes the current
 * folder, and TrustedFileProblem puts such a code into words.
 */
#include "trusted_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

bool OwnedByUs(const struct stat& st) { return st.st_uid == 0 || st.st_uid == geteuid(); }

bool WritableByOthers(const struct stat& st) { return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

// A folder through which nobody else can change what we open.
int CheckFolder(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return -errno;
  if (!OwnedByUs(st)) return -kTrustedNotOwn;
  if (!WritableByOthers(st)) return 0;
  // Mode 1777 passes when root owns the folder; with this process's user as owner it is refused.
  const bool stickyOfRoot = (st.st_mode & S_ISVTX) != 0 && st.st_uid == 0;
  return stickyOfRoot ? 0 : -kTrustedNotOwn;
}

// What stands at name in dir when opening it without links failed: a link is
// refused as such, anything else keeps the open's reason.
int WhyNotOpened(int dir, const char* name, int err) {
  // O_NOFOLLOW reports a link as ELOOP, but together with O_DIRECTORY it can be ENOTDIR, which a
  // plain file gives too; the stat below tells them apart.
  if (err != ELOOP && err != ENOTDIR) return -err;
  struct stat st {};
  if (fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) return -kTrustedLink;
  return err == ELOOP ? -kTrustedLink : -err;
}

}  // namespace

int OpenTrustedFile(const char* path) {
  if (path == nullptr || path[0] != '/') return -ENOENT;
  int dir = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return -errno;
  int rc = CheckFolder(dir);
  const char* p = path;
  while (rc == 0) {
    while (*p == '/') ++p;
    const size_t n = strcspn(p, "/");
    // An empty name comes only from a path made of slashes alone, such as "/".
    if (n == 0 || n > NAME_MAX) {
      rc = n == 0 ? -EISDIR : -ENAMETOOLONG;
      break;
    }
    char name[NAME_MAX + 1];
    memcpy(name, p, n);
    name[n] = '\0';
    p += n;
    // True when nothing but slashes follows: after "a" in "/a/b" the rest is "/b", so the walk
    // goes on.
    const bool last = strspn(p, "/") == strlen(p);
    if (last && *p != '\0') {
      rc = -EISDIR;  // a trailing slash names a folder
      break;
    }
    if (last) {
      // O_NONBLOCK: a FIFO put at the name must not hold the reader.
      const int fd = openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) {
        rc = WhyNotOpened(dir, name, errno);
        break;
      }
      struct stat st {};
      if (fstat(fd, &st) != 0)
        rc = -errno;
      else if (!S_ISREG(st.st_mode))
        rc = -kTrustedNotRegular;
      else if (!OwnedByUs(st) || WritableByOthers(st))
        rc = -kTrustedNotOwn;
      // Clears O_NONBLOCK, which only the open needed, so the caller gets ordinary blocking reads.
      if (rc != 0 || fcntl(fd, F_SETFL, 0) != 0) {
        if (rc == 0) rc = -errno;
        close(fd);
        break;
      }
      close(dir);
      return fd;
    }
    const int next = openat(dir, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      rc = WhyNotOpened(dir, name, errno);
      break;
    }
    // The parent may be closed only now, since next was opened relative to it.
    close(dir);
    dir = next;
    rc = CheckFolder(dir);
  }
  close(dir);
  return rc;
}

const char* TrustedFileProblem(int err) {
  if (err < 0) err = -err;
  switch (err) {
    case kTrustedLink: return "a symbolic link stands at it or on the way to it";
    case kTrustedNotOwn: return "others than root may change it or a folder on the way";
    case kTrustedNotRegular: return "it is not a regular file";
    default: return strerror(err);
  }
}

int DescriptorPath(int fd, char* out, size_t outSize) {
  const int n = snprintf(out, outSize, "/proc/self/fd/%d", fd);
  // snprintf returns the full length without the terminator: "/proc/self/fd/7" has 15 characters
  // and needs outSize 16.
  return n > 0 && static_cast<size_t>(n) < outSize ? 0 : 1;
}
