#include "child_process.h"

#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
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

void OnFatalSignal(int sig) {
  KillGroups();  // only async-signal-safe calls here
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

pid_t ParentOf(pid_t pid) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  FILE* f = fopen(path, "r");
  if (f == nullptr) return -1;
  char buf[512];
  size_t n = fread(buf, 1, sizeof buf - 1, f);
  fclose(f);
  buf[n] = '\0';
  // pid (comm) state ppid ...: the command may hold spaces and parentheses.
  const char* close = strrchr(buf, ')');
  int ppid = -1;
  if (close == nullptr || sscanf(close + 1, " %*c %d", &ppid) != 1) return -1;
  return ppid;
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

}  // namespace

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
    if (ParentOf(static_cast<pid_t>(pid)) == self || ProgramIn(static_cast<pid_t>(pid), dirs)) {
      kill(static_cast<pid_t>(pid), SIGKILL);
      ended.push_back(static_cast<pid_t>(pid));
    }
  }
  closedir(proc);
  for (pid_t pid : ended) waitpid(pid, nullptr, 0);
}
