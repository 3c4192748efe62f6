/*
 * Starts the daemon as a child process in a prepared program directory and polls, within a time
 * limit, for its exit or another condition. The directory's port must be set before the start, and
 * the pid handed back stays the caller's to reap, as RunDaemon does through WaitExit.
 */
#include "daemon_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <thread>

unsigned short PrepareDaemonDir(const TempProgramDir& dir, unsigned salt) {
  dir.CopySample();
  dir.CopyLanguage();
  unsigned short port = TestPort(salt);
  std::string ini = dir.Read("dravel.ini");
  // Without a line of exactly Port=33000 the text stays unchanged, yet the new port is still
  // returned.
  ini = std::regex_replace(ini, std::regex("\nPort=33000\n"), "\nPort=" + std::to_string(port) + "\n");
  dir.Write("dravel.ini", ini);
  return port;
}

pid_t StartDaemonProcess(const TempProgramDir& dir, const std::vector<std::string>& args) {
  // The daemon finds its directory from its own executable: it runs from there.
  std::string argv0 = dir.PlaceProgram(KORVANIX_BIN, "Korvanix");
  std::string out = dir.file("stdout.txt");
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(argv0.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv0.c_str(), argv.data());
    // Reached only when execv fails; _exit skips the exit handlers and stdio buffers inherited
    // from the parent.
    _exit(127);
  }
  return pid;
}

int WaitExit(pid_t pid, int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 20) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    // Death by SIGKILL gives 128 + 9 = 137, distinct from the -1 of a timeout.
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

int RunDaemon(const TempProgramDir& dir, const std::vector<std::string>& args, int timeoutMs) {
  return WaitExit(StartDaemonProcess(dir, args), timeoutMs);
}

bool WaitFor(const std::function<bool()>& cond, int timeoutMs) {
  // Only the sleeps count as waited: 100 ms means checks at 0, 50 and 100, plus cond's own time.
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}
