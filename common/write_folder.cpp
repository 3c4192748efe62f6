#include "write_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace {

// Links followed on the way to one folder; more are refused as a loop.
constexpr int kMaxLinks = 8;

int Walk(int from, const char* path, size_t length, int* linksLeft);

// Only root and we ourselves can have made a link that we may follow.
bool TrustedOwner(uid_t owner) { return owner == 0 || owner == geteuid(); }

// The folder name in folder dir; a link is read through its own descriptor,
// so what is checked is what is followed.
int Step(int dir, const char* name, int* linksLeft) {
  int next = openat(dir, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (next >= 0) return next;
  if (errno != ENOTDIR && errno != ELOOP) return -errno;
  int link = openat(dir, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (link < 0) return -errno;
  struct stat st {};
  int result = 0;
  char target[PATH_MAX];
  ssize_t n = -1;
  if (fstat(link, &st) != 0)
    result = -errno;
  else if (!S_ISLNK(st.st_mode))
    result = -ENOTDIR;
  else if (!TrustedOwner(st.st_uid) || --*linksLeft < 0)
    result = -kLinkRefused;
  else if ((n = readlinkat(link, "", target, sizeof target)) < 0)
    result = -errno;
  else if (static_cast<size_t>(n) >= sizeof target)
    result = -ENAMETOOLONG;
  close(link);
  if (result != 0) return result;
  return Walk(dir, target, static_cast<size_t>(n), linksLeft);
}

// The folders of path[0, length), from folder from (or the root for an
// absolute path); the descriptor of the last one, or -errno.
int Walk(int from, const char* path, size_t length, int* linksLeft) {
  int fd = length > 0 && path[0] == '/' ? open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)
                                        : openat(from, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -errno;
  size_t i = 0;
  while (i < length) {
    while (i < length && path[i] == '/') ++i;
    const size_t start = i;
    while (i < length && path[i] != '/') ++i;
    const size_t n = i - start;
    if (n == 0 || (n == 1 && path[start] == '.')) continue;
    if (n > NAME_MAX) {
      close(fd);
      return -ENAMETOOLONG;
    }
    char component[NAME_MAX + 1];
    memcpy(component, path + start, n);
    component[n] = '\0';
    const int next = Step(fd, component, linksLeft);
    close(fd);
    if (next < 0) return next;
    fd = next;
  }
  return fd;
}

}  // namespace

int OpenWriteFolder(const char* path, const char** name) {
  if (path == nullptr || path[0] == '\0') return -ENOENT;
  const char* slash = strrchr(path, '/');
  const char* base = slash != nullptr ? slash + 1 : path;
  if (base[0] == '\0' || strcmp(base, ".") == 0 || strcmp(base, "..") == 0) return -EISDIR;
  if (strlen(base) > NAME_MAX) return -ENAMETOOLONG;
  // "/name" lies in the root folder: keep its slash.
  const size_t folderLength = slash == nullptr ? 0 : (slash == path ? 1 : static_cast<size_t>(slash - path));
  int linksLeft = kMaxLinks;
  const int fd = Walk(AT_FDCWD, path, folderLength, &linksLeft);
  if (fd >= 0 && name != nullptr) *name = base;
  return fd;
}
