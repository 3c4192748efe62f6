#include "lang.h"
#include "jqw_editor.h"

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

// Slots 0, 2 and 3 are modular cabinets, slot 1 a plain UPS.
std::unique_ptr<IniStructure> Cabinets() {
  auto ini = std::make_unique<IniStructure>();
  memset(ini.get(), 0, sizeof(IniStructure));
  const struct {
    const char* name;
    const char* type;
  } devices[] = {{"Cab 1", "VARKO5000000XX"}, {"Ups", "VARKO1000000XX"},
                 {"Cab 2", "VARKO5000000XX"}, {"Cab 3", "VARKO5000000XX"}};
  for (int d = 0; d < 4; ++d) {
    StoreField(ini->Ups[d].Name, sizeof ini->Ups[d].Name, devices[d].name);
    StoreField(ini->Ups[d].Type, sizeof ini->Ups[d].Type, devices[d].type);
    ini->Ups[d].UPSReboot = 1;
  }
  return ini;
}

JqwEntries Entries(const char* name, int a, int b, int c, int d) {
  JqwEntries e;
  e.name = name;
  e.cabinetSlot[0] = a;
  e.cabinetSlot[1] = b;
  e.cabinetSlot[2] = c;
  e.cabinetSlot[3] = d;
  e.rule[kRuleDelay] = true;
  e.ruleText[kRuleDelay] = "3";
  return e;
}

TEST(TalquistJqwEditor, NewSystemTakesTheLowestFreeSlot) {
  auto ini = Cabinets();
  std::vector<DevicePick> offered = JqwCabinetDevices(*ini);
  ASSERT_EQ(offered.size(), 3u);
  EXPECT_EQ(offered[1].slot, 2);

  StoreField(ini->Modular[0].Name, 64, "S0");
  StoreField(ini->Modular[2].Name, 64, "S2");
  TempProgramDir texts;
  ASSERT_TRUE(LoadShippedTexts(texts, kLangConfigurator, 0));
  JqwOpening o;
  ASSERT_EQ(OpenJqwSystem(*ini, kNewJqwSystem, &o), 0);
  EXPECT_EQ(o.editIndex, 1);
  EXPECT_EQ(o.name, "JQW System 02");
  EXPECT_TRUE(o.rule[kRuleDelay]);
  EXPECT_FALSE(o.rule[kRuleAutonomy]);
  EXPECT_EQ(JqwRuleField(*ini, 1, kRuleDelay, true).text, "5");
  EXPECT_TRUE(JqwSystemTree(*ini, 1).empty());

  for (int s = 0; s < kMaxModular; ++s) StoreField(ini->Modular[s].Name, 64, "x");
  EXPECT_EQ(OpenJqwSystem(*ini, kNewJqwSystem, &o), 1);
}

TEST(TalquistJqwEditor, RefusalsStoreNothing) {
  struct Case {
    const char* what;
    JqwEntries entries;
    int text;
  };
  auto rule = [](JqwEntries e, int r, bool on, const char* text) {
    e.rule[r] = on;
    e.ruleText[r] = text;
    return e;
  };
  Case cases[] = {
      {"empty name", Entries("", 0, -1, -1, -1), 437},
      {"quote", Entries("a\"", 0, -1, -1, -1), kTextNoQuotes},
      {"no cabinet", Entries("S", -1, -1, -1, -1), 438},
      {"cabinet naming no device", Entries("S", 9, -1, -1, -1), 248},
      {"cabinet past the table", Entries("S", -1, -1, -1, 16), 248},
      {"delay empty", rule(Entries("S", 0, -1, -1, -1), kRuleDelay, true, ""), 253},
      {"delay negative", rule(Entries("S", 0, -1, -1, -1), kRuleDelay, true, "-1"), 253},
      {"delay too large", rule(Entries("S", 0, -1, -1, -1), kRuleDelay, true, "65536"), 253},
      {"autonomy 0", rule(Entries("S", 0, -1, -1, -1), kRuleAutonomy, true, "0"), 254},
      {"autonomy no number", rule(Entries("S", 0, -1, -1, -1), kRuleAutonomy, true, "x"), 254},
      {"ups delay empty", rule(Entries("S", 0, -1, -1, -1), kRuleUpsOff, true, ""), 441},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto ini = Cabinets();
    auto before = std::make_unique<IniStructure>(*ini);
    EXPECT_EQ(SaveJqwSystem(*ini, 0, c.entries), c.text);
    EXPECT_EQ(memcmp(ini.get(), before.get(), sizeof(IniStructure)), 0);
  }
  // Rules switched off are not checked, and text that is no number is a delay of 0.
  auto ini = Cabinets();
  JqwEntries e = rule(Entries("S", 0, -1, -1, -1), kRuleDelay, true, "soon");
  e.ruleText[kRuleAutonomy] = "junk";
  EXPECT_EQ(SaveJqwSystem(*ini, 0, e), 0);
  EXPECT_EQ(ini->Ups[0].SystemShutdownDelay, 0);
  EXPECT_EQ(ini->Ups[0].SystemShutdownLead, 0);  // off: the stored number stays
}

