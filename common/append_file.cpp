#include "append_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "write_folder.h"

int ErrnoOr(int fallback) { return errno != 0 ? errno : fallback; }

int CreateNewTemp(int dir, const char* name, int flags, char* temp, size_t tempSize) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned salt = static_cast<unsigned>(getpid()) * 2654435761u ^
                    static_cast<unsigned>(time(nullptr)) ^ (++counter * 40503u) ^
                    static_cast<unsigned>(attempt) * 7919u;
    int n = snprintf(temp, tempSize, ".%s.%08x", name, salt);
    if (n < 0 || static_cast<size_t>(n) >= tempSize) {
      temp[0] = '\0';
      return -ENAMETOOLONG;
    }
    int fd = openat(dir, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | flags, 0600);
    if (fd >= 0) return fd;
    if (errno != EEXIST) {
      int err = ErrnoOr(EIO);
      temp[0] = '\0';
      return -err;
    }
  }
  temp[0] = '\0';
  return -EEXIST;
}


namespace {

constexpr int kAppendFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC;

// A new empty file renamed over the name: whatever stood there (a link, a
// second name of another file) keeps its target and content.
int ReplaceByNewFile(int dir, const char* name, mode_t mode) {
  char temp[NAME_MAX + 1];
  int fd = CreateNewTemp(dir, name, O_APPEND, temp, sizeof temp);
  if (fd < 0) return fd;
  if (fchmod(fd, mode) != 0 || renameat(dir, temp, dir, name) != 0) {
    int err = ErrnoOr(EIO);
    close(fd);
    unlinkat(dir, temp, 0);
    return -err;
  }
  return fd;
}

// One try; -EAGAIN when what stands at the name changed while we looked.
int AppendAt(int dir, const char* name, mode_t mode, AppendOutcome* outcome) {
  struct stat st {};
  if (fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return -ErrnoOr(EIO);
    int fd = openat(dir, name, kAppendFlags | O_CREAT | O_EXCL, mode);
    if (fd < 0) return errno == EEXIST ? -EAGAIN : -ErrnoOr(EIO);
    fchmod(fd, mode);  // our own new file: the umask has no say
    *outcome = kAppendCreated;
    return fd;
  }
  // A hard link is a second name of a file that may be anyone's.
  if (S_ISLNK(st.st_mode) || (S_ISREG(st.st_mode) && st.st_nlink > 1)) {
    *outcome = kAppendReplacedLink;
    return ReplaceByNewFile(dir, name, mode);
  }
  if (S_ISDIR(st.st_mode)) return -EISDIR;
  if (!S_ISREG(st.st_mode)) return -EINVAL;
  // O_NONBLOCK: a FIFO put there meanwhile must not hold the writer.
  int fd = openat(dir, name, kAppendFlags | O_NONBLOCK);
  if (fd < 0) return errno == ELOOP || errno == ENOENT ? -EAGAIN : -ErrnoOr(EIO);
  struct stat now {};
  if (fstat(fd, &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino || !S_ISREG(now.st_mode) ||
      now.st_nlink > 1) {
    close(fd);
    return -EAGAIN;
  }
  fcntl(fd, F_SETFL, O_APPEND);
  // A file left wider than the module's mode (by an older version, under
  // umask 000) is narrowed.
  if ((now.st_mode & 07777 & ~mode) != 0) fchmod(fd, now.st_mode & 07777 & mode);
  *outcome = kAppendExisting;
  return fd;
}

}  // namespace

int AppendFileOpen(const char* path, mode_t mode, AppendOutcome* outcome) {
  AppendOutcome ignored = kAppendExisting;
  if (outcome == nullptr) outcome = &ignored;
  const char* name = nullptr;
  const int dir = OpenWriteFolder(path, &name);
  if (dir < 0) return dir;
  int fd = -EAGAIN;
  for (int attempt = 0; attempt < 3 && fd == -EAGAIN; ++attempt) fd = AppendAt(dir, name, mode, outcome);
  close(dir);
  return fd == -EAGAIN ? -EBUSY : fd;
}

size_t WriteAll(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  size_t done = 0;
  while (done < n) {
    ssize_t w = write(fd, p + done, n - done);
    if (w > 0) {
      done += static_cast<size_t>(w);
    } else if (w < 0 && errno == EINTR) {
      continue;
    } else {
      if (w == 0) errno = EIO;
      break;  // full disk, file-size limit, I/O error
    }
  }
  return done;
}

int AppendText(const char* path, const char* text, mode_t mode) {
  if (text == nullptr) return EINVAL;
  const int fd = AppendFileOpen(path, mode, nullptr);
  if (fd < 0) return -fd;
  const size_t n = strlen(text);
  int err = WriteAll(fd, text, n) == n ? 0 : ErrnoOr(EIO);
  if (close(fd) != 0 && err == 0) err = ErrnoOr(EIO);
  return err;
}

int MoveAside(const char* path, const char* suffix) {
  const char* name = nullptr;
  const int dir = OpenWriteFolder(path, &name);
  if (dir < 0) return -dir;
  char aside[NAME_MAX + 1];
  const int n = snprintf(aside, sizeof aside, "%s%s", name, suffix);
  int err = n < 0 || static_cast<size_t>(n) >= sizeof aside ? ENAMETOOLONG : 0;
  if (err == 0 && renameat(dir, name, dir, aside) != 0) err = ErrnoOr(EIO);
  close(dir);
  return err;
}

void DescribeWriteFailure(char* out, size_t outSize, const char* path, int err) {
  if (out == nullptr || outSize == 0) return;
  const char* reason = err == kLinkRefused ? "a symbolic link is in the way; nothing was written" : strerror(err);
  snprintf(out, outSize, "%s: %s", path != nullptr ? path : "", reason);
}
