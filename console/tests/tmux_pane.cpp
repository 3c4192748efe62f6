/*
 * Drives a program inside a detached tmux session, so that its screen can be read and keys sent to
 * it. Each operation goes through Run, which starts one tmux client on this object's own socket
 * and returns what it prints. Start must come first, as the other calls need its session. The
 * waiting methods read the screen again and again until a condition holds or time runs out.
 */
#include "tmux_pane.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

namespace {
std::atomic<int> gSessions{0};
constexpr int kPollMs = 40;
}  // namespace

TmuxPane::TmuxPane() {
  // Process id plus counter keep panes apart, both within one process and between processes
  // running at once.
  socket_ = "kvbrennet-" + std::to_string(getpid()) + "-" + std::to_string(gSessions++);
}

TmuxPane::~TmuxPane() {
  Run({"kill-server"});
  if (!socketPath_.empty()) unlink(socketPath_.c_str());
}

// Returns the client's standard output. Its errors and exit status are dropped, so a failed
// command usually just gives an empty string.
std::string TmuxPane::Run(const std::vector<std::string>& args) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    int null = open("/dev/null", 0);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 2);
    }
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv;
    std::string tmux = "tmux", l = "-L";
    argv.push_back(tmux.data());
    argv.push_back(l.data());
    argv.push_back(const_cast<char*>(socket_.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp("tmux", argv.data());
    // Reached only if tmux could not be started; _exit keeps the child from running the parent's
    // exit handlers.
    _exit(127);
  }
  // The parent must close its write end, or the read loop would never see end of file.
  close(fds[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  if (pid > 0) waitpid(pid, nullptr, 0);
  return out;
}

bool TmuxPane::Start(const std::string& command, int columns, int rows) {
  Run({"-f", "/dev/null", "new-session", "-d", "-x", std::to_string(columns), "-y",
       std::to_string(rows), command});
  // Asked while the server runs, because the destructor needs the path after killing it.
  socketPath_ = Run({"display-message", "-p", "#{socket_path}"});
  while (!socketPath_.empty() && socketPath_.back() == '\n') socketPath_.pop_back();
  return Run({"list-sessions"}).find(':') != std::string::npos;
}

void TmuxPane::Keys(const std::vector<std::string>& keys) {
  std::vector<std::string> args{"send-keys"};
  args.insert(args.end(), keys.begin(), keys.end());
  Run(args);
}

void TmuxPane::TypeLine(const std::string& text) {
  // With -l the text is typed literally, so a word such as "Up" is not taken for a key name.
  if (!text.empty()) Run({"send-keys", "-l", text});
  Run({"send-keys", "Enter"});
}

std::string TmuxPane::Screen() { return Run({"capture-pane", "-p"}); }

std::string TmuxPane::Query(const std::string& format) { return Run({"display-message", "-p", format}); }

// With -o a second call ends the recording instead of starting another.
void TmuxPane::Record(const std::string& path) { Run({"pipe-pane", "-o", "cat >> '" + path + "'"}); }

std::string TmuxPane::MarkerLine() {
  std::istringstream lines(Screen());
  std::string line;
  while (std::getline(lines, line))
    if (line.find("-->") != std::string::npos) return line;
  return "";
}

namespace {
// Tests the condition before the deadline, so it is checked at least once even with a timeout of
// 0.
template <typename F>
bool Poll(F cond, int timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (cond()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
  }
}
}  // namespace

bool TmuxPane::WaitText(const std::string& text, int timeoutMs) {
  return Poll([&] { return Screen().find(text) != std::string::npos; }, timeoutMs);
}

bool TmuxPane::WaitScreen(const std::function<bool(const std::string&)>& cond, int timeoutMs) {
  return Poll([&] { return cond(Screen()); }, timeoutMs);
}

bool TmuxPane::WaitMarker(const std::string& text, int timeoutMs) {
  return Poll([&] { return MarkerLine().find(text) != std::string::npos; }, timeoutMs);
}

bool TmuxPane::MoveTo(const std::string& text, const std::string& key, int maxPresses) {
  // One look more than presses: with maxPresses 3 the marker is read four times, the last time
  // without a key after it.
  for (int i = 0; i <= maxPresses; ++i) {
    std::string line = MarkerLine();
    if (line.find(text) != std::string::npos) return true;
    if (i == maxPresses) break;
    Keys({key});
    // A press at the end of the list leaves the marker where it is. While the
    // marker moves it may be on no line for a moment.
    Poll([&] {
      std::string now = MarkerLine();
      return !now.empty() && now != line;
    }, 1000);
  }
  return false;
}
