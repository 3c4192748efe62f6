#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <ctime>

#include "bounded_text.h"
#include "path_report.h"

namespace {

int ErrnoOr(int fallback) { return errno != 0 ? errno : fallback; }

// A fresh file ".<name>.<salt>" in dir, made with O_EXCL and O_NOFOLLOW: our
// own new file, never a file or link someone placed there. Its name goes to
// temp; returns the descriptor or -errno.
int CreateTemp(int dir, const char* name, int flags, char* temp, size_t tempSize) {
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

// Gives the new file the owner and group of the file it replaces, and its mode
// when that is narrower than mode. When the group cannot be kept, the group
// gets no access: another group must not read what the old one was allowed to.
int CopyOwnership(int fd, const struct stat& old, mode_t mode) {
  mode &= old.st_mode & 07777;
  struct stat now {};
  if (fstat(fd, &now) != 0) return ErrnoOr(EIO);
  if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
    if (fchown(fd, old.st_uid, old.st_gid) != 0 &&
        fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)
      mode &= static_cast<mode_t>(~S_IRWXG);
  }
  return fchmod(fd, mode) == 0 ? 0 : ErrnoOr(EIO);
}

void SyncFolder(int dir) {
  int fd = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // best effort: the rename itself has already happened
  close(fd);
}

void Release(AtomicFile* af) {
  if (af->f != nullptr) fclose(af->f);
  af->f = nullptr;
  if (af->temp[0] != '\0' && af->dir >= 0) unlinkat(af->dir, af->temp, 0);
  af->temp[0] = '\0';
  if (af->dir >= 0) close(af->dir);
  af->dir = -1;
}

// Clears af and takes path as its target.
int Begin(AtomicFile* af, const char* path) {
  if (af == nullptr) return EINVAL;
  af->f = nullptr;
  af->error = 0;
  af->dir = -1;
  af->replacesLink = false;
  af->target[0] = '\0';
  af->name[0] = '\0';
  af->temp[0] = '\0';
  if (path == nullptr || path[0] == '\0') return ENOENT;
  if (strlen(path) >= sizeof af->target) return ENAMETOOLONG;
  CopyText(af->target, sizeof af->target, path);
  return 0;
}

// What stands at the name: 0 with *exists, or an errno value.
int CheckName(AtomicFile* af, AtomicPathOrigin origin, struct stat* st, bool* exists) {
  *exists = false;
  if (fstatat(af->dir, af->name, st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : ErrnoOr(EIO);
  if (S_ISLNK(st->st_mode)) {
    if (origin == kTypedPath) return kLinkRefused;
    af->replacesLink = true;
    return 0;
  }
  if (S_ISDIR(st->st_mode)) return EISDIR;
  if (!S_ISREG(st->st_mode)) return EINVAL;
  // A file the caller may not write stays as it is, as with a plain open.
  if (faccessat(af->dir, af->name, W_OK, AT_EACCESS) != 0) return ErrnoOr(EACCES);
  *exists = true;
  return 0;
}

}  // namespace

int AtomicFileOpen(AtomicFile* af, const char* path, mode_t mode, AtomicPathOrigin origin) {
  int err = Begin(af, path);
  if (err != 0) return err;
  const char* name = nullptr;
  af->dir = OpenWriteFolder(path, &name);
  if (af->dir < 0) {
    err = -af->dir;
    af->dir = -1;
    return err;
  }
  CopyText(af->name, sizeof af->name, name);
  struct stat st {};
  bool exists = false;
  err = CheckName(af, origin, &st, &exists);
  int fd = -1;
  if (err == 0) {
    fd = CreateTemp(af->dir, af->name, 0, af->temp, sizeof af->temp);
    if (fd < 0) err = -fd;
  }
  if (err == 0) err = exists ? CopyOwnership(fd, st, mode) : (fchmod(fd, mode) == 0 ? 0 : ErrnoOr(EIO));
  if (err == 0) {
    af->f = fdopen(fd, "w");
    if (af->f == nullptr) err = ErrnoOr(EIO);
  }
  if (err != 0) {
    if (fd >= 0 && af->f == nullptr) close(fd);
    Release(af);
  }
  return err;
}

int AtomicTempPath(const AtomicFile* af, char* out, size_t outSize) {
  if (af == nullptr || out == nullptr || outSize == 0 || af->dir < 0 || af->temp[0] == '\0') return EBADF;
  const int n = snprintf(out, outSize, "/proc/self/fd/%d/%s", af->dir, af->temp);
  return n > 0 && static_cast<size_t>(n) < outSize ? 0 : ENAMETOOLONG;
}

int AtomicPrintf(AtomicFile* af, const char* format, ...) {
  if (af == nullptr) return EINVAL;
  if (af->error != 0) return af->error;
  if (af->f == nullptr) return af->error = EBADF;
  va_list ap;
  va_start(ap, format);
  errno = 0;
  int n = vfprintf(af->f, format, ap);
  va_end(ap);
  if (n < 0) af->error = ErrnoOr(EIO);
  return af->error;
}

int AtomicWrite(AtomicFile* af, const void* data, size_t n) {
  if (af == nullptr) return EINVAL;
  if (af->error != 0) return af->error;
  if (af->f == nullptr) return af->error = EBADF;
  if (n == 0) return 0;
  errno = 0;
  if (fwrite(data, 1, n, af->f) != n) af->error = ErrnoOr(EIO);
  return af->error;
}

int AtomicFileCommit(AtomicFile* af) {
  if (af == nullptr || af->f == nullptr) return EBADF;
  int err = af->error;
  errno = 0;
  if (err == 0 && fflush(af->f) != 0) err = ErrnoOr(EIO);
  if (err == 0 && ferror(af->f)) err = EIO;
  if (err == 0 && fsync(fileno(af->f)) != 0) err = ErrnoOr(EIO);
  errno = 0;
  if (fclose(af->f) != 0 && err == 0) err = ErrnoOr(EIO);
  af->f = nullptr;
  // The rename replaces whatever stands at the name, a link included; it
  // never writes where a link points.
  if (err == 0 && renameat(af->dir, af->temp, af->dir, af->name) != 0) err = ErrnoOr(EIO);
  if (err == 0) {
    af->temp[0] = '\0';
    SyncFolder(af->dir);
    if (af->replacesLink)
      ReportPathProblem("Replaced a link at", af->target, "the file was written in its place; the link's target is untouched");
  }
  Release(af);
  return err;
}

void AtomicFileAbort(AtomicFile* af) {
  if (af != nullptr) Release(af);
}

namespace {

constexpr int kAppendFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC;

// A new empty file renamed over the name: whatever stood there (a link, a
// second name of another file) keeps its target and content.
int ReplaceByNewFile(int dir, const char* name, mode_t mode) {
  char temp[NAME_MAX + 1];
  int fd = CreateTemp(dir, name, O_APPEND, temp, sizeof temp);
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

void DescribeWriteFailure(char* out, size_t outSize, const char* path, int err) {
  if (out == nullptr || outSize == 0) return;
  const char* reason = err == kLinkRefused ? "a symbolic link is in the way; nothing was written" : strerror(err);
  snprintf(out, outSize, "%s: %s", path != nullptr ? path : "", reason);
}
