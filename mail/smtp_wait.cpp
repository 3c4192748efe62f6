/*
 * Waits on a socket in short slices, so that a deadline or the shared stop flag can end the wait,
 * and keeps SIGPIPE from the calling thread for the life of a guard. The flag stays set until
 * SmtpRequestStop(false), and until then each wait returns 0 at once.
 */
#include "mail/smtp_wait.h"

#include <poll.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>

#include "clock.h"

namespace {
std::atomic<bool> gStop{false};
constexpr int64_t kSliceMs = 100;
}  // namespace

void SmtpRequestStop(bool stop) { gStop.store(stop); }
bool SmtpStopRequested() { return gStop.load(); }

int64_t MsLeft(int64_t deadlineMs) {
  int64_t left = deadlineMs - ClockMilliseconds();
  return left > 0 ? left : 0;
}

int WaitSocket(int fd, short events, int64_t deadlineMs) {
  for (;;) {
    if (gStop.load()) return 0;
    int64_t left = MsLeft(deadlineMs);
    if (left <= 0) return 0;
    pollfd p{fd, events, 0};
    // With 250 ms left the polls last at most 100, 100 and 50 ms; the time left is computed anew
    // after each, also after EINTR.
    int r = poll(&p, 1, static_cast<int>(left < kSliceMs ? left : kSliceMs));
    if (r > 0) return p.revents != 0 ? p.revents : events;
    if (r < 0 && errno != EINTR) return -1;
  }
}

SigpipeGuard::SigpipeGuard() : wasPending_(false), restore_(false) {
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  wasPending_ = sigismember(&pending, SIGPIPE) == 1;
  sigset_t block;
  sigemptyset(&block);
  sigaddset(&block, SIGPIPE);
  sigemptyset(&oldMask_);
  restore_ = pthread_sigmask(SIG_BLOCK, &block, &oldMask_) == 0;
}

SigpipeGuard::~SigpipeGuard() {
  // A SIGPIPE pending before the guard is not its own and stays pending.
  if (!wasPending_) {
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    if (sigismember(&pending, SIGPIPE) == 1) {
      sigset_t only;
      sigemptyset(&only);
      sigaddset(&only, SIGPIPE);
      timespec zero{0, 0};
      while (sigtimedwait(&only, nullptr, &zero) < 0 && errno == EINTR) {
      }
    }
  }
  if (restore_) pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
}
