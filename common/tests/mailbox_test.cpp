// The command mailbox between requesters and a polling engine, with a small
// engine of the test's own on another thread (the daemon's engine is exercised
// through the real daemon by the viewer's tests).
#include "shm/mailbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "clock.h"

namespace {

// Serves the mailbox as the polling engine does: grants a requested lock,
// takes a waiting request, answers with the request bytes inverted.
class Engine {
 public:
  explicit Engine(CommandMailbox& m) : m_(m), thread_([this] { Run(); }) {}
  ~Engine() {
    stop_ = true;
    thread_.join();
  }
  std::atomic<int> served{0};

 private:
  void Run() {
    while (!stop_) {
      uint8_t lock = MailboxLoadLock(m_);
      if (lock != kMailboxLockFree && lock != kMailboxLockGranted) MailboxStoreLock(m_, kMailboxLockGranted);
      if (MailboxLoadStatus(m_) == kMailboxWaiting) {
        MailboxStoreStatus(m_, kMailboxSent);
        size_t n = m_.RequestLength;
        for (size_t i = 0; i < n; ++i) m_.Answer[i] = static_cast<uint8_t>(~m_.Request[i]);
        m_.AnswerLength = static_cast<uint16_t>(n);
        ++served;
        MailboxStoreStatus(m_, kMailboxAnswered);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  CommandMailbox& m_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void FastStep() { std::this_thread::sleep_for(std::chrono::microseconds(100)); }

TEST(Mailbox, SubmitIsServedAndFreesTheLock) {
  CommandMailbox m{};
  Engine engine(m);
  const uint8_t a[] = {0xB1, 0x06, 0x01, 0x00, 0xB8};
  const uint8_t b[] = {0xB1, 0x02, 0x05, 0x00, 0xB8};
  MailboxFrame frames[] = {{3, 14, 3002, a, sizeof a}, {3, 14, 3002, b, sizeof b}};
  EXPECT_EQ(MailboxSubmit(m, frames, 2, FastStep), kMailboxAnswered);
  EXPECT_EQ(engine.served.load(), 2);
  EXPECT_EQ(m.Device, 3);
  EXPECT_EQ(m.DeviceType, 14);
  EXPECT_EQ(m.Command, 3002);
  EXPECT_EQ(m.RequestLength, 5);
  EXPECT_EQ(0, memcmp(m.Request, b, sizeof b));
  EXPECT_EQ(m.Answer[1], 0xFD);
  EXPECT_EQ(MailboxLoadLock(m), kMailboxLockFree);
}

// Requesters on several threads: the lock keeps their exchanges apart, so each
// one reads the answer to its own request.
TEST(Mailbox, ConcurrentRequestersNeverShareAnExchange) {
  CommandMailbox m{};
  Engine engine(m);
  std::atomic<int> mixed{0};
  std::vector<std::thread> requesters;
  for (int t = 0; t < 4; ++t) {
    requesters.emplace_back([&, t] {
      for (int k = 0; k < 25; ++k) {
        uint8_t frame[3] = {static_cast<uint8_t>(t), static_cast<uint8_t>(k), 0x55};
        MailboxAcquire(m, FastStep);
        MailboxWrite(m, {static_cast<uint16_t>(t), 21, 3002, frame, sizeof frame});
        if (MailboxWaitDone(m, FastStep) != kMailboxAnswered || m.Answer[0] != static_cast<uint8_t>(~t) ||
            m.Answer[1] != static_cast<uint8_t>(~k))
          ++mixed;
        MailboxRelease(m);
      }
    });
  }
  for (std::thread& r : requesters) r.join();
  EXPECT_EQ(mixed.load(), 0);
  EXPECT_EQ(engine.served.load(), 100);
}

// A fake clock that the wait's own step advances by 250 ms.
std::atomic<int64_t> gFakeMs{1000000};
int64_t FakeSeconds() { return gFakeMs.load() / 1000; }
int64_t FakeMilliseconds() { return gFakeMs.load(); }
void FakeStep() { gFakeMs += 250; }

class MailboxClock : public ::testing::Test {
 protected:
  void SetUp() override { SetClockHooks(FakeSeconds, FakeMilliseconds, nullptr); }
  void TearDown() override { SetClockHooks(nullptr, nullptr, nullptr); }
};

TEST_F(MailboxClock, NobodyServingGivesTimeoutAfter14Seconds) {
  CommandMailbox m{};
  const uint8_t f[] = {0xB1, 0x04, 0x00, 0x00, 0xB5};
  int64_t start = gFakeMs.load();
  EXPECT_EQ(MailboxSubmit(m, nullptr, 0, FakeStep), kMailboxTimeout);  // no frame: lock taken and freed
  EXPECT_EQ(MailboxLoadLock(m), kMailboxLockFree);
  MailboxFrame frame{0, 14, 3002, f, sizeof f};
  EXPECT_EQ(MailboxSubmit(m, &frame, 1, FakeStep), kMailboxTimeout);
  int64_t waited = gFakeMs.load() - start;
  EXPECT_GT(waited, 14000);
  EXPECT_LE(waited, 14500);
  EXPECT_EQ(MailboxLoadStatus(m), kMailboxTimeout);
  EXPECT_EQ(MailboxLoadLock(m), kMailboxLockFree);
}

TEST_F(MailboxClock, LockOfADeadRequesterIsTakenOverAfter14Seconds) {
  CommandMailbox m{};
  MailboxStoreLock(m, kMailboxLockGranted);  // its holder is gone
  int64_t start = gFakeMs.load();
  MailboxAcquire(m, FakeStep);
  EXPECT_GT(gFakeMs.load() - start, 14000);
  EXPECT_EQ(MailboxLoadLock(m), kMailboxLockRequested);
  EXPECT_FALSE(MailboxTryLock(m));
  MailboxRelease(m);
  EXPECT_TRUE(MailboxTryLock(m));
}

TEST(Mailbox, RequestIsCutToItsField) {
  CommandMailbox m{};
  std::vector<uint8_t> big(400, 0xAA);
  MailboxStoreLock(m, kMailboxLockRequested);
  MailboxWrite(m, {1, 21, 3002, big.data(), big.size()});
  EXPECT_EQ(m.RequestLength, kMailboxBytes);
  EXPECT_EQ(m.Request[kMailboxBytes - 1], 0xAA);
  EXPECT_EQ(m.RequestLength, 270);
  EXPECT_EQ(MailboxLoadStatus(m), kMailboxWaiting);
}

}  // namespace
