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
    fd = CreateNewTemp(af->dir, af->name, 0, af->temp, sizeof af->temp);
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

