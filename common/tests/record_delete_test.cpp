/*
 * Runs the delete functions of the configuration image on filled tables and checks which records
 * move, which bytes are zeroed and what stays. One test walks kLists, whose callbacks fill a slot,
 * read its mark, expose its bytes and delete it, so six lists share the same checks. The other
 * tests cover what is particular to groups, their events, JQW systems and default jobs. Each test
 * builds its own zeroed image, so none depends on another.
 */
#include "ini/record_delete.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "bounded_text.h"
#include "ini/default_job.h"
#include "ini/ini_image.h"

namespace {

// Zeroes every byte, padding included, because the tests compare whole records and the whole image
// byte by byte.
std::unique_ptr<IniStructure> Blank() {
  auto ini = std::make_unique<IniStructure>();
  memset(ini.get(), 0, sizeof(IniStructure));
  return ini;
}

// Looks at bytes instead of fields, so a leftover anywhere in a freed record is caught.
bool AllZero(const void* p, size_t n) {
  const unsigned char* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i)
    if (b[i] != 0) return false;
  return true;
}

// One list of the image: how to fill slot i with a record that is recognisable
// in every field, how to read the record's mark back, and the slot's bytes.
struct ListCase {
  const char* name;
  // Capacity of the list, which is also the first index out of range.
  int slots;
  std::function<void(IniStructure&, int)> fill;
  std::function<int(const IniStructure&, int)> mark;  // 0 = freed
  // Returns the start of slot i and stores the record's size through the last argument, so that
  // records of different types go through one check.
  std::function<const void*(const IniStructure&, int, size_t*)> bytes;
  // The delete function under test: 0 when done, 1 for an index out of range.
  std::function<int(IniStructure&, int)> remove;
};

// Slot 4 gets the name R4, which Mark reads back as 5.
void Name(char* field, size_t width, int i) { StoreField(field, width, ("R" + std::to_string(i)).c_str()); }
// The added 1 keeps slot 0, with mark 1, apart from a freed slot, whose empty name gives 0.
int Mark(const char* field) { return field[0] == 'R' ? atoi(field + 1) + 1 : 0; }

