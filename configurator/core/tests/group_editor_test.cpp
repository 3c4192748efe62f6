#include "lang.h"
#include "group_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "bounded_text.h"
#include "ini/ini_image.h"
#include "ini/ini_keys.h"
#include "ini/ini_reader.h"
#include "ini/ini_writer.h"
#include "ini/record_delete.h"
#include "testing/test_support.h"

namespace {

// Slots 0-3 plain UPS devices A-D, slot 4 a modular cabinet, slot 5 a transfer
// switch: only A-D may join a group.
std::unique_ptr<IniStructure> Devices() {
  auto ini = std::make_unique<IniStructure>();
  memset(ini.get(), 0, sizeof(IniStructure));
  const struct {
    const char* name;
    const char* type;
  } devices[] = {{"A", "VARKO1000000XX"}, {"B", "PLOXA 10kVA-01"}, {"C", ""},
                 {"D", "VARKO2000000XX"}, {"Cab", "VARKO5000000XX"}, {"Sw", "VARKO3000000XX"}};
  for (int d = 0; d < 6; ++d) {
    StoreField(ini->Ups[d].Name, sizeof ini->Ups[d].Name, devices[d].name);
    StoreField(ini->Ups[d].Type, sizeof ini->Ups[d].Type, devices[d].type);
  }
  return ini;
}

void Members(IniStructure& ini, int g, std::initializer_list<uint16_t> entries) {
  memset(ini.Groups[g].Members, 0, sizeof ini.Groups[g].Members);
  int m = 0;
  for (uint16_t e : entries) ini.Groups[g].Members[m++] = e;
}

GroupEntries Valid(const char* name = "Hall") {
  GroupEntries e;
  e.name = name;
  e.level = 1;
  e.rule[kGroupRuleOnBattery] = true;
  e.ruleText[kGroupRuleOnBattery] = "10";
  return e;
}

TEST(TalquistGroupEditor, OffersUpsDevicesOnlyAndOpensANewGroupEmpty) {
  auto ini = Devices();
  std::vector<DevicePick> offered = GroupMemberDevices(*ini);
  ASSERT_EQ(offered.size(), 4u);
  EXPECT_EQ(offered[3].name, "D");

  StoreField(ini->Groups[0].Name, 64, "G0");
  StoreField(ini->Groups[1].Name, 64, "G1");
  // Leftovers of an earlier record in the free slot.
  Members(*ini, 2, {1, 2});
  ini->Groups[2].Events[5].Type[0] = 3;
  ini->Groups[2].AllowedUPSShutdown = 1;
  // The name offered is in the configurator's language.
  TempProgramDir texts;
  ASSERT_TRUE(LoadShippedTexts(texts, kLangConfigurator, 2));
  GroupOpening o;
  ASSERT_EQ(OpenGroup(*ini, kNewGroup, &o), 0);
  EXPECT_EQ(o.editIndex, 2);
  EXPECT_EQ(o.name, "Parallelgruppe 03");
  EXPECT_EQ(o.level, -1);
  const GroupConfig zero{};
  EXPECT_EQ(memcmp(&ini->Groups[2], &zero, sizeof zero), 0);

  for (int g = 2; g < kMaxGroups; ++g) StoreField(ini->Groups[g].Name, 64, "G");
  EXPECT_EQ(OpenGroup(*ini, kNewGroup, &o), 1);
}

// A stored group opens with its rows; a member no longer offered is a shown
// row without selection.
TEST(TalquistGroupEditor, OpensAStoredGroup) {
  auto ini = Devices();
  StoreField(ini->Groups[0].Name, 64, "Hall");
  Members(*ini, 0, {2, 5, 4});  // B, the cabinet, D
  ini->Groups[0].RedundancyLevel = 1;
  ini->Groups[0].AllowedBatteryShutdown = 1;
  ini->Groups[0].BatteryRuntimeShutdown = 7;
  GroupOpening o;
  ASSERT_EQ(OpenGroup(*ini, 0, &o), 0);
  EXPECT_EQ(o.name, "Hall");
  EXPECT_EQ(o.level, 1);
  const bool shown[kGroupRows] = {true, true, true, false, false, false, false, false};
  const int rows[kGroupRows] = {1, -1, 3, -1, -1, -1, -1, -1};
  for (int r = 0; r < kGroupRows; ++r) {
    EXPECT_EQ(o.rowShown[r], shown[r]) << r;
    EXPECT_EQ(o.deviceRow[r], rows[r]) << r;
  }
  EXPECT_TRUE(o.rule[kGroupRuleRuntime]);
  EXPECT_FALSE(o.rule[kGroupRuleOnBattery]);
  EXPECT_EQ(GroupRuleField(*ini, 0, kGroupRuleRuntime, true).text, "7");
  EXPECT_EQ(GroupRuleField(*ini, 0, kGroupRuleOnBattery, true).text, "0");
  EXPECT_EQ(GroupRuleField(*ini, 1, kGroupRuleOnBattery, true).text, "5");  // a new group
  EXPECT_FALSE(GroupRuleField(*ini, 0, kGroupRuleRuntime, false).enabled);
  std::vector<std::string> tree = GroupTree(*ini, 0);
  ASSERT_EQ(tree.size(), 4u);
  EXPECT_EQ(tree[2], "Cab");
  Members(*ini, 0, {0, 2});
  EXPECT_TRUE(GroupTree(*ini, 0).empty());
}

TEST(TalquistGroupEditor, PicksAndRemovals) {
  auto ini = Devices();
  EXPECT_EQ(PickGroupMember(*ini, 0, 0, 0, true), 0);
  EXPECT_EQ(PickGroupMember(*ini, 0, 1, 1, true), 0);
  EXPECT_EQ(PickGroupMember(*ini, 0, 2, 2, true), 0);
  // The same device twice: refused while the check is armed, the row keeps its member.
  EXPECT_EQ(PickGroupMember(*ini, 0, 2, 0, true), kTextMemberTwice);
  EXPECT_EQ(ini->Groups[0].Members[2], 3);
  EXPECT_EQ(PickGroupMember(*ini, 0, 3, 9, true), kTextMemberGone);
  EXPECT_EQ(PickGroupMember(*ini, 0, 3, 16, true), kTextMemberGone);
  EXPECT_EQ(ini->Groups[0].Members[3], 0);

  // A, B, C: removing row 2 leaves A, C; removing row 1 then leaves C.
  EXPECT_EQ(RemoveGroupMember(*ini, 0, 1, 2), 2);
  const uint16_t afterB[4] = {1, 3, 0, 0};
  for (int m = 0; m < 4; ++m) EXPECT_EQ(ini->Groups[0].Members[m], afterB[m]);
  EXPECT_EQ(RemoveGroupMember(*ini, 0, 0, 1), 1);
  EXPECT_EQ(ini->Groups[0].Members[0], 3);
  EXPECT_EQ(ini->Groups[0].Members[1], 0);
  EXPECT_EQ(RemoveGroupMember(*ini, 0, 0, 0), 0);
  EXPECT_EQ(ini->Groups[0].Members[0], 0);
  // Unarmed, a device may be picked twice (the save counts it twice).
  EXPECT_EQ(PickGroupMember(*ini, 0, 0, 1, false), 0);
  EXPECT_EQ(PickGroupMember(*ini, 0, 1, 1, false), 0);
}

// Each refusal stores nothing.
TEST(TalquistGroupEditor, SaveRefusals) {
  struct Case {
    const char* what;
    std::initializer_list<uint16_t> members;
    void (*change)(GroupEntries&);
    int text;
  };
  const Case cases[] = {
      {"empty name", {1, 2}, [](GroupEntries& e) { e.name = "\n"; }, kTextGroupName},
      {"quote in name", {1, 2}, [](GroupEntries& e) { e.name = "a\"b"; }, kTextNoQuotes},
      {"one member", {1}, [](GroupEntries&) {}, kTextFewMembers},
      {"member names no device", {1, 2, 12}, [](GroupEntries&) {}, kTextMemberGone},
      {"no level", {1, 2}, [](GroupEntries& e) { e.level = -1; }, kTextNoLevel},
      {"N+2 of two", {1, 2}, [](GroupEntries& e) { e.level = 2; }, kTextLevelTooHigh},
      {"N+3 of three", {1, 2, 3}, [](GroupEntries& e) { e.level = 3; }, kTextLevelTooHigh},
      {"UPS delay empty", {1, 2},
       [](GroupEntries& e) { e.rule[kGroupRuleUpsOff] = true; }, kTextGroupUpsDelay},
      {"runtime negative", {1, 2},
       [](GroupEntries& e) {
         e.rule[kGroupRuleRuntime] = true;
         e.ruleText[kGroupRuleRuntime] = "-1";
       },
       kTextGroupRuntime},
      {"delay above 65535", {1, 2},
       [](GroupEntries& e) { e.ruleText[kGroupRuleOnBattery] = "70000"; }, kTextGroupOnBattery},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto ini = Devices();
    Members(*ini, 0, c.members);
    GroupEntries e = Valid();
    c.change(e);
    const GroupConfig before = ini->Groups[0];
    EXPECT_EQ(SaveGroup(*ini, 0, e), c.text);
    EXPECT_EQ(memcmp(&before, &ini->Groups[0], sizeof before), 0);
  }
  // Letters read as 0 and pass; with four members every level passes.
  auto ini = Devices();
  Members(*ini, 0, {1, 2, 3, 4});
  GroupEntries e = Valid();
  e.level = 3;
  e.ruleText[kGroupRuleOnBattery] = "soon";
  EXPECT_EQ(SaveGroup(*ini, 0, e), 0);
  EXPECT_EQ(ini->Groups[0].SystemShutdownDelay, 0);
}

// The UPS switch-off is stored only together with a system shutdown rule.
TEST(TalquistGroupEditor, UpsOffNeedsAShutdownRule) {
  auto ini = Devices();
  Members(*ini, 0, {1, 2});
  GroupEntries e = Valid();
  e.rule[kGroupRuleOnBattery] = false;
  e.rule[kGroupRuleUpsOff] = true;
  e.ruleText[kGroupRuleUpsOff] = "30";
  ASSERT_EQ(SaveGroup(*ini, 0, e), 0);
  EXPECT_EQ(ini->Groups[0].AllowedUPSShutdown, 0);
  EXPECT_EQ(ini->Groups[0].UPSShutdownDelay, 0);
  EXPECT_FALSE(GroupUpsOffAvailable(false, false));

  // A stored group with UPS-off on and no system rule: the page unticks the
  // greyed switch by itself, and that is not the user's choice.
  ini->Groups[0].AllowedUPSShutdown = 1;
  ini->Groups[0].UPSShutdownDelay = 240;
  e.rule[kGroupRuleUpsOff] = false;
  e.ruleText[kGroupRuleUpsOff].clear();
  e.upsOffByPage = true;
  ASSERT_EQ(SaveGroup(*ini, 0, e), 0);
  EXPECT_EQ(ini->Groups[0].AllowedUPSShutdown, 1);
  EXPECT_EQ(ini->Groups[0].UPSShutdownDelay, 240);
  // Unticked by the user while it could be: stored off, the delay kept.
  e.upsOffByPage = false;
  ASSERT_EQ(SaveGroup(*ini, 0, e), 0);
  EXPECT_EQ(ini->Groups[0].AllowedUPSShutdown, 0);
  EXPECT_EQ(ini->Groups[0].UPSShutdownDelay, 240);
}

// A three-member N+1 group with its rules, written as group_00.ini with the
// members renumbered without gaps and read back by the real reader; deleting
// the first of two groups removes the surplus file, and a new group in the
// freed slot starts empty.
TEST(TalquistGroupEditor, SavedCompactedAndDeleted) {
  TempProgramDir dir;
  auto ini = Devices();
  for (int d : {0, 1, 2, 3}) ASSERT_EQ(PickGroupMember(*ini, 0, d, d, true), 0);
  RemoveGroupMember(*ini, 0, 1, 3);  // B leaves: A, C, D
  GroupEntries e = Valid("Hall");
  e.rule[kGroupRuleRuntime] = true;
  e.ruleText[kGroupRuleRuntime] = "8";
  e.rule[kGroupRuleUpsOff] = true;
  e.ruleText[kGroupRuleUpsOff] = "120";
  ASSERT_EQ(SaveGroup(*ini, 0, e), 0);
  Members(*ini, 1, {2, 4});
  ini->Groups[1].Events[0].Type[0] = 3;
  ASSERT_EQ(SaveGroup(*ini, 1, Valid("Lab")), 0);

  INI = *ini;
  ASSERT_EQ(SaveGroupsINI(), 0);
  ASSERT_TRUE(dir.Exists("group_01.ini"));
  const std::string text = dir.Read("group_00.ini");
  EXPECT_NE(text.find("[UPS]\nUPS_00=1\nUPS_01=3\nUPS_02=4\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("UPS_03"), std::string::npos);
  auto back = std::make_unique<IniStructure>();
  memset(back.get(), 0, sizeof(IniStructure));
  ASSERT_EQ(ReadIniFile(*back, kIniGroup, dir.file("group_00.ini").c_str(), 0), 0);
  const GroupConfig& g = back->Groups[0];
  EXPECT_STREQ(g.Name, "Hall");
  EXPECT_EQ(g.RedundancyLevel, 1);
  EXPECT_EQ(g.AllowedSystemShutdown, 1);
  EXPECT_EQ(g.SystemShutdownDelay, 10);
  EXPECT_EQ(g.AllowedBatteryShutdown, 1);
  EXPECT_EQ(g.BatteryRuntimeShutdown, 8);
  EXPECT_EQ(g.AllowedUPSShutdown, 1);
  EXPECT_EQ(g.UPSShutdownDelay, 120);
  EXPECT_EQ(g.AllowedUPSReboot, 1);

  ASSERT_EQ(DeleteGroup(*ini, 0), 0);
  INI = *ini;
  ASSERT_EQ(SaveGroupsINI(), 0);
  EXPECT_FALSE(dir.Exists("group_01.ini"));
  EXPECT_NE(dir.Read("group_00.ini").find("Name=\"Lab\""), std::string::npos);
  GroupOpening o;
  ASSERT_EQ(OpenGroup(*ini, kNewGroup, &o), 0);
  EXPECT_EQ(o.editIndex, 1);
  const GroupConfig zero{};
  EXPECT_EQ(memcmp(&ini->Groups[1], &zero, sizeof zero), 0);
}

}  // namespace
