/*
 * Checks when schedule entries match, without carrying out any action. The fixture fixes the time
 * zone to one with summer time and holds a private configuration, which the first two tests pass
 * to ScheduleMatches. The last test fills the global INI instead, because MinutesToSwitchOn reads
 * its entries from there.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>

#include "ini/ini_image.h"
#include "sched/scheduler.h"

namespace {

// Seconds since 1970 of a local date and time in the zone under test.
int64_t Local(int y, int mo, int d, int h, int mi, int s = 0) {
  struct tm lt {};
  lt.tm_year = y - 1900;
  lt.tm_mon = mo - 1;
  lt.tm_mday = d;
  lt.tm_hour = h;
  lt.tm_min = mi;
  lt.tm_sec = s;
  // A negative value lets mktime work out from the zone's rules whether summer time applies on
  // that date.
  lt.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&lt));
}

class ScheduleMatch : public ::testing::Test {
 protected:
  void SetUp() override {
    // A zone with daylight-saving changes.
    setenv("TZ", "Europe/Prague", 1);
    // TZ takes effect for the whole process, so it has to be set before any call of Local.
    tzset();
    ini = std::make_unique<IniStructure>();
  }
  // Leaves the process on UTC for the tests that follow, whatever zone was set before.
  void TearDown() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
  // LastRun is not touched, so an entry filled again keeps its last run. The default action 7 only
  // makes the entry a used one, as nothing here runs it.
  ScheduleEntry& Entry(int n, int64_t time, uint8_t recurrence, uint8_t day, uint8_t action = 7) {
    ScheduleEntry& e = ini->Schedules[n];
    e.Time = time;
    e.Recurrence = recurrence;
    e.Day = day;
    e.Action = action;
    e.UpsIndex = 0;
    return e;
  }
  std::unique_ptr<IniStructure> ini;
};

// For weekly entries day 0 is Sunday, and 29 December 2024 is one. On 31 March 2024 the clock in
// this zone jumps from 02:00 to 03:00, so 02:30 does not exist that day and the entry must not
// move to 03:30.
TEST_F(ScheduleMatch, RecurrencesAcrossTheCalendar) {
  struct Case {
    const char* name;
    int64_t time;
    uint8_t recurrence, day;
    int64_t when;
    int match;
  } cases[] = {
      {"once on its date", Local(2024, 2, 29, 23, 59), kOnce, 0, Local(2024, 2, 29, 23, 59, 30), 1},
      {"once, a year later", Local(2024, 2, 29, 23, 59), kOnce, 0, Local(2025, 2, 28, 23, 59), 0},
      {"daily across the turn of the year", Local(2024, 6, 1, 0, 0), kDaily, 0, Local(2025, 1, 1, 0, 0, 50), 1},
      {"daily, next minute", Local(2024, 6, 1, 0, 0), kDaily, 0, Local(2025, 1, 1, 0, 1), 0},
      {"weekly Sunday", Local(2024, 1, 1, 8, 15), kWeekly, 0, Local(2024, 12, 29, 8, 15), 1},
      {"weekly Sunday on a Monday", Local(2024, 1, 1, 8, 15), kWeekly, 0, Local(2024, 12, 30, 8, 15), 0},
      {"monthly 31st in a month of 31", Local(2024, 1, 1, 12, 0), kMonthly, 31, Local(2024, 3, 31, 12, 0), 1},
      {"monthly 29th on a leap day", Local(2024, 1, 1, 12, 0), kMonthly, 29, Local(2024, 2, 29, 12, 0), 1},
      {"monthly 30th: February never", Local(2024, 1, 1, 12, 0), kMonthly, 30, Local(2024, 3, 1, 12, 0), 0},
      // Summer time: the daily entry keeps its local clock time.
      {"daily 03:30 after the spring change", Local(2024, 1, 10, 3, 30), kDaily, 0, Local(2024, 3, 31, 3, 30), 1},
      {"daily 02:30 on the spring change day", Local(2024, 1, 10, 2, 30), kDaily, 0, Local(2024, 3, 31, 3, 30), 0},
      {"daily 12:00 in summer", Local(2024, 1, 10, 12, 0), kDaily, 0, Local(2024, 7, 10, 12, 0), 1},
      {"unknown recurrence", Local(2024, 1, 10, 12, 0), 9, 0, Local(2024, 1, 10, 12, 0), 0},
  };
  for (const Case& c : cases) {
    Entry(0, c.time, c.recurrence, c.day);
    EXPECT_EQ(ScheduleMatches(c.when, *ini, 0), c.match) << c.name;
    // A miss must also clear the index that the match of an earlier case left behind.
    EXPECT_EQ(CurrentSchedule, c.match ? 0 : 0xFFFF) << c.name;
  }
}

TEST_F(ScheduleMatch, OncePerMinuteAndUnusedEntries) {
  ScheduleEntry& e = Entry(3, Local(2024, 5, 5, 10, 20), kDaily, 0);
  int64_t minute = Local(2024, 5, 6, 10, 20);
  EXPECT_EQ(ScheduleMatches(minute + 10, *ini, 3), 1);
  EXPECT_EQ(CurrentScheduleEntry.Time, e.Time);
  // ScheduleMatches does not record a run itself; the test does it here in the way Scheduler
  // would.
  e.LastRun = minute + 10;
  for (int s = 20; s < 60; s += 10) EXPECT_EQ(ScheduleMatches(minute + s, *ini, 3), 0) << s;
  // No clock change lies between 6 and 7 May, so 86400 seconds later is the same local time.
  EXPECT_EQ(ScheduleMatches(minute + 86400, *ini, 3), 1);  // next day again
  e.Action = 0;
  EXPECT_EQ(ScheduleMatches(minute + 86400, *ini, 3), 0);
  // The valid indexes are 0 to 15, so 16 and -1 are the nearest ones outside and must be refused
  // before the table is read.
  EXPECT_EQ(ScheduleMatches(minute, *ini, 16), 0);
  EXPECT_EQ(ScheduleMatches(minute, *ini, -1), 0);
}

TEST_F(ScheduleMatch, MinutesToTheNextSwitchOn) {
  // INI is shared by the whole program; the checks below are EXPECTs, which do not end the test,
  // so the restore at the end is reached.
  IniStructure saved = INI;
  INI = IniStructure{};
  int64_t start = Local(2024, 12, 31, 22, 0);
  // Switch-on entries: device 1 daily at 07:30, device 2 monthly on the 2nd at 06:00.
  INI.Schedules[4] = ScheduleEntry{};
  INI.Schedules[4].Time = Local(2024, 1, 1, 7, 30);
  INI.Schedules[4].Action = kScheduleSwitchOn;
  INI.Schedules[4].Recurrence = kDaily;
  INI.Schedules[4].UpsIndex = 1;
  // The copy keeps the switch-on action, without which the search would pass over the entry.
  INI.Schedules[5] = INI.Schedules[4];
  INI.Schedules[5].Time = Local(2024, 1, 1, 6, 0);
  INI.Schedules[5].Recurrence = kMonthly;
  INI.Schedules[5].Day = 2;
  INI.Schedules[5].UpsIndex = 2;
  // An arbitrary mark that none of the entries set here would produce, so that the last check can
  // tell a restored value from a leftover match.
  CurrentSchedule = 7;
  // From 22:00 it is 2 hours to midnight and 7 h 30 min more to 07:30, 570 minutes in all.
  EXPECT_EQ(MinutesToSwitchOn(start, 1), 9 * 60 + 30);
  EXPECT_EQ(MinutesToSwitchOn(start, 2), 32 * 60);  // 2 Jan 06:00
  // Device 3 has no switch-on entry, so the search runs through all 31 days and finds nothing.
  EXPECT_EQ(MinutesToSwitchOn(start, 3), 0xFFFF);
  EXPECT_EQ(CurrentSchedule, 7);  // restored
  INI = saved;
}

}  // namespace