const ListCase kLists[] = {
    {"group", kMaxGroups,
     [](IniStructure& ini, int i) {
       GroupConfig& g = ini.Groups[i];
       Name(g.Name, sizeof g.Name, i);
       g.Members[0] = static_cast<uint16_t>(i + 1);
       g.AllowedUPSShutdown = 1;
       // Values in the first and in the 64th event lie far apart in the record, so clearing only
       // its front would be noticed.
       g.Events[0].Type[0] = 3;
       g.Events[63].Job.Log = 1;
     },
     [](const IniStructure& ini, int i) { return Mark(ini.Groups[i].Name); },
     [](const IniStructure& ini, int i, size_t* n) -> const void* { *n = sizeof(GroupConfig); return &ini.Groups[i]; },
     DeleteGroup},
    {"sensor", kMaxSensors,
     [](IniStructure& ini, int i) {
       Name(ini.Sensors[i].Name, sizeof ini.Sensors[i].Name, i);
       ini.Sensors[i].IndexUPS = 2;
       ini.Sensors[i].TempThrUp = 400;
     },
     [](const IniStructure& ini, int i) { return Mark(ini.Sensors[i].Name); },
     [](const IniStructure& ini, int i, size_t* n) -> const void* { *n = sizeof(SensorConfig); return &ini.Sensors[i]; },
     DeleteSensor},
    {"JQW system", kMaxModular,
     [](IniStructure& ini, int i) {
       Name(ini.Modular[i].Name, sizeof ini.Modular[i].Name, i);
       ini.Modular[i].BPUIndex[3] = 99;  // names no device: nothing to reset
     },
     [](const IniStructure& ini, int i) { return Mark(ini.Modular[i].Name); },
     [](const IniStructure& ini, int i, size_t* n) -> const void* { *n = sizeof(ModularConfig); return &ini.Modular[i]; },
     DeleteModularSystem},
    {"schedule", kMaxSchedules,
     [](IniStructure& ini, int i) {
       ini.Schedules[i].Action = 2;
       ini.Schedules[i].UpsIndex = static_cast<uint16_t>(i + 1);  // the mark
       ini.Schedules[i].Time = 1700000000;
       StoreField(ini.Schedules[i].Data, sizeof ini.Schedules[i].Data, "6571A2B00001010200");
     },
     [](const IniStructure& ini, int i) { return ini.Schedules[i].Action ? ini.Schedules[i].UpsIndex : 0; },
     [](const IniStructure& ini, int i, size_t* n) -> const void* { *n = sizeof(ScheduleEntry); return &ini.Schedules[i]; },
     DeleteSchedule},
    {"e-mail recipient", kMaxRecipients,
     [](IniStructure& ini, int i) {
       Name(ini.EmailRecipients[i].Name, sizeof ini.EmailRecipients[i].Name, i);
       StoreField(ini.EmailRecipients[i].EmailAddress, 128, "a@b.c");
     },
     [](const IniStructure& ini, int i) { return Mark(ini.EmailRecipients[i].Name); },
     [](const IniStructure& ini, int i, size_t* n) -> const void* { *n = sizeof(EmailRecipient); return &ini.EmailRecipients[i]; },
     DeleteEmailRecipient},
    {"SMS recipient", kMaxRecipients,
     [](IniStructure& ini, int i) {
       Name(ini.SmsRecipients[i].Name, sizeof ini.SmsRecipients[i].Name, i);
       StoreField(ini.SmsRecipients[i].TelNumber, 64, "+391234");
     },
     [](const IniStructure& ini, int i) { return Mark(ini.SmsRecipients[i].Name); },
     [](const IniStructure& ini, int i, size_t* n) -> const void* { *n = sizeof(SmsRecipient); return &ini.SmsRecipients[i]; },
     DeleteSmsRecipient},
};

// Every list: with all slots used, deleting slot 1 moves the later records
// down and frees the last slot whole; deleting the last slot only frees it; an
// index out of range changes nothing.
TEST(RecordDelete, ListsCompactAndFreeTheLastSlotWhole) {
  for (const ListCase& c : kLists) {
    SCOPED_TRACE(c.name);
    auto ini = Blank();
    for (int i = 0; i < c.slots; ++i) c.fill(*ini, i);

    ASSERT_EQ(c.remove(*ini, 1), 0);
    EXPECT_EQ(c.mark(*ini, 0), 1);
    // Slot i now holds the record that was in slot i + 1, whose mark is i + 2: slot 2 holds R3
    // with mark 4.
    for (int i = 1; i + 1 < c.slots; ++i) EXPECT_EQ(c.mark(*ini, i), i + 2) << "slot " << i;
    size_t n = 0;
    const void* last = c.bytes(*ini, c.slots - 1, &n);
    EXPECT_TRUE(AllZero(last, n));

    // The record now in the second-to-last slot was the last one: deleting it
    // frees that slot and moves nothing else.
    ASSERT_EQ(c.remove(*ini, c.slots - 2), 0);
    // With ten slots, slot 7 holds R8 with mark 9, and slot 8, which held R9 after the first
    // delete, is now zero.
    EXPECT_EQ(c.mark(*ini, c.slots - 3), c.slots - 1);
    EXPECT_TRUE(AllZero(c.bytes(*ini, c.slots - 2, &n), n));

    // The copy covers the whole image, since a refused delete must leave the other lists alone
    // too, not just its own.
    auto before = std::make_unique<IniStructure>(*ini);
    EXPECT_EQ(c.remove(*ini, -1), 1);
    EXPECT_EQ(c.remove(*ini, c.slots), 1);
    EXPECT_EQ(memcmp(before.get(), ini.get(), sizeof(IniStructure)), 0);
  }
}

