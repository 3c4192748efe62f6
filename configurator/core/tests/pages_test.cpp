#include "return_button.h"
#include "initial_view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "bounded_text.h"
#include "ini/ini_image.h"

namespace {

std::unique_ptr<IniStructure> Blank() {
  auto ini = std::make_unique<IniStructure>();
  memset(ini.get(), 0, sizeof(IniStructure));
  ini->Network.CheckRate = 9;
  return ini;
}

// The poll period is refused unless it is a number from 1 to 255: a larger one
// would be stored cut to 8 bits.
TEST(TalquistConfigPage, PollPeriodIsCheckedInFullWidth) {
  struct Case {
    const char* text;
    int result;
    int stored;
  } cases[] = {
      {"", 288, 9},   {"0", 288, 9},   {"abc", 288, 9}, {"-4", 288, 9},
      {"1", 0, 1},    {" 30", 0, 30},  {"255", 0, 255}, {"256", 288, 9},
      {"99999999999999999999", 288, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto ini = Blank();
    EXPECT_EQ(StoreConfigPage(*ini, {true, c.text, false, false, false, false}), c.result);
    EXPECT_EQ(ini->Network.CheckRate, c.stored);
  }
}

TEST(TalquistConfigPage, SwitchesAndGroupFlagStoredOnlyWhenEnabled) {
  auto ini = Blank();
  StoreField(ini->Groups[0].Name, sizeof ini->Groups[0].Name, "G");
  EXPECT_EQ(StoreConfigPage(*ini, {false, "", true, true, true, false}), 0);
  EXPECT_EQ(ini->System.DeviceActions, 0);
  EXPECT_EQ(ini->System.EnabledGroups, 0);

  // The first group was made in this run: groups go on.
  EXPECT_EQ(StoreConfigPage(*ini, {true, "5", true, false, true, false}), 0);
  EXPECT_EQ(ini->System.EnabledGroups, 1);
  EXPECT_EQ(ini->System.DeviceActions, 1);
  EXPECT_EQ(ini->System.LostCommRaiseAlarm, 0);
  EXPECT_EQ(ini->System.DisableShutdownForSingleUPS, 1);

  // The loaded group was deleted: groups go off.
  ini->Groups[0].Name[0] = '\0';
  EXPECT_EQ(StoreConfigPage(*ini, {true, "5", false, true, false, true}), 0);
  EXPECT_EQ(ini->System.EnabledGroups, 0);
  EXPECT_EQ(ini->System.LostCommRaiseAlarm, 1);
}

// Groups switched off elsewhere stay off while the loaded group stays, and a
// switch stored as any non-zero value keeps it when the page shows it on.
TEST(TalquistConfigPage, UnchangedEntriesKeepTheirStoredValues) {
  auto ini = Blank();
  StoreField(ini->Groups[0].Name, sizeof ini->Groups[0].Name, "G");
  ini->System.EnabledGroups = 0;
  ini->System.DeviceActions = 2;
  EXPECT_EQ(StoreConfigPage(*ini, {true, "9", true, false, false, true}), 0);
  EXPECT_EQ(ini->System.EnabledGroups, 0);
  EXPECT_EQ(ini->System.DeviceActions, 2);
}

TEST(TalquistJobsPage, AlarmDelay) {
  struct Case {
    const char* text;
    int result;
    int stored;
  } cases[] = {
      {"", 0, 0}, {"abc", 0, 0}, {"12", 0, 12}, {"255", 0, 255}, {"300", 333, 7}, {"70000", 333, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto ini = Blank();
    ini->System.DelayOfAlarm = 7;
    EXPECT_EQ(StoreJobsPage(*ini, c.text), c.result);
    EXPECT_EQ(ini->System.DelayOfAlarm, c.stored);
  }
}

}  // namespace

namespace {

// Each switch follows its own field: turning one field on turns exactly its
// switch on; a 16-bit field counts in full (256 is on).
TEST(TalquistInitialView, EachSwitchFollowsItsField) {
  struct Case {
    const char* widget;
    void (*set)(IniStructure&);
  } cases[] = {
      {"switchEventLogfile", [](IniStructure& i) { i.System.EventLog = 1; }},
      {"switchDataLogfile", [](IniStructure& i) { i.System.DataLog = 256; }},
      {"switchTooltip", [](IniStructure& i) { i.System.Tooltip = 1; }},
      {"switchIgnoreUPSRemoteCommands", [](IniStructure& i) { i.System.IgnoreRemoteUPSCommands = 1; }},
      {"switchDisableAllJobs", [](IniStructure& i) { i.System.DisableJobs = 2; }},
      {"switchTCPIPEnabled", [](IniStructure& i) { i.Network.Server = 1; }},
      {"switchHTTPEnabled", [](IniStructure& i) { i.Network.HTTP = 1; }},
      {"switchSMTPEnabled", [](IniStructure& i) { i.EmailConfig.Allowed = 1; }},
      {"switchSMSEnabled", [](IniStructure& i) { i.SMSConfig.Allowed = 2; }},
      {"switchDisableActions", [](IniStructure& i) { i.System.DeviceActions = 1; }},
      {"switchCommunicationAlarm", [](IniStructure& i) { i.System.LostCommRaiseAlarm = 1; }},
      {"switchDisableSystemShutdown", [](IniStructure& i) { i.System.DisableShutdownForSingleUPS = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.widget);
    auto ini = Blank();
    c.set(*ini);
    std::vector<SwitchSetting> s = InitialSwitchSettings(*ini);
    ASSERT_EQ(s.size(), sizeof cases / sizeof cases[0]);
    for (const SwitchSetting& w : s) EXPECT_EQ(w.on, strcmp(w.widget, c.widget) == 0) << w.widget;
    EXPECT_FALSE(PasswordSwitchOn(*ini));
  }
  auto ini = Blank();
  ini->System.PasswordProtection = 0x100;
  EXPECT_TRUE(PasswordSwitchOn(*ini));
}

}  // namespace
