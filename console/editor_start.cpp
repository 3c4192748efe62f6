#include "editor_start.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "atomic_file.h"
#include "bounded_text.h"
#include "console_input.h"
#include "trusted_file.h"

namespace {

constexpr const char* kEditorName = "vi";
constexpr const char* kDefaultSearchPath = "/usr/bin:/bin";
constexpr size_t kPathSize = 4096;

bool IsExecutableFile(const char* path) {
  struct stat st {};
  return stat(path, &st) == 0 && S_ISREG(st.st_mode) && access(path, X_OK) == 0;
}

}  // namespace

int FindEditor(char* out, size_t outSize) {
  if (out == nullptr || outSize == 0) return 1;
  out[0] = '\0';
  const char* search = getenv("PATH");
  if (search == nullptr) search = kDefaultSearchPath;
  const char* p = search;
  while (*p != '\0') {
    const char* colon = strchr(p, ':');
    size_t len = colon != nullptr ? static_cast<size_t>(colon - p) : strlen(p);
    if (len > 0 && p[0] == '/') {
      char candidate[kPathSize];
      int n = snprintf(candidate, sizeof candidate, "%.*s/%s", static_cast<int>(len), p, kEditorName);
      if (n > 0 && static_cast<size_t>(n) < sizeof candidate && static_cast<size_t>(n) < outSize &&
          IsExecutableFile(candidate)) {
        CopyText(out, outSize, candidate);
        return 0;
      }
    }
    if (colon == nullptr) break;
    p = colon + 1;
  }
  return 1;
}

int CreateFromTemplate(const char* path, const char* templatePath, mode_t mode) {
  if (path == nullptr || path[0] == '\0') return EINVAL;
  // The user's own script stays; a link at its name is no script of theirs
  // and is replaced, so neither the editor nor the daemon goes through it.
  struct stat st {};
  if (lstat(path, &st) == 0 && S_ISREG(st.st_mode)) return 0;
  // Root copies the template into what it will run: only one nobody else can
  // change, read through the descriptor that was checked.
  const int fd = templatePath != nullptr ? OpenTrustedFile(templatePath) : -ENOENT;
  const int refusal = fd == -kTrustedLink || fd == -kTrustedNotOwn || fd == -kTrustedNotRegular ? -fd : 0;
  FILE* in = fd >= 0 ? fdopen(fd, "rb") : nullptr;
  if (fd >= 0 && in == nullptr) close(fd);
  AtomicFile out{};
  int err = AtomicFileOpen(&out, path, mode);
  if (err != 0) {
    if (in != nullptr) fclose(in);
    return err;
  }
  if (in == nullptr) {
    static const char kBare[] = "#!/bin/sh\n";
    AtomicWrite(&out, kBare, sizeof kBare - 1);
  } else {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, in)) > 0)
      if (AtomicWrite(&out, buf, n) != 0) break;
    const bool readError = ferror(in) != 0;
    fclose(in);
    if (readError) {
      AtomicFileAbort(&out);
      return EIO;
    }
  }
  err = AtomicFileCommit(&out);
  return err != 0 ? err : refusal;
}

int RunEditor(const char* file) {
  if (file == nullptr || file[0] == '\0') return EINVAL;
  char editor[kPathSize];
  if (FindEditor(editor, sizeof editor) != 0) return ENOENT;
  // A file name starting with '-' would be read as an option.
  char argument[kPathSize];
  int n = snprintf(argument, sizeof argument, "%s%s", file[0] == '-' ? "./" : "", file);
  if (n < 0 || static_cast<size_t>(n) >= sizeof argument) return ENAMETOOLONG;

  // While the editor runs, the interrupt and quit keys are its own, as with a
  // shell command: the configurator must not die with them.
  struct sigaction ignore {}, oldInt {}, oldQuit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  fflush(ConsoleOut());
  pid_t pid = fork();
  if (pid == 0) {
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    char* argv[] = {const_cast<char*>(kEditorName), argument, nullptr};
    execv(editor, argv);
    _exit(127);
  }
  int result = 0;
  if (pid < 0) {
    result = errno != 0 ? errno : EAGAIN;
  } else {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) {
        result = errno;
        break;
      }
    }
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  return result;
}