// A group created in the freed slot starts from nothing: no members, rules or
// events of the group that was there.
TEST(RecordDelete, NewGroupInheritsNothing) {
  auto ini = Blank();
  for (int g = 0; g < kMaxGroups; ++g) {
    Name(ini->Groups[g].Name, sizeof ini->Groups[g].Name, g);
    // All members and events are set, so whatever part of a record a delete forgets to clear shows
    // up in the freed slots.
    for (int m = 0; m < kGroupMembers; ++m) ini->Groups[g].Members[m] = static_cast<uint16_t>(m + 1);
    ini->Groups[g].RedundancyLevel = 2;
    ini->Groups[g].BatteryRuntimeShutdown = 7;
    for (GroupEventRecord& ev : ini->Groups[g].Events) {
      ev.Type[0] = 5;
      StoreField(ev.Job.FileParameter, sizeof ev.Job.FileParameter, "x");
    }
  }
  // Slot 9 is freed first, then deleting slot 0 moves R1 to R8 into slots 0 to 7. That leaves
  // slots 8 and 9 free, and the zeroed slot 9 takes part in the second shift.
  ASSERT_EQ(DeleteGroup(*ini, 9), 0);
  ASSERT_EQ(DeleteGroup(*ini, 0), 0);
  // The first free slot, where an editor creates the next group.
  int free = 0;
  while (free < kMaxGroups && ini->Groups[free].Name[0] != '\0') ++free;
  ASSERT_EQ(free, 8);
  EXPECT_TRUE(AllZero(&ini->Groups[8], sizeof(GroupConfig)));
  EXPECT_TRUE(AllZero(&ini->Groups[9], sizeof(GroupConfig)));
  EXPECT_STREQ(ini->Groups[0].Name, "R1");
}

TEST(RecordDelete, GroupEventsMoveWithinTheirGroup) {
  auto ini = Blank();
  // Event e carries the value e + 1, which tells where it came from. The 77 in group 3 shows that
  // the shift stops at the end of group 2.
  for (int e = 0; e < kGroupEvents; ++e) ini->Groups[2].Events[e].Type[0] = static_cast<uint16_t>(e + 1);
  ini->Groups[3].Events[5].Type[0] = 77;

  ASSERT_EQ(DeleteGroupEvent(*ini, 2, 5), 0);
  // Slot 4 lies before the deleted event and keeps 5; slot 5 takes the 7 of slot 6, and slot 62
  // the 64 of the last slot.
  EXPECT_EQ(ini->Groups[2].Events[4].Type[0], 5);
  EXPECT_EQ(ini->Groups[2].Events[5].Type[0], 7);
  EXPECT_EQ(ini->Groups[2].Events[62].Type[0], 64);
  EXPECT_TRUE(AllZero(&ini->Groups[2].Events[63], sizeof(GroupEventRecord)));
  EXPECT_EQ(ini->Groups[3].Events[5].Type[0], 77);

  // The last event is cleared where it is.
  ini->Groups[2].Events[63].Type[0] = 99;
  ASSERT_EQ(DeleteGroupEvent(*ini, 2, 63), 0);
  EXPECT_EQ(ini->Groups[2].Events[62].Type[0], 64);
  EXPECT_EQ(ini->Groups[2].Events[63].Type[0], 0);

  // Group 10 and event 64 are each one past the end, so both indexes have to be checked.
  EXPECT_EQ(DeleteGroupEvent(*ini, 10, 0), 1);
  EXPECT_EQ(DeleteGroupEvent(*ini, 2, 64), 1);
}

