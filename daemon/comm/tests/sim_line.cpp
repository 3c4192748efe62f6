/*
 * Runs the UPS simulator as a child process for as long as the object lives. The constructor
 * starts it with its standard output on a pipe and waits there for the line "ready", which decides
 * ok(). Afterwards the two sides meet in files alone: Mode writes commands to the control FIFO and
 * Record reads back what the simulator noted. The destructor ends the child and collects it.
 */
#include "sim_line.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#ifndef UPSSIM_PATH
#error "UPSSIM_PATH names the simulator program"
#endif

namespace {

constexpr int kReadyWaitMs = 5000;

// Text is gathered across reads, because "ready" may arrive in pieces. The time limit starts anew
// with each piece; end of file means that the child is gone.
bool WaitForReady(int fd) {
  std::string got;
  while (got.find("ready\n") == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, kReadyWaitMs) <= 0) return false;
    char buf[64];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    got.append(buf, static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

SimLine::SimLine(const std::string& dir, const std::vector<std::string>& devices)
    : link_(dir + "ttyUPS"), control_(dir + "upssim.ctl"), record_(dir + "upssim.rec") {
  int out[2];
  if (pipe(out) != 0) return;
  std::vector<std::string> args = {UPSSIM_PATH, "--link", link_, "--control", control_, "--record", record_};
  args.insert(args.end(), devices.begin(), devices.end());
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached when execv fails. _exit skips the parent's exit handlers and buffered output, of
    // which the child holds copies.
    _exit(127);
  }
  // The parent's write end must be closed before the wait, or the pipe would show no end of file
  // if the child died.
  close(out[1]);
  ok_ = pid_ > 0 && WaitForReady(out[0]);
  close(out[0]);
}

SimLine::~SimLine() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  // Collects the child, which would otherwise stay as a zombie.
  waitpid(pid_, &status, 0);
}

bool SimLine::Mode(unsigned addr, const char* mode) {
  // With O_NONBLOCK, opening a FIFO that nobody reads fails at once instead of hanging the test.
  int fd = open(control_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  std::string line = std::to_string(addr) + " " + mode + "\n";
  bool ok = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  close(fd);
  usleep(20000);  // let the simulator read it before the next request
  return ok;
}

std::vector<std::string> SimLine::Record() const {
  std::vector<std::string> lines;
  std::ifstream in(record_);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
