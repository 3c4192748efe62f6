// Bounded waits on the SMTP socket. Every wait ends at its deadline or within
// 100 ms of a stop request, so stopping the client thread never hangs.
#pragma once
#include <csignal>
#include <cstdint>

// Asks every wait of the client to end (the thread is being stopped).
void SmtpRequestStop(bool stop);
bool SmtpStopRequested();

// Waits until fd reports one of events (POLLIN / POLLOUT) or deadlineMs
// (ClockMilliseconds) passes. Returns the reported events (> 0; may include
// POLLERR / POLLHUP), 0 on time-out or stop, -1 when poll fails.
int WaitSocket(int fd, short events, int64_t deadlineMs);

// Milliseconds from now until deadlineMs, 0 when passed.
int64_t MsLeft(int64_t deadlineMs);

// Blocks SIGPIPE in the calling thread while a TLS write is under way (the TLS
// library writes with plain write(2)); a SIGPIPE raised meanwhile is consumed
// before the old mask returns, so a closed peer is an error, never a signal.
class SigpipeGuard {
 public:
  SigpipeGuard();
  ~SigpipeGuard();
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;

 private:
  bool wasPending_;
  bool restore_;
  sigset_t oldMask_;
};
