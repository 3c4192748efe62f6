#include "wake.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "clock.h"

namespace {

// Made once and never read: once rung it stays readable, so every later wait
// of every thread ends at once.
WakeUp gStop;
std::atomic<bool> gStopRequested{false};

thread_local WakeUp* tWakeUp = nullptr;
thread_local const std::atomic<bool>* tOwnStop = nullptr;

int FdOf(WakeUp& w) {
  int fd = w.fd.load();
  if (fd >= 0) return fd;
  int made = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (made < 0) return -1;
  int expected = -1;
  if (!w.fd.compare_exchange_strong(expected, made)) {
    close(made);
    return expected;
  }
  return made;
}

void Drain(int fd) {
  uint64_t v;
  while (read(fd, &v, sizeof v) > 0) {
  }
}

std::atomic<bool> gStatusCommitted{false};

int WaitTimeout(int ms) {
  return ms < 0 || ms > static_cast<int>(kLongestPauseMs) ? static_cast<int>(kLongestPauseMs) : ms;
}

// The thread's wake-up fired while it waited: a ring whose flag was taken
// before its count arrived counts as a ring all the same.
void TakeWakeReport(int wakeFd) {
  Drain(wakeFd);
  tWakeUp->rung.store(true);
}

}  // namespace

WakeUp MainWake;

void NotifyStatusCommitted() {
  gStatusCommitted.store(true);
  Ring(MainWake);
}

bool TakeStatusCommitted() { return gStatusCommitted.exchange(false); }

void PrepareWakeUp(WakeUp& w) { FdOf(w); }

void Ring(WakeUp& w) {
  w.rung.store(true);
  int fd = w.fd.load();
  if (fd < 0) return;
  uint64_t one = 1;
  ssize_t r = write(fd, &one, sizeof one);
  (void)r;  // a full counter is rung already
}

bool TakeRing(WakeUp& w) {
  bool was = w.rung.exchange(false);
  int fd = w.fd.load();
  // A ring's count is read only when there was a ring: an idle turn costs no call.
  if (was && fd >= 0) Drain(fd);
  return was;
}

void SetThreadWakeUp(WakeUp* w, const std::atomic<bool>* ownStop) {
  if (w != nullptr) FdOf(*w);
  FdOf(gStop);
  tWakeUp = w;
  tOwnStop = ownStop;
}

WakeUp* ThreadWakeUp() { return tWakeUp; }

void RequestStop() {
  gStopRequested.store(true);
  int fd = gStop.fd.load();
  if (fd < 0) return;
  uint64_t one = 1;
  ssize_t r = write(fd, &one, sizeof one);
  (void)r;
}

bool StopRequested() { return gStopRequested.load() || (tOwnStop != nullptr && tOwnStop->load()); }

int PollWithWakeUp(pollfd* fds, int n, int ms) {
  if (StopRequested()) return 0;
  if (tWakeUp != nullptr && tWakeUp->rung.load()) return 0;
  constexpr int kMaxFds = 8;
  pollfd all[kMaxFds + 2];
  int count = 0;
  for (int i = 0; i < n && i < kMaxFds; ++i) {
    fds[i].revents = 0;
    all[count++] = fds[i];
  }
  const int own = count;
  int stopFd = FdOf(gStop);
  if (stopFd >= 0) all[count++] = pollfd{stopFd, POLLIN, 0};
  int wakeFd = tWakeUp != nullptr ? FdOf(*tWakeUp) : -1;
  if (wakeFd >= 0) all[count++] = pollfd{wakeFd, POLLIN, 0};
  const int timeout = WaitTimeout(ms);
  int r;
  do {
    r = poll(all, static_cast<nfds_t>(count), timeout);
  } while (r < 0 && errno == EINTR && !StopRequested());
  if (r <= 0) return 0;
  if (wakeFd >= 0 && (all[count - 1].revents & POLLIN) != 0) TakeWakeReport(wakeFd);
  int ready = 0;
  for (int i = 0; i < own; ++i) {
    fds[i].revents = all[i].revents;
    if (all[i].revents != 0) ++ready;
  }
  return ready;
}

void EndReadyWait(ReadyWait& w) {
  if (w.epoll >= 0) close(w.epoll);
  w = ReadyWait{};
}

namespace {

bool AddToEpoll(int epoll, int fd, uint32_t events) {
  epoll_event e{};
  e.events = events;
  e.data.fd = fd;
  return epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &e) == 0;
}

bool SameSet(const ReadyWait& w, const int* fds, int n, bool edge, unsigned generation, int wakeFd) {
  if (w.epoll < 0 || w.count != n || w.edge != edge || w.generation != generation || w.wakeFd != wakeFd) return false;
  for (int i = 0; i < n; ++i)
    if (w.fds[i] != fds[i]) return false;
  return true;
}

// A fresh epoll set: the stop and the thread's wake-up are levels (they stay
// readable until taken).
bool MakeReadyWait(ReadyWait& w, const int* fds, int n, bool edge, unsigned generation, int wakeFd) {
  EndReadyWait(w);
  int epoll = epoll_create1(EPOLL_CLOEXEC);
  if (epoll < 0) return false;
  bool added = true;
  for (int i = 0; i < n; ++i) added = added && AddToEpoll(epoll, fds[i], EPOLLIN | (edge ? EPOLLET : 0u));
  const int stopFd = FdOf(gStop);
  if (stopFd >= 0) added = added && AddToEpoll(epoll, stopFd, EPOLLIN);
  if (wakeFd >= 0) added = added && AddToEpoll(epoll, wakeFd, EPOLLIN);
  if (!added) {
    close(epoll);
    return false;
  }
  w.epoll = epoll;
  for (int i = 0; i < n; ++i) w.fds[i] = fds[i];
  w.count = n;
  w.edge = edge;
  w.generation = generation;
  w.wakeFd = wakeFd;
  return true;
}

