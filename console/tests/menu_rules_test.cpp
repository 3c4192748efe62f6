// The rules behind the scheduler and group-event screens, without a terminal:
// time entries, the search for due times, imported group events and the
// lookup of the editor.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "editor_start.h"
#include "trusted_file.h"
#include "group_event_rules.h"
#include "ini/ini_image.h"
#include "lang.h"
#include "schedule_time.h"
#include "testing/test_support.h"

namespace {

// Central European time with daylight saving, written out so that no time
// zone database is needed: clocks go from 02:00 to 03:00 on 29.03.2026.
class CentralEuropeanTime : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = getenv("TZ");
    hadTz_ = tz != nullptr;
    if (hadTz_) oldTz_ = tz;
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
  }
  void TearDown() override {
    if (hadTz_)
      setenv("TZ", oldTz_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  static int64_t Local(int year, int month, int day, int hour, int minute) {
    struct tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&t));
  }
  static struct tm Split(int64_t t) {
    time_t tt = static_cast<time_t>(t);
    struct tm lt {};
    localtime_r(&tt, &lt);
    return lt;
  }

  bool hadTz_ = false;
  std::string oldTz_;
};

TEST_F(CentralEuropeanTime, DateEntryTakesOnlyRealFutureMomentsThatFitTheStoredTime) {
  const int64_t now = Local(2026, 3, 20, 12, 0);
  struct Case {
    const char* text;
    int64_t expected;
  };
  const Case cases[] = {
      {"21.03.2026 07:30", Local(2026, 3, 21, 7, 30)},
      {"  1.4.2026   9:05 ", Local(2026, 4, 1, 9, 5)},
      {"21.03.126 07:30", Local(2026, 3, 21, 7, 30)},  // a year below 256 counts from 1900
      {"07.02.2106 07:28", Local(2106, 2, 7, 7, 28)},  // the last minute the 32 bits hold
      {"07.02.2106 07:29", 0},                         // beyond them
      {"01.01.2200 00:00", 0},
      {"20.03.2026 11:59", 0},  // past
      {"20.03.2026 12:00", 0},  // now is not after now
      {"31.02.2027 10:00", 0},  // no such day
      {"29.03.2026 02:30", 0},  // skipped by daylight saving
      {"21.03.2026 24:00", 0},
      {"21.03.2026 07:60", 0},
      {"21.13.2026 07:30", 0},
      {"00.03.2026 07:30", 0},
      {"21.03.2026", 0},
      {"21.03.2026 07:30x", 0},
      {"21-03-2026 07:30", 0},
      {"121.03.2026 07:30", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDateTime(c.text, now), c.expected) << c.text;
  EXPECT_EQ(ParseDateTime(nullptr, now), 0);
}

TEST_F(CentralEuropeanTime, ClockEntryGivesTodayOrTheNextDayForASkippedHour) {
  const int64_t noon = Local(2026, 5, 31, 12, 0);
  EXPECT_EQ(ParseTimeToday("07:30", noon), Local(2026, 5, 31, 7, 30));  // earlier today is fine
  EXPECT_EQ(ParseTimeToday("23:59", noon), Local(2026, 5, 31, 23, 59));
  for (const char* bad : {"24:00", "7.30", "07:3x", "", "07:30 08:00"})
    EXPECT_EQ(ParseTimeToday(bad, noon), 0) << bad;
  // 02:30 does not exist on 29.03.2026: the hour and minute come from the 30th.
  int64_t t = ParseTimeToday("02:30", Local(2026, 3, 29, 12, 0));
  struct tm lt = Split(t);
  EXPECT_EQ(lt.tm_mday, 30);
  EXPECT_EQ(lt.tm_hour, 2);
  EXPECT_EQ(lt.tm_min, 30);
}

TEST_F(CentralEuropeanTime, DueTimesComeInOrderAndPagesContinueWithinAMinute) {
  static IniStructure ini;
  memset(&ini, 0, sizeof ini);
  const int64_t now = Local(2026, 6, 1, 12, 0);
  // Entries 1 and 4 fire at 06:00 every day, entry 2 at 18:15, entry 7 once.
  ini.Schedules[1] = {"", Local(2026, 1, 1, 6, 0), 0, 4, 2, 0, 0};
  ini.Schedules[4] = {"", Local(2026, 1, 1, 6, 0), 1, 5, 2, 0, 0};
  ini.Schedules[2] = {"", Local(2026, 1, 1, 18, 15), 0, 2, 2, 0, 0};
  ini.Schedules[7] = {"", Local(2026, 6, 2, 9, 45), 1, 1, 1, 0, 0};
  ini.Schedules[9] = {"", Local(2026, 1, 1, 8, 0), 0, 3, 4, 3, 0};  // monthly on the 3rd

  DueCursor cursor{now, 0};
  const int64_t end = now + 8640000;
  DueTime page[10];
  ASSERT_EQ(FindDueTimes(ini, &cursor, end, page, 10), 10);
  const DueTime expected[] = {
      {Local(2026, 6, 1, 18, 15), 2}, {Local(2026, 6, 2, 6, 0), 1}, {Local(2026, 6, 2, 6, 0), 4},
      {Local(2026, 6, 2, 9, 45), 7},  {Local(2026, 6, 2, 18, 15), 2}, {Local(2026, 6, 3, 6, 0), 1},
      {Local(2026, 6, 3, 6, 0), 4},   {Local(2026, 6, 3, 8, 0), 9},   {Local(2026, 6, 3, 18, 15), 2},
      {Local(2026, 6, 4, 6, 0), 1},
  };
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(page[i].minute, expected[i].minute) << i;
    EXPECT_EQ(page[i].entry, expected[i].entry) << i;
  }
  // The page ended between the two entries of one minute: the next page
  // starts with the second of them.
  ASSERT_EQ(FindDueTimes(ini, &cursor, end, page, 10), 10);
  EXPECT_EQ(page[0].minute, Local(2026, 6, 4, 6, 0));
  EXPECT_EQ(page[0].entry, 4);
  EXPECT_EQ(page[1].entry, 2);
}

