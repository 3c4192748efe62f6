// The scheduler running its entries in a daemon in the test process: the real
// segment, the real UPS command senders and shutdown procedure, a fast clock,
// and a recording command mailbox in place of the serial line.
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include "bounded_text.h"
#include "clock.h"
#include "events_fixture.h"
#include "lang.h"
#include "sched/scheduler.h"

namespace {

using Frame = std::vector<uint8_t>;

int64_t Utc(int y, int mo, int d, int h, int mi, int s = 0) {
  struct tm t {};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  t.tm_sec = s;
  return static_cast<int64_t>(timegm(&t));
}

class SchedulerRun : public EventsFixture {
 protected:
  void SetUp() override {
    EventsFixture::SetUp();
    UpsConfig& a = Device(0, "UPS-A", "PLOXA 10kVA-01");
    a.Address = 1;
    a.UPSShutdown = 1;
    a.UPSShutdownDelay = 120;
    Device(1, "UPS-B", "VARKO 6kVA-0021").Address = 2;
    Start();
    for (ScheduleEntry& e : INI.Schedules) e = ScheduleEntry{};
  }
  void Entry(int n, int64_t time, uint8_t action, uint8_t recurrence, uint16_t device) {
    ScheduleEntry& e = INI.Schedules[n];
    e.Time = time;
    e.Action = action;
    e.Recurrence = recurrence;
    e.UpsIndex = device;
  }
  std::string Text(int a, int b) const { return std::string(LangText(a)) + LangText(b); }
};

TEST_F(SchedulerRun, TwoEntriesInOneMinuteSendTheirFrames) {
  Entry(0, Utc(2024, 1, 1, 12, 0), kScheduleCommand4, kDaily, 0);  // PLOXA: A 0x04
  Entry(1, Utc(2024, 1, 1, 12, 0), kScheduleCommand3, kDaily, 1);  // VARKO: "TG"
  int64_t minute = Utc(2024, 2, 29, 12, 0);
  EXPECT_EQ(Scheduler(minute + 10), 0);
  ASSERT_EQ(Peer.frames.size(), 2u);
  EXPECT_EQ(Peer.frames[0], (Frame{0xB1, 0x04, 0x00, 0x00, 0xB5}));
  // Byte sum after STX: 0x013E as four nibble characters.
  EXPECT_EQ(Peer.frames[1], (Frame{0x02, 0x20, 0x23, 'T', 'G', '0', '0', '0', '1', '3', '>', 0x03}));
  // Each command its own line with the schedule as its source, then the entry's.
  EXPECT_EQ(LogTexts(), (std::vector<std::string>{"UPS command sent: battery test - from the schedule", Text(101, 106),
                                                  "UPS command sent: command 3 - from the schedule", Text(101, 105)}));
  // The later tests of the same minute find them done; the next minute is not theirs.
  Scheduler(minute + 20);
  Scheduler(minute + 60);
  EXPECT_EQ(Peer.frames.size(), 2u);
  // The next day they run again.
  Scheduler(minute + 86400);
  EXPECT_EQ(Peer.frames.size(), 4u);
}

TEST_F(SchedulerRun, MissedEntriesAreNotCaughtUp) {
  Entry(0, Utc(2024, 3, 1, 11, 0), kScheduleCommand4, kOnce, 0);
  // The daemon was stopped at 11:00; it runs again from 11:05.
  for (int64_t t = Utc(2024, 3, 1, 11, 5); t < Utc(2024, 3, 1, 11, 10); t += 10) Scheduler(t);
  EXPECT_TRUE(Peer.frames.empty());
  EXPECT_TRUE(LogTexts().empty());
}

TEST_F(SchedulerRun, AnUnconfiguredDeviceHoldsUpItsMinute) {
  Entry(0, Utc(2024, 1, 1, 8, 0), kScheduleCommand4, kDaily, 7);  // no device 7
  Entry(1, Utc(2024, 1, 1, 8, 0), kScheduleCommand4, kDaily, 0);
  Entry(2, Utc(2024, 1, 1, 8, 0), kScheduleCommand4, kDaily, 300);  // out of range
  int64_t minute = Utc(2024, 4, 2, 8, 0);
  for (int s = 0; s < 60; s += 10) EXPECT_EQ(Scheduler(minute + s), 1);
  EXPECT_TRUE(Peer.frames.empty());
  INI.Schedules[0].Action = 0;
  EXPECT_EQ(Scheduler(minute + 50), 1);  // entry 1 runs, entry 2 is refused
  EXPECT_EQ(Peer.frames.size(), 1u);
}

TEST_F(SchedulerRun, UpsOffWithRestartAlwaysShutsTheComputerDown) {
  Script("ups_shut.scr", "echo done >> \"$(dirname \"$0\")/shut.marker\"");
  Entry(0, Utc(2024, 1, 1, 22, 0), kScheduleUpsOffAndShutdown, kDaily, 0);
  // A switch-on entry of the same device: the search for it must not turn the
  // entry's own action into "switch-on" and skip the computer's shutdown.
  Entry(1, Utc(2024, 1, 1, 6, 30), kScheduleSwitchOn, kDaily, 0);
  Scheduler(Utc(2024, 12, 31, 22, 0));
  // Restart in 8 h 30 min = 510 minutes, then UPS off after its 120 s with restart.
  ASSERT_GE(Peer.frames.size(), 2u);
  EXPECT_EQ(Peer.frames[0], (Frame{0xB1, 0x02, 0xFE, 0x01, 0xB2}));
  EXPECT_EQ(Peer.frames[1], (Frame{0xB1, 0x01, 0x78, 0x00, 0x2A}));
  EXPECT_EQ(Lines("shut.marker"), (std::vector<std::string>{"done"}));
  std::vector<std::string> log = LogTexts();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "UPS off command sent - delay: 120 s, the UPS switches on again when the mains return, restart after 510 min - from the schedule");
  EXPECT_EQ(log[1], Text(101, 102));

  // Without a shutdown script that can run, the computer would not go down:
  // the UPS is not switched off, and the log says so.
  unlink(dir.file("ups_shut.scr").c_str());
  dir.Write("event.log", "");
  Scheduler(Utc(2025, 1, 1, 22, 0));
  EXPECT_EQ(Peer.frames.size(), 2u);
  log = LogTexts();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "UPS off not sent: the shutdown script cannot be started");
  EXPECT_EQ(log[1], Text(101, 102));
}

TEST_F(SchedulerRun, TickOnlyOnTenSecondMarks) {
  Entry(0, Utc(2024, 1, 1, 9, 15), kScheduleCommand4, kDaily, 0);
  Now = Utc(2024, 6, 1, 9, 15, 7);
  SchedulerTick();
  EXPECT_TRUE(Peer.frames.empty());
  Now = Utc(2024, 6, 1, 9, 15, 30);
  SchedulerTick();
  EXPECT_EQ(Peer.frames.size(), 1u);
}

}  // namespace