// A two-cabinet system saved into modular.ini and the cabinets' shutdown keys
// into dravel.ini, read back by the real reader.
TEST(TalquistJqwEditor, TwoCabinetsSavedAndReadBack) {
  TempProgramDir dir;
  auto ini = Cabinets();
  JqwEntries e = Entries("Hall", -1, 2, 3, -1);  // cabinet A left empty
  e.rule[kRuleAutonomy] = true;
  e.ruleText[kRuleAutonomy] = "12";
  e.rule[kRuleUpsOff] = true;
  e.ruleText[kRuleUpsOff] = "90";
  ASSERT_EQ(SaveJqwSystem(*ini, 0, e), 0);
  ASSERT_EQ(SaveJqwSystem(*ini, 1, Entries("Lab", 0, -1, -1, -1)), 0);

  INI = *ini;
  ASSERT_EQ(SaveModularINI(), 0);
  ASSERT_EQ(SaveDravelINI(), 0);
  auto back = std::make_unique<IniStructure>();
  memset(back.get(), 0, sizeof(IniStructure));
  ASSERT_EQ(ReadIniFile(*back, kIniModular, dir.file("modular.ini").c_str()), 0);
  ASSERT_EQ(ReadIniFile(*back, kIniDravel, dir.file("dravel.ini").c_str()), 0);

  EXPECT_STREQ(back->Modular[0].Name, "Hall");
  const uint16_t expected[kJqwCabinets] = {0, 3, 4, 0};
  for (int c = 0; c < kJqwCabinets; ++c) EXPECT_EQ(back->Modular[0].BPUIndex[c], expected[c]);
  EXPECT_EQ(back->Modular[1].BPUIndex[0], 1);
  for (int d : {2, 3}) {
    SCOPED_TRACE(d);
    const UpsConfig& u = back->Ups[d];
    EXPECT_EQ(u.SystemShutdown, 1);
    EXPECT_EQ(u.SystemShutDelayAllow, 1);
    EXPECT_EQ(u.SystemShutLeadAllow, 1);
    EXPECT_EQ(u.SystemShutdownDelay, 3);
    EXPECT_EQ(u.SystemShutdownLead, 12);
    EXPECT_EQ(u.UPSShutdown, 1);
    EXPECT_EQ(u.UPSShutdownDelay, 90);
    EXPECT_EQ(u.UPSReboot, 1);  // the page has no field for it: kept
  }

  std::vector<std::string> tree = JqwSystemTree(*back, 0);
  ASSERT_EQ(tree.size(), 3u);
  EXPECT_EQ(tree[0], "Hall");
  EXPECT_EQ(tree[2], "Cab 3");
}

// With both computer rules off the UPS switch-off cannot stay on; every rule
// left off keeps the cabinet's stored numbers.
TEST(TalquistJqwEditor, RulesOffKeepTheirNumbers) {
  auto ini = Cabinets();
  for (int d : {0, 2}) {
    ini->Ups[d].SystemShutdownDelay = 7;
    ini->Ups[d].SystemShutdownLead = 10;
    ini->Ups[d].UPSShutdown = 1;
    ini->Ups[d].UPSShutdownDelay = 180;
  }
  JqwEntries e = Entries("S", 0, 2, -1, -1);
  e.rule[kRuleDelay] = false;
  e.rule[kRuleUpsOff] = true;
  e.ruleText[kRuleUpsOff] = "30";
  ASSERT_EQ(SaveJqwSystem(*ini, 0, e), 0);
  for (int d : {0, 2}) {
    EXPECT_EQ(ini->Ups[d].SystemShutdown, 0);
    EXPECT_EQ(ini->Ups[d].SystemShutdownDelay, 7);
    EXPECT_EQ(ini->Ups[d].SystemShutdownLead, 10);
    EXPECT_EQ(ini->Ups[d].UPSShutdown, 0);
    EXPECT_EQ(ini->Ups[d].UPSShutdownDelay, 180);
  }
  EXPECT_FALSE(JqwUpsOffAvailable(false, false));
  EXPECT_FALSE(JqwRuleField(*ini, 0, kRuleUpsOff, false).enabled);
}

