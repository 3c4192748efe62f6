/*
 * Runs the GSM modem simulator as a child process and talks to it through files. The constructor
 * waits on a pipe for the child to say "ready"; after that Control writes command lines to its
 * FIFO, and Records reads back what it has written to the record file. The destructor ends and
 * reaps the child.
 */
#include "sim_peer.h"

#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

GsmSimPeer::GsmSimPeer(const std::string& dir, const std::vector<std::string>& extra)
    : link_(dir + "modem"), record_(dir + "modem.rec"), control_(dir + "modem.ctl") {
  int out[2];
  if (pipe(out) != 0) return;
  pid_ = ForkChild();
  if (pid_ == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    std::vector<std::string> args = {GSMSIM_BIN, "--link", link_, "--record", record_, "--control", control_};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(GSMSIM_BIN, argv.data());
    _exit(127);
  }
  // With the parent's write end closed, a child that dies early (a failed exec, say) shows as end
  // of file, and the loop stops without using up its 5 s.
  close(out[1]);
  std::string said;
  for (int waited = 0; pid_ > 0 && waited < 5000 && said.find("ready") == std::string::npos; waited += 50) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 50) > 0) {
      char buf[64];
      ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      said.append(buf, static_cast<size_t>(n));
    }
  }
  close(out[0]);
  started_ = said.find("ready") != std::string::npos;
}

GsmSimPeer::~GsmSimPeer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // 100 rounds of 20 ms give the simulator about 2 s to end by itself before SIGKILL.
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

void GsmSimPeer::Control(const std::string& line) const {
  // With O_NONBLOCK the open fails at once when nobody reads the FIFO, instead of hanging the
  // test.
  int fd = open(control_.c_str(), O_WRONLY | O_NONBLOCK);
  if (fd < 0) return;
  std::string l = line + "\n";
  ssize_t w = write(fd, l.data(), l.size());
  (void)w;
  close(fd);
  // The simulator reads its FIFO within its 200 ms poll.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

std::vector<std::vector<std::string>> GsmSimPeer::Records(const std::string& kind) const {
  std::vector<std::vector<std::string>> out;
  std::ifstream in(record_);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream ss(line);
    std::string f;
    while (std::getline(ss, f, '\t')) fields.push_back(f);
    // The kind itself is dropped: fields A, 1, 2 asked for as A come back as 1, 2.
    if (!fields.empty() && fields[0] == kind) out.emplace_back(fields.begin() + 1, fields.end());
  }
  return out;
}

bool GsmSimPeer::WaitRecords(const std::string& kind, size_t n, int ms) const {
  for (int waited = 0; waited <= ms; waited += 20) {
    // The file is read from its start each time, so n is the total so far, not the number of new
    // records.
    if (Records(kind).size() >= n) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}