TEST_F(CentralEuropeanTime, AWindowWithoutDueEntriesIsSearchedWellUnderASecond) {
  static IniStructure ini;
  memset(&ini, 0, sizeof ini);
  const int64_t now = Local(2026, 6, 1, 12, 0);
  // The worst page: all 16 entries in use and none due, so the whole 100-day
  // window is searched (one-time entries that have passed, weekly entries on a
  // weekday that never comes).
  for (int i = 0; i < kMaxSchedules; ++i) {
    if (i % 2 == 0)
      ini.Schedules[i] = {"", Local(2026, 5, 1, 6, i), 0, 4, 1, 0, 0};
    else
      ini.Schedules[i] = {"", Local(2026, 1, 1, 6, i), 0, 4, 3, 9, 0};
  }
  DueCursor cursor{now, 0};
  DueTime page[10];
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(FindDueTimes(ini, &cursor, now + 8640000, page, 10), 0);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_EQ(cursor.minute, now + 8640000);
  EXPECT_LT(ms.count(), 250) << "a page of due times took " << ms.count() << " ms";
}

// ---- Group events ----

GroupEventRecord UsedEvent(uint16_t type, uint16_t priority) {
  GroupEventRecord r;
  memset(&r, 0, sizeof r);
  r.Type[0] = type;
  r.Priority[0] = priority;
  r.Job.Log = 1;
  strcpy(r.Job.Message, "Two units on battery");
  return r;
}

