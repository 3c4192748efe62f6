// The waits that end for input, a ring or the stop, through one epoll set kept
// from wait to wait.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

#include "clock.h"
#include "wake.h"

namespace {

struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe(fds), 0); }
  ~Pipe() { CloseBoth(); }
  void CloseBoth() {
    for (int& f : fds) {
      if (f >= 0) close(f);
      f = -1;
    }
  }
  int in() const { return fds[0]; }
  void Put(const char* text) const { ASSERT_GT(write(fds[1], text, strlen(text)), 0); }
};

// The waiting thread's own wake-up, as a worker has one.
struct OwnWakeUp {
  WakeUp wake;
  OwnWakeUp() { SetThreadWakeUp(&wake, nullptr); }
  ~OwnWakeUp() {
    TakeRing(wake);
    SetThreadWakeUp(nullptr, nullptr);
  }
};

int WaitOn(ReadyWait& w, int fd, bool edge, unsigned generation, int ms, short* revents) {
  return WaitReady(w, &fd, 1, edge, generation, ms, revents);
}

TEST(ReadyWait, EdgeWaitEndsForNewBytesOnly) {
  OwnWakeUp own;
  Pipe p;
  ReadyWait w;
  short ev = 0;
  p.Put("abc");
  EXPECT_EQ(WaitOn(w, p.in(), true, 1, 1000, &ev), 1);
  EXPECT_NE(ev & POLLIN, 0);
  char buf[16];
  ASSERT_EQ(read(p.in(), buf, sizeof buf), 3);
  // All taken: the next wait sleeps its time out instead of ending at once.
  EXPECT_EQ(WaitOn(w, p.in(), true, 1, 50, &ev), 0);
  p.Put("d");
  EXPECT_EQ(WaitOn(w, p.in(), true, 1, 1000, &ev), 1);
  EndReadyWait(w);
}

TEST(ReadyWait, LevelWaitReportsWhatIsStillUnread) {
  OwnWakeUp own;
  Pipe a, b;
  ReadyWait w;
  const int fds[2] = {a.in(), b.in()};
  short ev[2] = {0, 0};
  b.Put("x");
  EXPECT_EQ(WaitReady(w, fds, 2, false, 1, 1000, ev), 1);
  EXPECT_EQ(ev[0], 0);
  EXPECT_NE(ev[1] & POLLIN, 0);
  // Left unread: reported again, as a network socket that had more than one
  // step's worth of datagrams.
  EXPECT_EQ(WaitReady(w, fds, 2, false, 1, 1000, ev), 1);
  EXPECT_NE(ev[1] & POLLIN, 0);
  EndReadyWait(w);
}

// A port closed and opened again may get the old descriptor's number: the
// closed one left the epoll set, so the new one must be registered, or the
// reader would sleep through its bytes.
TEST(ReadyWait, NewDescriptorUnderAnOldNumberIsWaitedOn) {
  OwnWakeUp own;
  ReadyWait w;
  short ev = 0;
  auto first = std::make_unique<Pipe>();
  const int number = first->in();
  EXPECT_EQ(WaitOn(w, number, true, 1, 10, &ev), 0);
  first.reset();
  Pipe second;
  ASSERT_EQ(second.in(), number);
  second.Put("z");
  EXPECT_EQ(WaitOn(w, second.in(), true, 2, 1000, &ev), 1);
  EXPECT_NE(ev & POLLIN, 0);
  EndReadyWait(w);
}

TEST(ReadyWait, RingEndsTheWaitAndCountsAsARing) {
  OwnWakeUp own;
  Pipe p;
  ReadyWait w;
  short ev = 0;
  std::thread ringer([&own] {
    usleep(50 * 1000);
    Ring(own.wake);
  });
  EXPECT_EQ(WaitOn(w, p.in(), true, 1, 10000, &ev), 0);
  ringer.join();
  EXPECT_TRUE(TakeRing(own.wake));
  // A ring already there: no sleep at all.
  Ring(own.wake);
  EXPECT_EQ(WaitOn(w, p.in(), true, 1, 10000, &ev), 0);
  EndReadyWait(w);
}

// A wait that stands for time: a ring (a status committed meanwhile) neither
// ends it nor is lost; only a stop does, also a ring already there when it
// began. The wait's length is only bounded from below here.
TEST(PauseFor, RingsDoNotEndItAndStayPending) {
  OwnWakeUp own;
  Ring(own.wake);
  std::thread ringer([&own] {
    usleep(30 * 1000);
    Ring(own.wake);
  });
  const int64_t start = ClockMilliseconds();
  EXPECT_TRUE(PauseFor(300));
  EXPECT_GE(ClockMilliseconds() - start, 300);
  ringer.join();
  EXPECT_TRUE(TakeRing(own.wake));
  EXPECT_FALSE(TakeRing(own.wake));
}

TEST(PauseFor, TheThreadsStopEndsIt) {
  WakeUp wake;
  std::atomic<bool> stop{false};
  SetThreadWakeUp(&wake, &stop);
  std::thread stopper([&] {
    usleep(50 * 1000);
    stop.store(true);
    Ring(wake);
  });
  EXPECT_FALSE(PauseFor(600 * 1000));
  stopper.join();
  SetThreadWakeUp(nullptr, nullptr);
}

}  // namespace
