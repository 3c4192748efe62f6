#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ctime>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bounded_text.h"
#include "clock.h"
#include "ini/ini_image.h"
#include "logs/data_log.h"
#include "logs/event_log.h"
#include "shm/shm.h"
#include "testing/test_support.h"

namespace {

int64_t FixedSeconds() { return 1600000000; }

std::vector<std::string> SplitLines(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream ss(s);
  std::string line;
  while (std::getline(ss, line)) out.push_back(line);
  return out;
}

class Logs : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    SetClockHooks(FixedSeconds, nullptr, nullptr);
    INI.Network.Port = TestPort(7);
    SM_Remove(INI.Network.Port);
    ASSERT_EQ(SM_Open(), kSmOk);
    SMHeader->EventLogOn = 2;
    StoreField(SM_DEV[3]->Name, sizeof SM_DEV[3]->Name, "UPS1");
    StoreField(SM_DEV[4]->Name, sizeof SM_DEV[4]->Name, "A-very-long-device-n");  // 20, no NUL
    INI.System.EventLog = 2;
  }
  void TearDown() override {
    SetClockHooks(nullptr, nullptr, nullptr);
    actual_ctrl_dev = 0xFFFF;
    CurrentGroup = 0xFFFF;
    SM_Close();
    SM_Remove(INI.Network.Port);
  }
  TempProgramDir dir;
};

TEST_F(Logs, EventLogLines) {
  StoreField(INI.Groups[2].Name, sizeof INI.Groups[2].Name, "Group two");
  struct Case { uint16_t dev, group; unsigned code; int system; const char* text; const char* line; } cases[] = {
      {3, 0xFFFF, 5, 0, "On battery", "13.09.2020 12:26:40 UPS1             05 On battery"},
      {3, 0xFFFF, 95, 0, "Notice", "13.09.2020 12:26:40 UPS1                Notice"},
      {3, 0xFFFF, 99, 0, "Started", "13.09.2020 12:26:40                     Started"},
      {4, 0xFFFF, 7, 1, "Module", "13.09.2020 12:26:40 A-very-long-devi 07 SystemJQW Module"},
      {0xFFFF, 2, 12, 0, "Redundancy", "13.09.2020 12:26:40 Group two        12 Redundancy"},
      {0xFFFF, 0xFFFF, 1, 0, "Nobody", "13.09.2020 12:26:40                  01 Nobody"},
      // Line ends and escapes from a peer's text or a name stay inside one line.
      {5, 0xFFFF, 2, 0, "x\n01.01.2030 00:00:0\x1b[2J", "13.09.2020 12:26:40 a b c            02 x 01.01.2030 00:00:0 [2J"},
      // C1 controls too, as Latin bytes and in UTF-8; UTF-8 characters stay.
      {6, 0xFFFF, 2, 0, "C\xC3\xA9 \xC2\x9B" "2J \x85z \xE2\x82\xAC",
       "13.09.2020 12:26:40 U 2J 1           02 C\xC3\xA9  2J  z \xE2\x82\xAC"},
      // A name longer than the column is cut at a whole character and the
      // column padded to its 16 bytes, so the code stays where readers look.
      {7, 0xFFFF, 3, 0, "x", "13.09.2020 12:26:40 \xD0\x98\xD0\x91\xD0\x9F \xD0\xA1\xD0\xB5\xD1\x80\xD0\xB2  03 x"},
      {8, 0xFFFF, 3, 0, "y", "13.09.2020 12:26:40 \xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99\xA8\xE6\x9C\xBA\xE6\x88\xBF  03 y"},
  };
  StoreField(SM_DEV[7]->Name, sizeof SM_DEV[7]->Name,
             "\xD0\x98\xD0\x91\xD0\x9F \xD0\xA1\xD0\xB5\xD1\x80\xD0\xB2\xD0\xB5\xD1\x80\xD0\xBD\xD0\xB0\xD1\x8F");
  StoreField(SM_DEV[8]->Name, sizeof SM_DEV[8]->Name,
             "\xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99\xA8\xE6\x9C\xBA\xE6\x88\xBF\xE7\x94\xB5\xE6\xBA\x90");
  StoreField(SM_DEV[5]->Name, sizeof SM_DEV[5]->Name, "a\nb\rc");
  StoreField(SM_DEV[6]->Name, sizeof SM_DEV[6]->Name, "U\xC2\x9B" "2J\x9B" "1");
  std::string want;
  for (const auto& c : cases) {
    actual_ctrl_dev = c.dev;
    CurrentGroup = c.group;
    EXPECT_EQ(WriteEventLog(c.text, c.code, c.system), kLogWritten);
    want += std::string(c.line) + "\n";
  }
  EXPECT_EQ(dir.Read("event.log"), want);

  // The daemon's own setting decides, not the byte in the segment.
  SMHeader->EventLogOn = 0;
  EXPECT_EQ(WriteEventLog("on", 1, 0), kLogWritten);
  SMHeader->EventLogOn = 2;
  INI.System.EventLog = 0;
  const std::string before = dir.Read("event.log");
  EXPECT_EQ(WriteEventLog("off", 1, 0), kLogOff);
  EXPECT_EQ(dir.Read("event.log"), before);
}