TEST(GroupEventRules, ImportedEventsAreCheckedAndTheirTextsEndInTheirFields) {
  static GroupEventRecord table[kGroupEvents];
  memset(table, 0, sizeof table);
  table[0] = UsedEvent(3, 102);
  table[1] = UsedEvent(23, 8);
  table[1].Type[1] = 5;
  table[1].Priority[1] = 255;
  memset(table[1].Job.Message, 'M', sizeof table[1].Job.Message);
  memset(table[1].Job.File, 'F', sizeof table[1].Job.File);
  strcpy(table[1].Job.FileParameter, "-q");
  table[1].Job.FileParameter[10] = 'x';  // after the end: meaningless
  EXPECT_EQ(PrepareImportedEvents(table, kGroupEvents), 2);
  EXPECT_EQ(strnlen(table[1].Job.Message, sizeof table[1].Job.Message), sizeof table[1].Job.Message - 1);
  EXPECT_EQ(strnlen(table[1].Job.File, sizeof table[1].Job.File), sizeof table[1].Job.File - 1);
  EXPECT_EQ(table[1].Job.FileParameter[10], '\0');
  EXPECT_STREQ(table[0].Job.Message, "Two units on battery");

  struct Bad {
    const char* what;
    void (*spoil)(GroupEventRecord* t);
  };
  const Bad bad[] = {
      {"type beyond the last", [](GroupEventRecord* t) { t[1].Type[3] = 25; }},
      {"type 0xFFFF", [](GroupEventRecord* t) { t[0].Type[0] = 0xFFFF; }},
      {"level above 8", [](GroupEventRecord* t) { t[1].Priority[0] = 9; }},
      {"quantity above 255", [](GroupEventRecord* t) { t[0].Priority[0] = 256; }},
      {"a cleared slot between events", [](GroupEventRecord* t) { t[0].Type[0] = 0; }},
      {"an unused record with data", [](GroupEventRecord* t) { t[5].Job.Log = 1; }},
  };
  for (const Bad& b : bad) {
    memset(table, 0, sizeof table);
    table[0] = UsedEvent(3, 102);
    table[1] = UsedEvent(23, 8);
    b.spoil(table);
    EXPECT_EQ(PrepareImportedEvents(table, kGroupEvents), -1) << b.what;
  }
  memset(table, 0, sizeof table);
  EXPECT_EQ(PrepareImportedEvents(table, kGroupEvents), 0);  // an empty export
}

