// The scheduler page: entries stored into the working copy, saved, and read
// back by the daemon's loader as they were entered.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "core_fixture.h"
#include "ini/ini_reader.h"
#include "ini/ini_writer.h"
#include "scheduler_page.h"

namespace {

// Gives each test a working copy with an empty schedule table and a fixed present moment, so slot
// numbers and the past/future checks do not depend on the shipped data or the clock.
class SchedulerPage : public StartedConfigurator {
 protected:
  void SetUp() override {
    StartedConfigurator::SetUp();
    // Has to follow the base set-up: cleared earlier, the table could be filled again, and the
    // tests count on slot 0 being the first free one.
    memset(INI1.Schedules, 0, sizeof INI1.Schedules);
  }
  const int64_t now = LocalMoment(2026, 5, 20, 12, 0);
};

// Builds the page's entries as a user would leave them: the text goes into the one field that
// belongs to the recurrence. With kRecurNone no text field is filled, which the refusal test uses.
// The weekday and month day are set for every recurrence, so the store has to pick the one that
// applies.
ScheduleForm Form(int device, int actionRow, int recurrence, const char* text, int weekday = 0,
                  int monthDay = 1) {
  ScheduleForm f;
  f.deviceSlot = device;
  f.actionRow = actionRow;
  f.recurrence = recurrence;
  switch (recurrence) {
    case kRecurOnce: f.onceText = text; break;
    case kRecurDaily: f.dailyText = text; break;
    case kRecurWeekly: f.weeklyText = text; break;
    case kRecurMonthly: f.monthlyText = text; break;
  }
  f.weekdayRow = weekday;
  f.monthDay = monthDay;
  return f;
}

TEST_F(SchedulerPage, EntriesOfEveryKindAreReadBackAsEntered) {
  // The expected action is the chosen row plus one, as 0 marks a free record: row 6 is stored as
  // 7. The expected day is the weekday row for a weekly entry (6), the day of the month for a
  // monthly one (31), and 0 for the other two.
  const struct {
    ScheduleForm form;
    uint16_t device;
    uint8_t action, day;
    int hour, minute;
  } entries[] = {
      {Form(1, 6, kRecurOnce, "24.12.2030 18:45"), 1, 7, 0, 18, 45},
      {Form(0, 0, kRecurDaily, "06:05"), 0, 1, 0, 6, 5},
      {Form(1, 3, kRecurWeekly, "23:59", 6), 1, 4, 6, 23, 59},
      {Form(0, 2, kRecurMonthly, "00:00", 0, 31), 0, 3, 31, 0, 0},
  };
  for (const auto& e : entries) {
    // Storing an entry takes its slot, so the next call gives the following one. The entries land
    // in slots 0 to 3 in table order, and the checks below index both by the same number.
    int slot = FirstFreeSchedule(INI1);
    ASSERT_EQ(StoreScheduleEntry(INI1, slot, e.form, now), 0);
  }
  // The save writes INI, not the working copy, so the entries are copied there first. INI is
  // zeroed before the load, so the values checked can come only from the files.
  memcpy(&INI, &INI1, sizeof INI);
  ASSERT_EQ(SaveAllINI(), 0);
  memset(&INI, 0, sizeof INI);
  ASSERT_EQ(LoadIniFiles(), 0);
  for (int i = 0; i < 4; ++i) {
    const ScheduleEntry& got = INI.Schedules[i];
    EXPECT_EQ(got.UpsIndex, entries[i].device) << i;
    EXPECT_EQ(got.Action, entries[i].action) << i;
    EXPECT_EQ(got.Recurrence, entries[i].form.recurrence) << i;
    EXPECT_EQ(got.Day, entries[i].day) << i;
    struct tm at = LocalFields(got.Time);
    EXPECT_EQ(at.tm_hour, entries[i].hour) << i;
    EXPECT_EQ(at.tm_min, entries[i].minute) << i;
  }
  // The date matters for the single entry alone; the recurring ones are checked by hour, minute
  // and day.
  struct tm once = LocalFields(INI.Schedules[0].Time);
  EXPECT_EQ(once.tm_year + 1900, 2030);
  EXPECT_EQ(once.tm_mon + 1, 12);
  EXPECT_EQ(once.tm_mday, 24);
  EXPECT_EQ(INI.Schedules[4].Action, 0);
}

// Refused entries leave the record as it was and name their notice.
TEST_F(SchedulerPage, RefusedEntriesChangeNothing) {
  // A valid entry goes in first, so a refused one that wrote even part of its fields would show in
  // the byte comparison.
  ASSERT_EQ(StoreScheduleEntry(INI1, 3, Form(0, 1, kRecurDaily, "10:00"), now), 0);
  memset(INI1.Ups[15].Name, 0, sizeof INI1.Ups[15].Name);
  const ScheduleEntry before = INI1.Schedules[3];
  const struct {
    ScheduleForm form;
    int text;
  } cases[] = {
      {Form(-1, 0, kRecurDaily, "10:00"), kTextSchedNoDevice},
      {Form(15, 0, kRecurDaily, "10:00"), kTextSchedNoDevice},  // a free slot
      {Form(kMaxDevices, 0, kRecurDaily, "10:00"), kTextSchedNoDevice},
      {Form(0, 0, kRecurOnce, "07.12.2023 10:47"), kTextSchedBadTime},  // past
      {Form(0, 0, kRecurOnce, "07.12.23 10:47"), kTextSchedBadTime},    // year 1923
      {Form(0, 0, kRecurOnce, "31.02.2027 10:00"), kTextSchedBadTime},
      {Form(0, 0, kRecurDaily, "25:00"), kTextSchedBadTime},
      {Form(0, 0, kRecurDaily, "-1:00"), kTextSchedBadTime},
      {Form(0, 0, kRecurWeekly, "ab:cd"), kTextSchedBadTime},
      {Form(0, 0, kRecurNone, ""), kTextSchedBadTime},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StoreScheduleEntry(INI1, 3, c.form, now), c.text) << c.form.onceText << c.form.dailyText;
    EXPECT_EQ(memcmp(&INI1.Schedules[3], &before, sizeof before), 0);
  }
  // A year below 256 counts from 1900; a time of today that has passed is fine.
  ScheduleEntry& e = INI1.Schedules[4];
  // The fixed moment in 2026 would refuse this date as past. Year 123 means 1900 + 123 = 2023, so
  // the present is set to the start of that year.
  int64_t earlier = LocalMoment(2023, 1, 1, 0, 0);
  ASSERT_EQ(StoreScheduleEntry(INI1, 4, Form(0, 0, kRecurOnce, "7.12.123 10:47"), earlier), 0);
  EXPECT_EQ(e.Time, LocalMoment(2023, 12, 7, 10, 47));
  ASSERT_EQ(StoreScheduleEntry(INI1, 4, Form(0, 0, kRecurDaily, "07:30"), now), 0);
  EXPECT_EQ(e.Time, LocalMoment(2026, 5, 20, 7, 30));
}

