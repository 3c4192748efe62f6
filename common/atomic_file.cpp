#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "bounded_text.h"

namespace {

int ErrnoOr(int fallback) { return errno != 0 ? errno : fallback; }

// Directory part of path ("." when it has none) and the name after it.
void SplitPath(const char* path, char* dir, size_t dirSize, const char** base) {
  const char* slash = strrchr(path, '/');
  if (slash == nullptr) {
    CopyText(dir, dirSize, ".");
    *base = path;
    return;
  }
  size_t len = static_cast<size_t>(slash - path);
  if (len == 0) len = 1;  // the root directory
  if (len >= dirSize) len = dirSize - 1;
  memcpy(dir, path, len);
  dir[len] = '\0';
  *base = slash + 1;
}

// Opens a fresh temporary file "<dir>/.<name>.<suffix>"; O_EXCL makes sure it is
// our own new file, never a file or link someone placed there.
int CreateTemp(AtomicFile* af, mode_t mode) {
  char dir[kAtomicPathSize];
  const char* base = nullptr;
  SplitPath(af->target, dir, sizeof dir, &base);
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned salt = static_cast<unsigned>(getpid()) * 2654435761u ^
                    static_cast<unsigned>(time(nullptr)) ^ (++counter * 40503u) ^
                    static_cast<unsigned>(attempt) * 7919u;
    int n = snprintf(af->temp, sizeof af->temp, "%s/.%s.%08x", dir, base, salt);
    if (n < 0 || static_cast<size_t>(n) >= sizeof af->temp) {
      af->temp[0] = '\0';
      return -ENAMETOOLONG;
    }
    int fd = open(af->temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST) {
      int err = ErrnoOr(EIO);
      af->temp[0] = '\0';
      return -err;
    }
  }
  af->temp[0] = '\0';
  return -EEXIST;
}

// Gives the new file the owner, group and mode of the file it replaces, never
// more than maxMode. When the group cannot be kept, the group gets no access:
// another group must not read what the old one was allowed to.
int CopyOwnership(int fd, const struct stat& old, mode_t maxMode) {
  mode_t mode = old.st_mode & 07777 & maxMode;
  struct stat now {};
  if (fstat(fd, &now) != 0) return ErrnoOr(EIO);
  if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
    if (fchown(fd, old.st_uid, old.st_gid) != 0 &&
        fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)
      mode &= static_cast<mode_t>(~S_IRWXG);
  }
  if (fchmod(fd, mode) != 0) return ErrnoOr(EIO);
  return 0;
}

void SyncDirectoryOf(const char* path) {
  char dir[kAtomicPathSize];
  const char* base = nullptr;
  SplitPath(path, dir, sizeof dir, &base);
  int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // best effort: the rename itself has already happened
  close(fd);
}

// Clears af and takes path as its target.
int Begin(AtomicFile* af, const char* path) {
  if (af == nullptr) return EINVAL;
  af->f = nullptr;
  af->error = 0;
  af->target[0] = '\0';
  af->temp[0] = '\0';
  if (path == nullptr || path[0] == '\0') return ENOENT;
  if (strlen(path) >= sizeof af->target) return ENAMETOOLONG;
  CopyText(af->target, sizeof af->target, path);
  return 0;
}

}  // namespace

int AtomicFileOpen(AtomicFile* af, const char* path, mode_t maxMode) {
  int begun = Begin(af, path);
  if (begun != 0) return begun;

  // A link is followed, so that the file it points at is replaced and the link
  // stays. A dangling link is replaced by the new file.
  struct stat st {};
  if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (realpath(path, resolved) != nullptr && strlen(resolved) < sizeof af->target)
      CopyText(af->target, sizeof af->target, resolved);
  }
  errno = 0;
  bool exists = stat(af->target, &st) == 0;
  if (!exists && errno != ENOENT) return ErrnoOr(EIO);  // e.g. ENOTDIR, EACCES
  if (exists) {
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) return EINVAL;
    // A file the caller may not write stays as it is, as with a plain open.
    if (faccessat(AT_FDCWD, af->target, W_OK, AT_EACCESS) != 0) return ErrnoOr(EACCES);
  }

  int fd = CreateTemp(af, exists ? 0600 : maxMode);
  if (fd < 0) return -fd;
  int err = exists ? CopyOwnership(fd, st, maxMode) : 0;
  if (err == 0) {
    af->f = fdopen(fd, "w");
    if (af->f == nullptr) err = ErrnoOr(EIO);
  }
  if (err != 0) {
    close(fd);
    unlink(af->temp);
    af->temp[0] = '\0';
    return err;
  }
  return 0;
}

int AtomicFileReplaceName(AtomicFile* af, const char* path, mode_t mode) {
  int begun = Begin(af, path);
  if (begun != 0) return begun;
  struct stat st {};
  if (lstat(path, &st) == 0 && S_ISDIR(st.st_mode)) return EISDIR;
  int fd = CreateTemp(af, mode);
  if (fd < 0) return -fd;
  af->f = fdopen(fd, "w");
  if (af->f == nullptr) {
    int err = ErrnoOr(EIO);
    close(fd);
    unlink(af->temp);
    af->temp[0] = '\0';
    return err;
  }
  return 0;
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
  if (err == 0 && rename(af->temp, af->target) != 0) err = ErrnoOr(EIO);
  if (err != 0) {
    unlink(af->temp);
    af->temp[0] = '\0';
    return err;
  }
  af->temp[0] = '\0';
  SyncDirectoryOf(af->target);
  return 0;
}

void AtomicFileAbort(AtomicFile* af) {
  if (af == nullptr) return;
  if (af->f != nullptr) fclose(af->f);
  af->f = nullptr;
  if (af->temp[0] != '\0') unlink(af->temp);
  af->temp[0] = '\0';
}