// Against the page as it opened: a rule as shown goes only into a cabinet new
// to the system, and is then checked; a changed rule goes into every cabinet,
// the others keep theirs, also a record no check would pass.
TEST(TalquistJqwEditor, OnlyWhatChangedIsStored) {
  auto ini = Cabinets();
  ini->Modular[0].BPUIndex[0] = 1;
  ini->Modular[0].BPUIndex[1] = 3;
  StoreField(ini->Modular[0].Name, 64, "S");
  ini->Ups[0].SystemShutDelayAllow = 1;
  ini->Ups[0].SystemShutdownDelay = 7;
  ini->Ups[2].SystemShutdownDelay = 9;
  ini->Ups[2].UPSShutdown = 1;  // UPS-off without a computer rule
  ini->Ups[2].UPSShutdownDelay = 240;
  JqwEntries shown = Entries("S", 0, 2, -1, -1);
  shown.ruleText[kRuleDelay] = "7";
  shown.rule[kRuleUpsOff] = true;  // on, with a field left empty
  auto before = std::make_unique<IniStructure>(*ini);

  EXPECT_EQ(SaveJqwSystem(*ini, 0, shown, &shown), 0);
  EXPECT_EQ(memcmp(ini.get(), before.get(), sizeof(IniStructure)), 0);

  JqwEntries renamed = shown;
  renamed.name = "T";
  EXPECT_EQ(SaveJqwSystem(*ini, 0, renamed, &shown), 0);
  EXPECT_STREQ(ini->Modular[0].Name, "T");
  EXPECT_EQ(memcmp(ini->Ups, before->Ups, sizeof ini->Ups), 0);

  JqwEntries lead = renamed;
  lead.rule[kRuleAutonomy] = true;
  lead.ruleText[kRuleAutonomy] = "0";
  EXPECT_EQ(SaveJqwSystem(*ini, 0, lead, &shown), kTextJqwAutonomy);
  lead.ruleText[kRuleAutonomy] = "12";
  ASSERT_EQ(SaveJqwSystem(*ini, 0, lead, &shown), 0);
  for (int d : {0, 2}) {
    EXPECT_EQ(ini->Ups[d].SystemShutLeadAllow, 1);
    EXPECT_EQ(ini->Ups[d].SystemShutdownLead, 12);
    EXPECT_EQ(ini->Ups[d].SystemShutdown, 1);
    EXPECT_EQ(ini->Ups[d].UPSShutdownDelay, before->Ups[d].UPSShutdownDelay);
    EXPECT_EQ(ini->Ups[d].UPSShutdown, before->Ups[d].UPSShutdown);
  }
  EXPECT_EQ(ini->Ups[0].SystemShutdownDelay, 7);
  EXPECT_EQ(ini->Ups[2].SystemShutdownDelay, 9);
  EXPECT_EQ(ini->Ups[2].SystemShutDelayAllow, 0);

  // A cabinet added takes every rule of the page, so the empty UPS-off field
  // is refused now.
  JqwEntries added = shown;
  added.cabinetSlot[2] = 3;
  EXPECT_EQ(SaveJqwSystem(*ini, 0, added, &shown), kTextJqwUpsDelay);
  added.ruleText[kRuleUpsOff] = "60";
  ASSERT_EQ(SaveJqwSystem(*ini, 0, added, &shown), 0);
  EXPECT_EQ(ini->Ups[3].SystemShutDelayAllow, 1);
  EXPECT_EQ(ini->Ups[3].SystemShutdownDelay, 7);
  EXPECT_EQ(ini->Ups[3].UPSShutdownDelay, 60);
  EXPECT_EQ(ini->Ups[3].UPSReboot, 1);
  EXPECT_EQ(ini->Ups[2].UPSShutdownDelay, 60);  // typed: a change for every cabinet
}