// Deleting a JQW system hands its cabinet devices back their own shutdown
// settings; an entry above 16 names no device and must not index past the table.
TEST(RecordDelete, JqwSystemResetsOnlyItsCabinetDevices) {
  auto ini = Blank();
  // Every value set here differs from the one expected after the delete, so a field that is not
  // reset cannot pass by chance.
  for (UpsConfig& u : ini->Ups) {
    u.SystemShutdown = 1;
    u.SystemShutDelayAllow = 1;
    u.SystemShutLeadAllow = 1;
    u.SystemShutdownDelay = 30;
    u.SystemShutdownLead = 40;
    u.UPSShutdown = 1;
    u.UPSShutdownDelay = 120;
    u.UPSReboot = 0;
  }
  auto before = std::make_unique<IniStructure>(*ini);
  Name(ini->Modular[0].Name, sizeof ini->Modular[0].Name, 0);
  // Entries count devices from 1, and 0 names none: 2 is Ups[1] and 16 is Ups[15]. The 17 sits
  // between them to show that a bad entry is passed over without ending the walk.
  ini->Modular[0].BPUIndex[0] = 2;
  ini->Modular[0].BPUIndex[1] = 17;
  ini->Modular[0].BPUIndex[2] = 16;
  ini->Modular[0].BPUIndex[3] = 0;
  Name(ini->Modular[1].Name, sizeof ini->Modular[1].Name, 1);
  ini->Modular[1].BPUIndex[0] = 3;

  ASSERT_EQ(DeleteModularSystem(*ini, 0), 0);
  for (int d : {1, 15}) {
    SCOPED_TRACE(d);
    const UpsConfig& u = ini->Ups[d];
    EXPECT_EQ(u.SystemShutdown, 0);
    EXPECT_EQ(u.SystemShutDelayAllow, 0);
    EXPECT_EQ(u.SystemShutLeadAllow, 0);
    EXPECT_EQ(u.SystemShutdownDelay, 5);
    EXPECT_EQ(u.SystemShutdownLead, 5);
    EXPECT_EQ(u.UPSShutdown, 0);
    EXPECT_EQ(u.UPSShutdownDelay, 5);
    EXPECT_EQ(u.UPSReboot, 1);
  }
  // Device 2 belongs to the other system through its entry 3; devices 0 and 14 are neighbours of
  // the reset ones and would change if the index were off by one.
  for (int d : {0, 2, 14})
    EXPECT_EQ(memcmp(&ini->Ups[d], &before->Ups[d], sizeof(UpsConfig)), 0) << "device " << d;
  // The second system has moved into slot 0 together with its device list.
  EXPECT_STREQ(ini->Modular[0].Name, "R1");
  EXPECT_EQ(ini->Modular[0].BPUIndex[0], 3);
}

TEST(RecordDelete, DefaultJobsOfAKindClipToItsTable) {
  auto ini = Blank();
  struct Case {
    // The range includes both first and last; reset is the count of jobs expected to be set after
    // clipping.
    int kind, first, last, reset;
  } cases[] = {
      {kDefaultJobsUps, 0, 29, 30},
      {kDefaultJobsSTS, -5, 100, 32},
      {kDefaultJobsKZD, 35, 35, 1},
      {kDefaultJobsJQW, 0, 11, 12},
      {kDefaultJobsJQW, 12, 20, 0},
      {7, 0, 10, 0},
  };
  // For STS, -5 to 100 shrinks to the 32 entries 0 to 31. JQW has 12 entries, so 0 to 11 sets them
  // all and 12 to 20 none. Kind 7 is expected to match no table and gives 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(SetDefaultJobs(*ini, c.kind, c.first, c.last), c.reset);
  }
  EXPECT_EQ(ini->Jobs[29].Log, 1);
  EXPECT_EQ(ini->JobsSTS[0].Log, 1);
  // Only index 35 of this table was asked for, so its neighbour must still be blank.
  EXPECT_EQ(ini->JobsKZD[34].Log, 0);
  EXPECT_EQ(ini->JobsKZD[35].Log, 1);
  EXPECT_EQ(ini->JobsJQW[11].LocalMessage, 1);
}

}  // namespace
