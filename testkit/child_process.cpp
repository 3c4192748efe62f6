#include "child_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The children's process groups, in a fixed table of atomics so that the
// fatal-signal handler can read it without locks or allocation.
constexpr int kMaxGroups = 256;
std::atomic<pid_t> gGroups[kMaxGroups];

std::mutex gDirsMutex;
// Never destroyed: EndChildren reads it from an exit handler, whichever order
// the static destructors run in.
std::vector<std::string>& Dirs() {
  static auto* dirs = new std::vector<std::string>;
  return *dirs;
}

std::once_flag gSetUp;
constexpr int kFatalSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTERM, SIGINT, SIGHUP};

void KillGroups() {
  for (std::atomic<pid_t>& g : gGroups) {
    pid_t pgid = g.exchange(0);
    if (pgid > 0) kill(-pgid, SIGKILL);
  }
}

// The parent of pid from /proc/pid/stat, with async-signal-safe calls only;
// -1 when unknown. The command in "pid (comm) state ppid" may hold spaces
// and parentheses: the last ')' ends it.
pid_t ParentOfSafe(const char* pidText) {
  char path[64] = "/proc/";
  size_t n = 6;
  for (const char* p = pidText; *p != '\0' && n < sizeof path - 6; ++p) path[n++] = *p;
  memcpy(path + n, "/stat", 6);
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char buf[512];
  ssize_t got = read(fd, buf, sizeof buf - 1);
  close(fd);
  if (got <= 0) return -1;
  buf[got] = '\0';
  const char* p = nullptr;
  for (ssize_t i = got - 1; i >= 0 && p == nullptr; --i)
    if (buf[i] == ')') p = buf + i + 1;
  if (p == nullptr) return -1;
  while (*p == ' ') ++p;
  if (*p == '\0') return -1;
  ++p;  // the state letter
  while (*p == ' ') ++p;
  pid_t ppid = 0;
  if (*p < '0' || *p > '9') return -1;
  for (; *p >= '0' && *p <= '9'; ++p) ppid = ppid * 10 + (*p - '0');
  return ppid;
}

// Kills the processes this one adopted or started that still run (open,
// getdents64, read and kill only, so also from a signal handler).
void KillOwnChildren() {
  const pid_t self = getpid();
  int dir = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  alignas(8) char buf[8192];
  for (;;) {
    long n = syscall(SYS_getdents64, dir, buf, sizeof buf);
    if (n <= 0) break;
    for (long off = 0; off < n;) {
      // struct linux_dirent64: ino (8), off (8), reclen (2), type (1), name
      unsigned short reclen;
      memcpy(&reclen, buf + off + 16, sizeof reclen);
      const char* name = buf + off + 19;
      off += reclen;
      if (name[0] < '0' || name[0] > '9') continue;
      pid_t pid = 0;
      for (const char* c = name; *c >= '0' && *c <= '9'; ++c) pid = pid * 10 + (*c - '0');
      if (pid != self && ParentOfSafe(name) == self) kill(pid, SIGKILL);
    }
  }
  close(dir);
}

void OnFatalSignal(int sig) {
  // Only async-signal-safe calls here.
  KillGroups();
  KillOwnChildren();
  signal(sig, SIG_DFL);
  raise(sig);
}

void SetUp() {
  // Orphans among our descendants (a daemon's background half) become ours,
  // not init's, so they are found and ended with the rest.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  atexit(EndChildren);
  for (int sig : kFatalSignals) {
    struct sigaction old;
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;  // the test's own handler stays
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnFatalSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
  }
}

void Remember(pid_t pid) {
  for (std::atomic<pid_t>& g : gGroups) {
    pid_t empty = 0;
    if (g.compare_exchange_strong(empty, pid)) return;
  }
}

bool ProgramIn(pid_t pid, const std::vector<std::string>& dirs) {
  if (dirs.empty()) return false;
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/exe", static_cast<int>(pid));
  char exe[4096];
  ssize_t n = readlink(path, exe, sizeof exe - 1);
  if (n <= 0) return false;
  exe[n] = '\0';
  for (const std::string& d : dirs)
    if (!d.empty() && strncmp(exe, d.c_str(), d.size()) == 0 && exe[d.size()] == '/') return true;
  return false;
}

// The program pid runs, "" when it is gone.
std::string ExeOf(const char* procExe) {
  char exe[4096];
  ssize_t n = readlink(procExe, exe, sizeof exe - 1);
  if (n <= 0) return std::string();
  exe[n] = '\0';
  return exe;
}

// Whether pid's caught-signal mask (SigCgt in /proc/pid/status) holds sig;
// false while unknown.
bool Catches(pid_t pid, int sig) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
  FILE* f = fopen(path, "r");
  if (f == nullptr) return false;
  char line[256];
  unsigned long long mask = 0;
  bool found = false;
  while (!found && fgets(line, sizeof line, f) != nullptr)
    found = sscanf(line, "SigCgt: %llx", &mask) == 1;
  fclose(f);
  return found && sig >= 1 && sig <= 64 && (mask >> (sig - 1) & 1ULL) != 0;
}

}  // namespace

int SignalOnceCaught(pid_t pid, int sig, int timeoutMs) {
  // Before exec the child still has this program's handlers: only the
  // program it became counts.
  const std::string self = ExeOf("/proc/self/exe");
  char procExe[64];
  snprintf(procExe, sizeof procExe, "/proc/%d/exe", static_cast<int>(pid));
  for (int waited = 0; waited < timeoutMs; waited += 5) {
    const std::string exe = ExeOf(procExe);
    if (exe.empty()) break;  // gone, or a zombie: the signal changes nothing
    if (exe != self && Catches(pid, sig)) break;
    usleep(5000);
  }
  return kill(pid, sig);
}

pid_t ForkChild() {
  std::call_once(gSetUp, SetUp);
  const pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);  // the test program died before the signal was armed
    return 0;
  }
  if (pid > 0) {
    setpgid(pid, pid);  // also from this side, so that no kill misses the group
    Remember(pid);
  }
  return pid;
}

pid_t SpawnProgram(const std::vector<std::string>& args, const std::string& outputFile, const char* cwd) {
  if (args.empty()) return -1;
  const pid_t pid = ForkChild();
  if (pid == 0) {
    int fd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    if (cwd != nullptr && chdir(cwd) != 0) _exit(126);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

void ForgetChild(pid_t pid) {
  for (std::atomic<pid_t>& g : gGroups) {
    pid_t expected = pid;
    if (g.compare_exchange_strong(expected, 0)) return;
  }
}

void TrackProgramDir(const std::string& dir) {
  std::string d = dir;
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  std::lock_guard<std::mutex> lock(gDirsMutex);
  Dirs().push_back(d);
}

void EndChildren() {
  KillGroups();
  std::vector<std::string> dirs;
  {
    std::lock_guard<std::mutex> lock(gDirsMutex);
    dirs = Dirs();
  }
  const pid_t self = getpid();
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return;
  std::vector<pid_t> ended;
  while (dirent* e = readdir(proc)) {
    char* end = nullptr;
    long pid = strtol(e->d_name, &end, 10);
    if (end == e->d_name || *end != '\0' || pid <= 0 || pid == self) continue;
    if (ParentOfSafe(e->d_name) == self || ProgramIn(static_cast<pid_t>(pid), dirs)) {
      kill(static_cast<pid_t>(pid), SIGKILL);
      ended.push_back(static_cast<pid_t>(pid));
    }
  }
  closedir(proc);
  for (pid_t pid : ended) waitpid(pid, nullptr, 0);
}
