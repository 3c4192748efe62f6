/*
 * Checks the periodic data log: the exact layout of a record, when a record is due, and how the
 * file is cut back. The tests fill a shared memory slot and the INI settings, move the global Now
 * forward by hand and read the data_NN.log files back. Two clocks are at work: Now decides when a
 * record is due, while the hooked clock gives the date and time printed in it.
 */
#include <sstream>
#include <string>
#include <vector>

#include "html/data_log_tick.h"
#include "html_fixture.h"

namespace {

// 1600000000 is 13.09.2020 12:26:40 in UTC, the stamp RecordLineExactly expects.
int64_t FixedClock() { return 1600000000; }

class DataLogTicks : public HtmlFixture {
 protected:
  void SetUp() override {
    HtmlFixture::SetUp();
    setenv("TZ", "UTC", 1);
    tzset();
    SetClockHooks(FixedClock, nullptr, nullptr);
    // The timers outlive a single test, so each one starts with them cleared.
    ResetDataLogTimers();
  }
  void TearDown() override {
    SetClockHooks(nullptr, nullptr, nullptr);
    HtmlFixture::TearDown();
  }
  std::vector<std::string> Lines(const std::string& f) {
    std::vector<std::string> out;
    std::stringstream ss(dir.Read(f));
    for (std::string l; std::getline(ss, l);) out.push_back(l);
    return out;
  }
};

TEST_F(DataLogTicks, RecordLineExactly) {
  SMDevice& s = Slot(2, "UPS-2", 21);
  DeviceData& d = s.Data;
  d.Vin[0] = 230; d.Vin[1] = 231; d.Vin[2] = 232;
  d.Vbat = 2765;  // 0.1 V for this family
  s.BatteryPercent = 0xFFFF;
  s.BatteryMinutes = 42;
  d.Load[0] = 5; d.Load[1] = 50; d.Load[2] = 100;
  d.Vout[0] = 229; d.Vout[1] = 230; d.Vout[2] = 231;
  d.Fin = 499; d.Fout = 500; d.SystemTemp = 27;
  // Vbat 2765 is cut to 276, not rounded, and the unknown charge 0xFFFF is written as 0.
  EXPECT_EQ(DataLogRecord(2), " 230  231  232  276    0   42    5   50  100  229  230  231 49.9 50.0   27");
  s.DeviceType = 14;
  // Three voltage fields of 5 characters come first, so Vbat starts at offset 15. Type 14 prints
  // it undivided.
  EXPECT_EQ(DataLogRecord(2).substr(15, 4), "2765");
  INI.System.DataLogRate = 60;
  Now = 5000;
  s.DataValid = 1;
  DataLogTick(2);
  auto lines = Lines("data_02.log");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "13.09.2020 12:26:40 UPS-2            " + DataLogRecord(2));
  EXPECT_EQ(DataLogRecord(99), "");
}

TEST_F(DataLogTicks, CadenceAndTrimmingKeepTheConfiguredHours) {
  Slot(0, "A", 14).DataValid = 1;
  INI.System.DataLogRate = 0;
  DataLogTick(0);
  EXPECT_FALSE(dir.Exists("data_00.log"));
  INI.System.DataLogRate = 60;
  INI.System.DataLogMin = 1;  // 60 records
  INI.System.DataLogMax = 2;  // 120 records
  Now = 100000;
  DataLogTick(0);
  DataLogTick(0);  // same second: nothing
  Now += 59;
  DataLogTick(0);
  EXPECT_EQ(Lines("data_00.log").size(), 1u);
  // The first record and these 120 make 121, one more than DataLogMax allows.
  for (int i = 0; i < 120; ++i) {
    Now += 60;
    DataLogTick(0);
  }
  // 121 records passed two hours' worth: cut back to the newest hour.
  EXPECT_EQ(Lines("data_00.log").size(), 60u);
}

TEST_F(DataLogTicks, NoRecordBeforeTheFirstValidData) {
  SMDevice& s = Slot(1, "B", 21);
  INI.System.DataLogRate = 60;
  Now = 100000;
  DataLogTick(1);  // started, nothing decoded yet
  Now += 30;
  DataLogTick(1);
  EXPECT_FALSE(dir.Exists("data_01.log"));
  // The first answer: its record at once, the cadence counted from it.
  s.DataValid = 1;
  s.Data.Vin[0] = 230;
  DataLogTick(1);
  Now += 59;
  DataLogTick(1);
  auto lines = Lines("data_01.log");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(" 230 "), std::string::npos) << lines[0];
  // Now is 60 s after the first record but 90 s after the first tick.
  Now += 1;
  DataLogTick(1);
  EXPECT_EQ(Lines("data_01.log").size(), 2u);
}

}  // namespace