TEST_F(Logs, EventLogRotatesPastItsLimit) {
  std::string text(100, 'x');
  // Lines of 141 bytes: the third passes 400 bytes, is written, and the file
  // is moved aside; the next entries start a new log.
  for (int i = 0; i < 5; ++i) EventLogWrite("event.log", text.c_str(), 400, 3, 1, 0xFFFF, 0);
  EXPECT_TRUE(dir.Exists("event.lo0"));
  EXPECT_EQ(SplitLines(dir.Read("event.lo0")).size(), 3u);
  EXPECT_EQ(SplitLines(dir.Read("event.log")).size(), 2u);
  EXPECT_EQ(EventLogWrite("", "x", 400, 3, 1, 0xFFFF, 0), 1);
}

TEST_F(Logs, DataLogKeepsTheNewestRecords) {
  // Each line: 36-byte prefix, a blank, the record, a line feed.
  char record[64];
  for (int i = 0; i < 100; ++i) {
    snprintf(record, sizeof record, "rec %04d", i);
    ASSERT_EQ(DataLogWrite("data_03.log", record, 50, 100, 3), kDataLogOk);
  }
  auto lines = SplitLines(dir.Read("data_03.log"));
  ASSERT_EQ(lines.size(), 100u);  // not past the limit yet
  EXPECT_EQ(lines[0], "13.09.2020 12:26:40 UPS1             rec 0000");
  ASSERT_EQ(DataLogWrite("data_03.log", "rec 0100", 50, 100, 3), kDataLogOk);
  lines = SplitLines(dir.Read("data_03.log"));
  ASSERT_EQ(lines.size(), 50u);  // whole lines, the newest once
  EXPECT_EQ(lines.front().substr(37), "rec 0051");
  EXPECT_EQ(lines.back().substr(37), "rec 0100");
  EXPECT_FALSE(dir.Exists("data_03.lo0"));

  // Maximum 0: never trimmed.
  for (int i = 0; i < 120; ++i) DataLogWrite("data_05.log", "r", 1, 0, 20);
  lines = SplitLines(dir.Read("data_05.log"));
  EXPECT_EQ(lines.size(), 120u);
  EXPECT_EQ(lines[0], "13.09.2020 12:26:40                  r");
  EXPECT_EQ(DataLogWrite("", "r", 1, 1, 0), kDataLogNoName);
}

// A line the disk takes only in part is cut back off and reported; the next
// line starts clean, never glued to a fragment.
TEST_F(Logs, LinesAreWholeOrAbsentWhenTheDiskIsFull) {
  struct Case {
    const char* file;
    std::function<bool(const char*)> write;  // true: reported as written
  } cases[] = {
      {"event.log", [](const char* t) { return EventLogWrite("event.log", t, kEventLogLimit, 3, 5, 0xFFFF, 0) == 0; }},
      {"data_03.log", [](const char* t) { return DataLogWrite("data_03.log", t, 50, 100, 3) == kDataLogOk; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(c.write("first"));
    const std::string first = dir.Read(c.file);
    {
      FileSizeLimit full(first.size() + 10);  // room for a fragment only
      EXPECT_FALSE(c.write("Mains failure - operation on battery"));
      EXPECT_EQ(dir.Read(c.file), first);
    }
    ASSERT_TRUE(c.write("third"));
    auto lines = SplitLines(dir.Read(c.file));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("13\\.09\\.2020 12:26:40 UPS1 .*third"))) << lines[1];
  }
}

}  // namespace