// Three cabinets with the lead rule on at 11 minutes whose other rules differ:
// A delay on (7 min) with UPS-off after 180 s, B no UPS-off, C no delay with
// UPS-off after 300 s. The page shows C's switches and A's numbers. Lead
// switched off: both computer rules show off, the page unticks UPS-off by
// itself, and no cabinet loses its UPS-off switch or delay for that.
TEST(TalquistJqwEditor, UpsOffUntickedByThePageIsNoChange) {
  auto ini = Cabinets();
  const struct {
    int slot;
    uint8_t delayOn;
    uint16_t delay;
    uint8_t upsOff;
    uint16_t upsOffDelay;
  } cabinets[] = {{0, 1, 7, 1, 180}, {2, 0, 5, 0, 120}, {3, 0, 5, 1, 300}};
  for (const auto& c : cabinets) {
    UpsConfig& u = ini->Ups[c.slot];
    u.SystemShutdown = 1;
    u.SystemShutDelayAllow = c.delayOn;
    u.SystemShutdownDelay = c.delay;
    u.SystemShutLeadAllow = 1;
    u.SystemShutdownLead = 11;
    u.UPSShutdown = c.upsOff;
    u.UPSShutdownDelay = c.upsOffDelay;
  }
  StoreField(ini->Modular[0].Name, 64, "S");
  ini->Modular[0].BPUIndex[0] = 1;
  ini->Modular[0].BPUIndex[1] = 3;
  ini->Modular[0].BPUIndex[2] = 4;
  JqwEntries shown = Entries("S", 0, 2, 3, -1);
  shown.rule[kRuleDelay] = false;
  shown.ruleText[kRuleDelay].clear();
  shown.rule[kRuleAutonomy] = true;
  shown.ruleText[kRuleAutonomy] = "11";
  shown.rule[kRuleUpsOff] = true;
  shown.ruleText[kRuleUpsOff] = "180";
  JqwEntries leadOff = shown;
  leadOff.rule[kRuleAutonomy] = false;
  leadOff.ruleText[kRuleAutonomy].clear();
  leadOff.upsOffByPage = true;  // held as shown: on, 180
  const IniStructure before = *ini;
  ASSERT_EQ(SaveJqwSystem(*ini, 0, leadOff, &shown), 0);
  for (const auto& c : cabinets) {
    SCOPED_TRACE(c.slot);
    UpsConfig expected = before.Ups[c.slot];
    expected.SystemShutLeadAllow = 0;
    expected.SystemShutdown = c.delayOn;
    EXPECT_EQ(std::memcmp(&expected, &ini->Ups[c.slot], sizeof expected), 0);
  }
  EXPECT_EQ(ini->Ups[0].UPSShutdown, 1);  // its delay rule still shuts the computer down

  // A cabinet new to the system takes the page as it shows: no computer rule,
  // no UPS-off, and the greyed number is not judged.
  JqwEntries added = leadOff;
  added.cabinetSlot[3] = 1;  // the plain UPS, as a cabinet only here
  added.ruleText[kRuleUpsOff].clear();
  ASSERT_EQ(SaveJqwSystem(*ini, 0, added, &shown), 0);
  EXPECT_EQ(ini->Ups[1].UPSShutdown, 0);
  EXPECT_EQ(ini->Ups[1].SystemShutdown, 0);
  EXPECT_EQ(ini->Ups[0].UPSShutdown, 1);
}

// Opening: the last cabinet present sets the switches, the first one the values;
// a cabinet that is no longer of the family is not offered and stays unselected.
TEST(TalquistJqwEditor, OpeningReadsTheCabinets) {
  auto ini = Cabinets();
  ASSERT_EQ(SaveJqwSystem(*ini, 0, Entries("S", 0, 2, 3, -1)), 0);
  ini->Ups[0].SystemShutdownDelay = 7;
  ini->Ups[3].SystemShutDelayAllow = 0;
  ini->Ups[3].SystemShutLeadAllow = 1;
  StoreField(ini->Ups[2].Type, sizeof ini->Ups[2].Type, "VARKO1000000XX");

  JqwOpening o;
  ASSERT_EQ(OpenJqwSystem(*ini, 0, &o), 0);
  EXPECT_EQ(o.name, "S");
  EXPECT_EQ(o.cabinetRow[0], 0);
  EXPECT_EQ(o.cabinetRow[1], -1);
  EXPECT_EQ(o.cabinetRow[2], 1);  // Cab 3 is the second entry offered now
  EXPECT_FALSE(o.rule[kRuleDelay]);
  EXPECT_TRUE(o.rule[kRuleAutonomy]);
  EXPECT_EQ(JqwRuleField(*ini, 0, kRuleDelay, true).text, "7");

  // A stored entry past the device table is neither shown nor used.
  ini->Modular[0].BPUIndex[0] = 17;
  ASSERT_EQ(OpenJqwSystem(*ini, 0, &o), 0);
  EXPECT_EQ(o.cabinetRow[0], -1);
  EXPECT_EQ(JqwRuleField(*ini, 0, kRuleDelay, true).text, "5");
  EXPECT_EQ(JqwSystemTree(*ini, 0).size(), 3u);
}

// Deleting a system frees its slot whole: a new system there starts empty.
TEST(TalquistJqwEditor, DeletedSystemLeavesNothingBehind) {
  auto ini = Cabinets();
  ASSERT_EQ(SaveJqwSystem(*ini, 0, Entries("S", 0, 2, 3, -1)), 0);
  DeleteModularSystem(*ini, 0);
  EXPECT_EQ(ini->Modular[0].Name[0], '\0');
  for (uint16_t entry : ini->Modular[0].BPUIndex) EXPECT_EQ(entry, 0);
  EXPECT_EQ(ini->Ups[2].UPSReboot, 1);
}

}  // namespace
