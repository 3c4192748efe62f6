// Sleeps that end as soon as there is something to do. A thread sleeps on its
// own wake-up (rung by whoever hands it work: an answer, a committed status, a
// request) and on the process's stop, so that no thread needs to look every
// fraction of a second whether something happened, and every wait gives way
// when the program is asked to end.
#pragma once
#include <atomic>

struct WakeUp {
  std::atomic<int> fd{-1};      // eventfd, made on first use
  std::atomic<bool> rung{false};
};

// Rings a wake-up: the thread sleeping on it (or the next one to sleep on it)
// returns at once. Safe in a signal handler once the wake-up was made.
void Ring(WakeUp& w);
// Makes the wake-up's descriptor now (before a signal handler may ring it).
void PrepareWakeUp(WakeUp& w);
// Consumes a ring; true when there was one.
bool TakeRing(WakeUp& w);

// The wake-up the calling thread sleeps on in Pause (nullptr: none of its
// own), and the stop flag of its own that ends it early (a worker being
// stopped); both are per thread.
void SetThreadWakeUp(WakeUp* w, const std::atomic<bool>* ownStop);
WakeUp* ThreadWakeUp();

// The process is ending: every sleep of every thread returns at once from now
// on. Safe in a signal handler.
void RequestStop();
// The process or the calling thread was asked to stop.
bool StopRequested();

// Sleeps up to ms milliseconds, less when the thread's wake-up rings or a stop
// is requested. True when it slept its time out. With the clock's test hooks in
// place it sleeps through them (unless a stop or ring is already there).
bool Pause(unsigned ms);

// A wait that stands for time (a pause of the shutdown procedure, a step of a
// wait for the UPS port): sleeps the whole ms; a ring of the thread's wake-up
// is kept for whoever looks next and does not end it; only a stop does. True
// when it slept its time out. With the clock's test hooks in place it sleeps
// through them.
bool PauseFor(unsigned ms);

// The longest a thread sleeps when nothing at all is due: waits are capped so
// that a clock set back or a missed ring costs at most this much.
constexpr unsigned kLongestPauseMs = 3600 * 1000u;

// Waits for one of fds (POLLIN) or the thread's wake-up or the stop, up to ms
// milliseconds (-1: kLongestPauseMs). Fills revents of the fds; returns the
// number of fds with events (0 on time-out, wake-up or stop).
struct pollfd;
int PollWithWakeUp(struct pollfd* fds, int n, int ms);

// Waits for input on up to kMostReadyFds descriptors, the thread's wake-up or
// the stop, up to ms milliseconds (-1: kLongestPauseMs), through one epoll set
// kept from wait to wait: a wait costs a look at what became ready, not a
// registration on every descriptor. generation names the open descriptors: a
// new one (even under an old number) is registered afresh. Edge-triggered
// (edge true), a wait ends only for bytes that come after it began, so the
// caller reads a descriptor until it has nothing left before waiting again. A
// terminal asked whether it holds input first waits for the kernel to finish
// handing over bytes still on their way (a sleep of its own at nearly every
// answer); an edge wait asks only when bytes came. Returns the number of fds
// with events, filling revents[i] (POLLIN, POLLHUP, POLLERR) for fds[i]; 0 on
// time-out, wake-up or stop. Without an epoll set (out of descriptors) it
// waits through poll instead.
constexpr int kMostReadyFds = 2;
struct ReadyWait {
  int epoll = -1;
  int fds[kMostReadyFds] = {-1, -1};
  int count = 0;
  bool edge = false;
  unsigned generation = 0;
  int wakeFd = -1;
};
int WaitReady(ReadyWait& w, const int* fds, int n, bool edge, unsigned generation, int ms, short* revents);
void EndReadyWait(ReadyWait& w);

// The main loop's wake-up: rung when a device's status was committed, so that
// its events are judged at once rather than at the next turn.
extern WakeUp MainWake;
void NotifyStatusCommitted();
// True once after each NotifyStatusCommitted.
bool TakeStatusCommitted();