TEST_F(SchedulerPage, ListRowsAndEditorFields) {
  for (int i = 0; i < kMaxSchedules; ++i) {
    ASSERT_EQ(FirstFreeSchedule(INI1), i);
    ASSERT_EQ(StoreScheduleEntry(INI1, i, Form(0, 1, kRecurWeekly, "08:15", 2), now), 0);
  }
  // A full table gives kMaxSchedules, one past the last slot, which must not be used as an index.
  EXPECT_EQ(FirstFreeSchedule(INI1), kMaxSchedules);
  EXPECT_EQ(SchedulerRowText(INI1, 5), std::string("UPS-A<br>") + LangText(274) + "<br>" +
                                           LangText(225) + " - " + LangText(229) + " 08:15");

  // A device slot without a name shows "?"; an unknown action its own text.
  INI1.Schedules[6].UpsIndex = 9;
  INI1.Schedules[6].Action = 9;
  INI1.Schedules[6].Recurrence = kRecurOnce;
  INI1.Schedules[6].Time = LocalMoment(2030, 1, 2, 3, 4);
  EXPECT_EQ(SchedulerRowText(INI1, 6), std::string("?<br>") + LangText(278) + "<br>" +
                                           LangText(223) + " - 02.01.2030 03:04");

  // The editor shows the entry's own fields, and now plus a minute for a free one.
  SchedulerTimeFields weekly = FillSchedulerTimeFields(INI1, 5, kRecurWeekly, now);
  EXPECT_EQ(weekly.weekly, "08:15");
  EXPECT_EQ(weekly.weekday, 2);
  EXPECT_TRUE(weekly.once.empty() && weekly.daily.empty() && weekly.monthly.empty());
  // Action 0 frees the record while its old 08:15 stays in it. The editor must go by the action
  // and offer 12:00 plus one minute, with no weekday chosen.
  INI1.Schedules[7].Action = 0;
  SchedulerTimeFields fresh = FillSchedulerTimeFields(INI1, 7, kRecurOnce, now);
  EXPECT_EQ(fresh.once, "20.05.2026 12:01");
  EXPECT_EQ(fresh.weekday, -1);
  EXPECT_EQ(FillSchedulerTimeFields(INI1, 7, kRecurMonthly, now).monthDay, 1);
}

}  // namespace