TEST(GroupEventRules, TypesAndQuantitiesFromFilesNeverPickAForeignText) {
  ASSERT_EQ(AllocLanguageStrings(), 0);
  struct Case {
    uint16_t type, quantity;
    const char* text;
  };
  const Case cases[] = {
      {0, 7, "Text 335"},        {1, 3, "Text 079 - [3]"},   {22, 105, "Text 100 - [5]"},
      {3, 254, "Text 081 - [254]"}, {23, 2, "Text 303 - [2]"}, {24, 900, "Text 304 - [900]"},
      {25, 1, "Text 278"},       {0xFFFF, 0xFFFF, "Text 278"},
  };
  for (const Case& c : cases) {
    GroupEventRecord r = UsedEvent(c.type, c.quantity);
    char text[300];
    FormatEventType(r, 0, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.type;
  }
  char text[300];
  for (int k : {-1, 6}) {
    GroupEventRecord r = UsedEvent(1, 1);
    FormatEventType(r, k, text, sizeof text);
    EXPECT_STREQ(text, "");
  }
  FormatQuantity(106, text, sizeof text);
  EXPECT_STREQ(text, "Text 172 [6]");
  FormatQuantity(300, text, sizeof text);
  EXPECT_STREQ(text, "Text 278");
  EXPECT_EQ(QuantityCount(255), 0);
  FreeLanguageStrings();
}

// ---- Editor lookup ----

TEST(EditorLookup, OnlyAbsoluteSearchDirectoriesCount) {
  TempProgramDir dir;
  ASSERT_EQ(mkdir(dir.file("bin").c_str(), 0755), 0);
  dir.Write("bin/vi", "#!/bin/sh\n");
  ASSERT_EQ(chmod(dir.file("bin/vi").c_str(), 0755), 0);
  dir.Write("vi", "#!/bin/sh\n");
  ASSERT_EQ(chmod(dir.file("vi").c_str(), 0755), 0);
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
  char found[4096];

  setenv("PATH", ("::.:bin:" + dir.path() + "bin:/usr/bin").c_str(), 1);
  EXPECT_EQ(FindEditor(found, sizeof found), 0);
  EXPECT_EQ(std::string(found), dir.path() + "bin/vi");

  setenv("PATH", ".:bin", 1);
  EXPECT_EQ(FindEditor(found, sizeof found), 1);
  EXPECT_STREQ(found, "");
  EXPECT_EQ(RunEditor("ups_shut.scr"), ENOENT);

  setenv("PATH", oldPath.c_str(), 1);
  ASSERT_EQ(chdir(cwd), 0);
}

// A missing script is made from the template with exactly its mode, whatever
// the umask; an existing one is never written, a link in its place is
// replaced by the script (the rest of the links is in tests/writer_links_test).
TEST(EditorLookup, ScriptFromTemplateOnlyWhenMissing) {
  TempProgramDir dir;
  dir.Write("ups_shut.tpl", "#!/bin/sh\n/sbin/shutdown -h now\n");
  const std::string script = dir.file("ups_shut.scr"), templ = dir.file("ups_shut.tpl");
  auto mode = [](const std::string& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  };
  mode_t old = umask(077);
  EXPECT_EQ(CreateFromTemplate(script.c_str(), templ.c_str(), 0750), 0);
  umask(old);
  EXPECT_EQ(dir.Read("ups_shut.scr"), dir.Read("ups_shut.tpl"));
  EXPECT_EQ(mode(script), 0750u);

  dir.Write("ups_shut.scr", "mine\n");
  EXPECT_EQ(CreateFromTemplate(script.c_str(), templ.c_str(), 0750), 0);
  EXPECT_EQ(dir.Read("ups_shut.scr"), "mine\n");

  // No template: a bare script.
  unlink(script.c_str());
  EXPECT_EQ(CreateFromTemplate(script.c_str(), dir.file("none.tpl").c_str(), 0750), 0);
  EXPECT_EQ(dir.Read("ups_shut.scr"), "#!/bin/sh\n");

  EXPECT_EQ(CreateFromTemplate(dir.file("no-dir/ups_shut.scr").c_str(), templ.c_str(), 0750), ENOENT);
}

// Root copies the template into what it runs: a template reached through a
// link (to a file only root may read) or one others may change is not copied;
// the script is the bare one and the caller hears why.
TEST(EditorLookup, TemplateOthersCouldChangeIsNotCopied) {
  TempProgramDir dir;
  dir.Write("shadow", "root:secret-hash:\n");
  dir.Write("ups_shut.tpl", "#!/bin/sh\n/sbin/shutdown -h now\n");
  const std::string script = dir.file("ups_shut.scr");
  const struct {
    const char* name;
    int result;
  } cases[] = {{"link.tpl", kTrustedLink}, {"writable.tpl", kTrustedNotOwn}, {"folder/ups_shut.tpl", kTrustedNotOwn}};
  ASSERT_EQ(symlink(dir.file("shadow").c_str(), dir.file("link.tpl").c_str()), 0);
  dir.Write("writable.tpl", "#!/bin/sh\nrm -rf /\n");
  ASSERT_EQ(chmod(dir.file("writable.tpl").c_str(), 0666), 0);
  ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0777), 0);
  ASSERT_EQ(chmod(dir.file("folder").c_str(), 0777), 0);
  dir.Write("folder/ups_shut.tpl", "#!/bin/sh\nrm -rf /\n");
  for (const auto& c : cases) {
    unlink(script.c_str());
    EXPECT_EQ(CreateFromTemplate(script.c_str(), dir.file(c.name).c_str(), 0750), c.result) << c.name;
    EXPECT_EQ(dir.Read("ups_shut.scr"), "#!/bin/sh\n") << c.name;
  }
}

}  // namespace