// No epoll set to be had (out of descriptors): the same wait through poll,
// level-triggered, which a caller that reads until drained takes alike.
int PollFallback(const int* fds, int n, int ms, short* revents) {
  pollfd p[kMostReadyFds];
  for (int i = 0; i < n; ++i) p[i] = pollfd{fds[i], POLLIN, 0};
  const int ready = PollWithWakeUp(p, n, ms);
  for (int i = 0; i < n; ++i) revents[i] = p[i].revents;
  return ready;
}

}  // namespace

int WaitReady(ReadyWait& w, const int* fds, int n, bool edge, unsigned generation, int ms, short* revents) {
  if (n < 0) n = 0;
  if (n > kMostReadyFds) n = kMostReadyFds;  // the rest are not waited on
  for (int i = 0; i < n; ++i) revents[i] = 0;
  if (StopRequested()) return 0;
  if (tWakeUp != nullptr && tWakeUp->rung.load()) return 0;
  const int wakeFd = tWakeUp != nullptr ? FdOf(*tWakeUp) : -1;
  if (!SameSet(w, fds, n, edge, generation, wakeFd) && !MakeReadyWait(w, fds, n, edge, generation, wakeFd))
    return PollFallback(fds, n, ms, revents);
  epoll_event got[kMostReadyFds + 2];
  int r;
  do {
    r = epoll_wait(w.epoll, got, kMostReadyFds + 2, WaitTimeout(ms));
  } while (r < 0 && errno == EINTR && !StopRequested());
  int ready = 0;
  for (int k = 0; k < r; ++k) {
    const int fd = got[k].data.fd;
    if (fd == wakeFd) {
      TakeWakeReport(wakeFd);
      continue;
    }
    for (int i = 0; i < n; ++i) {
      if (fds[i] != fd) continue;
      revents[i] = static_cast<short>(got[k].events & (EPOLLIN | EPOLLHUP | EPOLLERR));
      ++ready;
    }
  }
  return ready;
}

bool Pause(unsigned ms) {
  if (StopRequested()) return false;
  if (tWakeUp != nullptr && tWakeUp->rung.load()) return false;
  // The main loop's long waits (the shutdown procedure's) keep its heartbeat
  // once a second, so the daemon is not taken for stopped meanwhile.
  const bool beat = tWakeUp == &MainWake && LongWaitHook != nullptr;
  const int64_t slice = beat ? 1000 : static_cast<int64_t>(ms);
  if (SleepHooked()) {
    for (unsigned left = ms; left > 0;) {
      const unsigned step = left < slice ? left : static_cast<unsigned>(slice);
      SleepMs(step);
      left -= step;
      if (beat) LongWaitHook();
    }
    return true;
  }
  const int64_t until = ClockMilliseconds() + ms;
  for (;;) {
    const int64_t left = until - ClockMilliseconds();
    if (left <= 0) return true;
    PollWithWakeUp(nullptr, 0, static_cast<int>(left < slice ? left : slice));
    if (beat) LongWaitHook();
    if (StopRequested() || (tWakeUp != nullptr && tWakeUp->rung.load())) return false;
  }
}

bool PauseFor(unsigned ms) {
  if (StopRequested()) return false;
  // The main loop's long pauses (the shutdown procedure's) keep its heartbeat
  // once a second, so the daemon is not taken for stopped meanwhile.
  const bool beat = tWakeUp == &MainWake && LongWaitHook != nullptr;
  const int64_t slice = beat ? 1000 : static_cast<int64_t>(ms);
  if (SleepHooked()) {
    for (unsigned left = ms; left > 0 && !StopRequested();) {
      const unsigned step = left < slice ? left : static_cast<unsigned>(slice);
      SleepMs(step);
      left -= step;
      if (beat) LongWaitHook();
    }
    return !StopRequested();
  }
  const int stopFd = FdOf(gStop);
  // The wake-up is watched only so that a worker asked to stop (its own stop
  // flag, rung through it) ends at once; any other ring stays pending.
  const int wakeFd = tWakeUp != nullptr ? FdOf(*tWakeUp) : -1;
  const int64_t until = ClockMilliseconds() + ms;
  for (;;) {
    const int64_t left = until - ClockMilliseconds();
    if (left <= 0) return true;
    pollfd p[2];
    int n = 0;
    if (stopFd >= 0) p[n++] = pollfd{stopFd, POLLIN, 0};
    if (wakeFd >= 0) p[n++] = pollfd{wakeFd, POLLIN, 0};
    const int r = poll(p, static_cast<nfds_t>(n), static_cast<int>(left < slice ? left : slice));
    if (StopRequested()) return false;
    if (r > 0 && wakeFd >= 0 && (p[n - 1].revents & POLLIN) != 0) TakeWakeReport(wakeFd);
    if (beat) LongWaitHook();
  }
}
