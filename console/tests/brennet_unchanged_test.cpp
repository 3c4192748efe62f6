// Brennet changes only what its user changed: every menu entered and left
// leaves the files as they were; typed names are cut at a character; the
// UPS-off delay of a new device covers a shutdown while a stored one stays.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "brennet_fixture.h"
#include "ini/ini_image.h"
#include "ini/ini_reader.h"
#include "testing/typed_names.h"

namespace {

TEST_F(BrennetTest, EveryMenuEnteredAndLeftChangesNoFile) {
  Start();
  // The marker only moves down: the main menu's rows in their order.
  const struct {
    const char* row;
    const char* back;
  } menus[] = {{"1 - System", "0 - Return"}, {"2 - Devices", nullptr}, {"3 - Communication", "0 - Return"},
               {"4 - Scheduler", "0 - Return"}, {"5 - Jobs", "6 - Return"}};
  for (const auto& m : menus) {
    SCOPED_TRACE(m.row);
    Choose(m.row);
    if (m.back != nullptr) {
      Choose(m.back);
    } else {
      // Each device's editor and its connection menu.
      for (const char* device : {"1 - UPS-A", "2 - UPS-B"}) {
        ASSERT_TRUE(pane_.MoveTo(device)) << pane_.Screen();
        Enter();
        ASSERT_TRUE(pane_.WaitMarker("1 - Name:")) << pane_.Screen();
        Choose("4 - Connection");
        ASSERT_TRUE(pane_.WaitMarker("1 - Connection:")) << pane_.Screen();
        LeaveAll(1, "");
        ASSERT_TRUE(pane_.WaitMarker("4 - Connection")) << pane_.Screen();
        LeaveAll(1, "");
        ASSERT_TRUE(pane_.WaitMarker(device)) << pane_.Screen();
      }
      LeaveAll(1, "");
    }
    ASSERT_TRUE(pane_.WaitMarker(m.row)) << pane_.Screen();
  }
  LeaveAll(1, "");
  EXPECT_EQ(WaitExit(), 0) << pane_.Screen();
  ExpectFilesUntouched();
}

// A name longer than the field keeps whole characters only.
TEST_F(BrennetTest, TypedNamesAreCutAtACharacter) {
  Start();
  Choose("2 - Devices");
  const char* const rows[] = {"1 - UPS-A", "2 - UPS-B", "3 - - not used -", "4 - - not used -"};
  for (int d = 0; d < 4; ++d) {
    ASSERT_TRUE(pane_.MoveTo(rows[d])) << pane_.Screen();
    Enter();
    ASSERT_TRUE(pane_.WaitMarker("1 - Name:")) << pane_.Screen();
    Enter();
    Entry(kTypedNameCuts[d].typed);
    ASSERT_TRUE(pane_.WaitMarker(std::string("1 - Name:     ") + kTypedNameCuts[d].stored)) << pane_.Screen();
    LeaveAll(1, "");
  }
  LeaveAll(2, "y");
  EXPECT_EQ(WaitExit(), 1);
  Reload();
  for (int d = 0; d < 4; ++d) EXPECT_EQ(FIELD(INI.Ups[d].Name), kTypedNameCuts[d].stored) << d;
}

// A new device switched to UPS-off gets 180 s; a stored 240 s stays when the
// switch goes off and on again.
TEST_F(BrennetTest, UpsOffDelayOfANewDeviceCoversAShutdown) {
  StartInUpsAEditor("240");
  ASSERT_FALSE(HasFatalFailure());
  for (const char* state : {"[Off]", "[On]"}) {
    Choose("7 - Switch the UPS off");
    ASSERT_TRUE(pane_.WaitMarker(std::string("7 - Switch the UPS off:     ") + state)) << pane_.Screen();
  }
  ASSERT_TRUE(pane_.WaitText("7.1 - Delay (seconds):     240")) << pane_.Screen();
  LeaveAll(1, "");
  ASSERT_TRUE(pane_.WaitMarker("1 - UPS-A"));
  Choose("3 - - not used -");
  ASSERT_TRUE(pane_.WaitMarker("1 - Name:"));
  Enter();
  Entry("UPS-C");
  ASSERT_TRUE(pane_.WaitMarker("1 - Name:     UPS-C")) << pane_.Screen();
  Choose("7 - Switch the UPS off");
  ASSERT_TRUE(pane_.WaitText("7.1 - Delay (seconds):     180")) << pane_.Screen();
  LeaveAll(3, "y");
  EXPECT_EQ(WaitExit(), 1);
  Reload();
  EXPECT_EQ(INI.Ups[0].UPSShutdownDelay, 240);
  EXPECT_EQ(INI.Ups[0].UPSShutdown, 1);
  EXPECT_EQ(INI.Ups[2].UPSShutdownDelay, 180);
  EXPECT_EQ(INI.Ups[2].UPSShutdown, 1);
}

// A stored record no check would pass (a lead of 5 minutes against a UPS-off
// delay of 65535 s): Enter alone on both numbers keeps it as it is.
TEST_F(BrennetTest, StoredRecordBreakingTheLeadCheckKeptOnEnterAlone) {
  StartInUpsAEditor("65535");
  ASSERT_FALSE(HasFatalFailure());
  for (const char* row : {"6.1 - Battery time left (minutes)", "7.1 - Delay (seconds)"}) {
    Choose(row);
    Entry("");
    ASSERT_TRUE(pane_.WaitMarker(row)) << pane_.Screen();
  }
  EXPECT_EQ(pane_.Screen().find("lead time must cover"), std::string::npos) << pane_.Screen();
  LeaveAll(3, "");
  EXPECT_EQ(WaitExit(), 0) << pane_.Screen();
  ExpectFilesUntouched();
}

}  // namespace

namespace {

// A data log trimmed after 0 hours is never cut: Brennet takes 0 and keeps
// the minimum as it is.
TEST_F(BrennetTest, DataLogMaximumZeroMeansNeverCut) {
  Start();
  Enter();
  ASSERT_TRUE(pane_.WaitMarker("1 - Computer name"));
  Choose("6.3 - Trim after (hours)");
  Entry("0");
  ASSERT_TRUE(pane_.WaitMarker("6.3 - Trim after (hours):     0")) << pane_.Screen();
  LeaveAll(2, "y");
  EXPECT_EQ(WaitExit(), 1);
  Reload();
  EXPECT_EQ(INI.System.DataLogMax, 0);
  EXPECT_EQ(INI.System.DataLogMin, 24);
}

}  // namespace
