#include "group_event_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "bounded_text.h"
#include "ini/ini_image.h"
#include "ini/ini_keys.h"
#include "ini/ini_reader.h"
#include "ini/ini_writer.h"
#include "testing/test_support.h"
#include "text_numbers.h"

namespace {

// Group 0 "Hall" with three members, redundancy N+1.
std::unique_ptr<IniStructure> Group() {
  auto ini = std::make_unique<IniStructure>();
  memset(ini.get(), 0, sizeof(IniStructure));
  for (int d = 0; d < 3; ++d) {
    const char name[2] = {static_cast<char>('A' + d), 0};
    StoreField(ini->Ups[d].Name, sizeof ini->Ups[d].Name, name);
    ini->Groups[0].Members[d] = static_cast<uint16_t>(d + 1);
  }
  StoreField(ini->Groups[0].Name, 64, "Hall");
  ini->Groups[0].RedundancyLevel = 1;
  return ini;
}

ConditionRow Row(int event, int quantifier, int count) {
  ConditionRow r;
  r.event = event;
  r.quantifier = quantifier;
  r.count = count;
  r.countShown = quantifier == kExactly || quantifier == kAtLeast;
  return r;
}

GroupEventEntries Event(const char* name, ConditionRow first) {
  GroupEventEntries e;
  e.name = name;
  e.rows[0] = first;
  return e;
}

// Every quantifier stored, written to the group file, read back by the reader
// and shown again as it was chosen; the stored values are the ones the daemon
// counts members by.
TEST(TalquistGroupEventEditor, ConditionsRoundTripThroughTheGroupFile) {
  struct Case {
    ConditionRow row;
    uint16_t type, priority;
  };
  const Case cases[] = {
      {Row(2, kExactly, 1), 3, 1},
      {Row(2, kExactly, 3), 3, 3},
      {Row(2, kAtLeast, 2), 3, 102},
      {Row(21, kAtLeast, 3), 22, 103},
      {Row(0, kAllButOne, 1), 1, 254},
      {Row(5, kAllMembers, 1), 6, 255},
      {Row(22, kAllMembers, 1), 23, 1},  // redundancy events carry the group's level
      {Row(23, kAllMembers, 1), 24, 1},
  };
  TempProgramDir dir;
  auto ini = Group();
  GroupEventEntries e = Event("All", Row(-1, -1, 1));
  for (size_t k = 0; k < 6; ++k) e.rows[k] = cases[k].row;
  ASSERT_EQ(StoreGroupEvent(*ini, 0, 0, e), 0);
  GroupEventEntries f = Event("Rest", cases[6].row);
  f.rows[1] = cases[7].row;
  ASSERT_EQ(StoreGroupEvent(*ini, 0, 1, f), 0);

  INI = *ini;
  ASSERT_EQ(SaveGroupsINI(), 0);
  auto back = std::make_unique<IniStructure>();
  memset(back.get(), 0, sizeof(IniStructure));
  ASSERT_EQ(ReadIniFile(*back, kIniGroup, dir.file("group_00.ini").c_str(), 0), 0);
  for (size_t c = 0; c < 8; ++c) {
    SCOPED_TRACE(c);
    const GroupEventRecord& event = back->Groups[0].Events[c / 6];
    const int k = static_cast<int>(c % 6);
    EXPECT_EQ(event.Type[k], cases[c].type);
    EXPECT_EQ(event.Priority[k], cases[c].priority);
    ConditionRow shown = LoadCondition(event, k);
    EXPECT_EQ(shown.event, cases[c].row.event);
    EXPECT_EQ(shown.quantifier, cases[c].row.quantifier);
    EXPECT_EQ(shown.countShown, cases[c].row.countShown);
    if (shown.countShown) {
      EXPECT_EQ(shown.count, cases[c].row.count);
    }
  }
}

// Stored values the editor never writes are shown as the daemon reads them:
// 100 counts "at least 0", not "exactly 100".
TEST(TalquistGroupEventEditor, StoredValuesShownAsTheDaemonCounts) {
  struct Case {
    uint16_t type, priority;
    int event, quantifier, count;
  };
  const Case cases[] = {
      {3, 0, 2, kExactly, 0},      {3, 99, 2, kExactly, 99},  {3, 100, 2, kAtLeast, 0},
      {3, 253, 2, kAtLeast, 153},  {0, 102, -1, -1, 1},       {25, 102, -1, -1, 1},
      {24, 7, 23, kAllMembers, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << "/" << c.priority);
    GroupEventRecord event{};
    event.Type[3] = c.type;
    event.Priority[3] = c.priority;
    ConditionRow row = LoadCondition(event, 3);
    EXPECT_EQ(row.event, c.event);
    EXPECT_EQ(row.quantifier, c.quantifier);
    EXPECT_EQ(row.count, c.count);
  }
  // A member event stored without a chosen quantifier keeps its stored one.
  GroupEventRecord event{};
  event.Priority[0] = 103;
  StoreCondition(event, 0, Row(4, -1, 1), 1);
  EXPECT_EQ(event.Type[0], 5);
  EXPECT_EQ(event.Priority[0], 103);
}

// "At least 2 members on battery" with a log entry and the system shutdown,
// written with the keys and values the daemon reads.
TEST(TalquistGroupEventEditor, AtLeastTwoOnBatteryWithLogAndShutdown) {
  TempProgramDir dir;
  auto ini = Group();
  GroupEventEntries e = Event("Two on battery", Row(2, kAtLeast, 2));
  e.on[kActLog] = true;
  e.delay[kActLog] = "0";
  e.on[kActShutdown] = true;
  e.on[kActExecute] = false;
  e.delay[kActExecute] = "";
  ASSERT_EQ(StoreGroupEvent(*ini, 0, 0, e), 0);
  INI = *ini;
  ASSERT_EQ(SaveGroupsINI(), 0);
  const std::string text = dir.Read("group_00.ini");
  for (const char* line : {"[Event_00]\nType1=3\nType2=0\n", "Priority1=102\n", "\nLog=1\nLogDelay=0\n",
                           "\nShutdown=1\n", "\nMessage=\"Two on battery\"\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  auto back = std::make_unique<IniStructure>();
  memset(back.get(), 0, sizeof(IniStructure));
  ASSERT_EQ(ReadIniFile(*back, kIniGroup, dir.file("group_00.ini").c_str(), 0), 0);
  const GroupEventRecord& r = back->Groups[0].Events[0];
  EXPECT_EQ(r.Type[0], 3);
  EXPECT_EQ(r.Priority[0], 102);
  EXPECT_EQ(r.Job.Log, 1);
  EXPECT_EQ(r.Job.Shutdown, 1);
  EXPECT_EQ(r.Job.Execute, 0);
  GroupEventView v = GroupEventActions(r);
  EXPECT_EQ(v.name, "Two on battery");
  EXPECT_TRUE(v.on[kActLog]);
  EXPECT_TRUE(v.on[kActShutdown]);
  EXPECT_FALSE(v.on[kActSms]);
}

// Refusals store nothing; unchecked delays follow the jobs page's rule.
TEST(TalquistGroupEventEditor, StoreRefusals) {
  struct Case {
    const char* what;
    void (*change)(GroupEventEntries&);
    int text;
  };
  const Case cases[] = {
      {"empty name", [](GroupEventEntries& e) { e.name = "\r\n"; }, kTextEventName},
      {"quote in name", [](GroupEventEntries& e) { e.name = "say \"hi\""; }, kTextNoQuotes},
      {"quote in program", [](GroupEventEntries& e) { e.file = "/bin/\"x"; }, kTextNoQuotes},
      {"delay too large", [](GroupEventEntries& e) { e.on[kActEmail] = true; e.delay[kActEmail] = "70000"; },
       kTextOutOfRange},
      {"negative interval", [](GroupEventEntries& e) { e.on[kActExecute] = true; e.interval[kActExecute] = "-1"; },
       kTextOutOfRange},
      {"letters", [](GroupEventEntries& e) { e.on[kActSms] = true; e.delay[kActSms] = "soon"; }, kTextOutOfRange},
      // The group file keeps an event by its first condition: saved without
      // one, it would be gone after the save.
      {"no condition", [](GroupEventEntries& e) { e.rows[0] = ConditionRow{}; }, kTextNoFirstCondition},
      {"first row empty", [](GroupEventEntries& e) {
         e.rows[1] = e.rows[0];
         e.rows[0] = ConditionRow{};
       }, kTextNoFirstCondition},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto ini = Group();
    GroupEventEntries e = Event("E", Row(2, kAtLeast, 2));
    c.change(e);
    EXPECT_EQ(StoreGroupEvent(*ini, 0, 0, e), c.text);
    const GroupEventRecord zero{};
    EXPECT_EQ(memcmp(&ini->Groups[0].Events[0], &zero, sizeof zero), 0);
  }
}

// An action switched off shows its fields emptied by the page: the event keeps
// the action's numbers and program for when it is switched on again; an
// action switched on stores what it shows.
TEST(TalquistGroupEventEditor, ActionsSwitchedOffKeepTheirNumbers) {
  auto ini = Group();
  GroupEventEntries e = Event("E", Row(2, kAtLeast, 2));
  e.on[kActEmail] = e.on[kActExecute] = true;
  e.delay[kActEmail] = "30";
  e.delay[kActExecute] = "5";
  e.interval[kActExecute] = "60";
  e.file = "/usr/local/bin/notify";
  ASSERT_EQ(StoreGroupEvent(*ini, 0, 0, e), 0);
  e.on[kActEmail] = e.on[kActExecute] = false;
  e.delay[kActEmail] = e.delay[kActExecute] = e.interval[kActExecute] = e.file = "";
  e.on[kActSms] = true;
  e.delay[kActSms] = "12";
  ASSERT_EQ(StoreGroupEvent(*ini, 0, 0, e), 0);
  const JobRecord& job = ini->Groups[0].Events[0].Job;
  EXPECT_EQ(int(job.Email), 0);
  EXPECT_EQ(int(job.EmailDelay), 30);
  EXPECT_EQ(int(job.Execute), 0);
  EXPECT_EQ(int(job.ExecuteDelay), 5);
  EXPECT_EQ(int(job.ExecuteInterval), 60);
  EXPECT_STREQ(job.File, "/usr/local/bin/notify");
  EXPECT_EQ(int(job.SMS), 1);
  EXPECT_EQ(int(job.SMSDelay), 12);
}

// Names pick the first equal slot; the 64 slots fill, and the names list the
// slots in use.
TEST(TalquistGroupEventEditor, SlotsByName) {
  auto ini = Group();
  GroupConfig& g = ini->Groups[0];
  for (int e = 0; e < kGroupEvents; ++e) {
    ASSERT_EQ(FirstFreeGroupEvent(g), e);
    ASSERT_EQ(StoreGroupEvent(*ini, 0, e, Event(e % 2 ? "Odd" : "Even", Row(1, kAllMembers, 1))), 0);
  }
  EXPECT_EQ(FirstFreeGroupEvent(g), -1);
  EXPECT_EQ(FindGroupEvent(g, "Odd"), 1);
  EXPECT_EQ(FindGroupEvent(g, "Hall"), -1);
  EXPECT_EQ(GroupEventSlots(g).size(), 64u);
  std::vector<std::string> members = GroupMemberNames(*ini, 0);
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[2], "C");
  g.Members[0] = 0;
  EXPECT_TRUE(GroupMemberNames(*ini, 0).empty());
}

// Export and import through the group-events file: the events of one group
// reach another; a file that is no set of events, or none at all, changes nothing.
TEST(TalquistGroupEventEditor, ExportAndImport) {
  TempProgramDir dir;
  auto ini = Group();
  ASSERT_EQ(StoreGroupEvent(*ini, 0, 0, Event("One", Row(2, kAtLeast, 2))), 0);
  ASSERT_EQ(StoreGroupEvent(*ini, 0, 1, Event("Two", Row(22, kAllMembers, 1))), 0);
  const std::string path = dir.file("events.bin");
  ASSERT_EQ(ExportGroupEvents(*ini, 0, path.c_str()), 0);
  ASSERT_EQ(dir.Read("events.bin").size(), 2u * sizeof(GroupEventRecord));
  ini->Groups[1].Events[40].Type[0] = 9;
  ASSERT_EQ(ImportGroupEvents(*ini, 1, path.c_str()), 0);
  EXPECT_EQ(memcmp(ini->Groups[1].Events, ini->Groups[0].Events, sizeof ini->Groups[0].Events), 0);

  dir.Write("junk.bin", std::string(100, 'x'));
  EXPECT_EQ(ImportGroupEvents(*ini, 2, dir.file("junk.bin").c_str()), 530);
  EXPECT_EQ(ImportGroupEvents(*ini, 2, dir.file("missing.bin").c_str()), kTextEventsFileFailed);
  std::string why;
  EXPECT_EQ(ExportGroupEvents(*ini, 0, dir.file("no/such/dir.bin").c_str(), &why), kTextEventsFileFailed);
  EXPECT_EQ(why.rfind(dir.file("no/such/dir.bin") + ": ", 0), 0u) << why;  // the notice names the file
  const GroupConfig zero{};
  EXPECT_EQ(memcmp(ini->Groups[2].Events, zero.Events, sizeof zero.Events), 0);
}

}  // namespace
