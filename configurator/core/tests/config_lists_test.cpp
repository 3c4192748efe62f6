// The configuration page's list texts, device tabs and tab locks.
#include "config_lists.h"
#include "core_fixture.h"
#include "device_editor.h"
#include "ini/device_remove.h"
#include "ini/ini_image.h"

#include <cstring>
#include <ctime>

namespace {

// Clears the whole record first, so nothing from an earlier device in the slot remains. The texts
// are copied without a length check and must fit their fields.
void Device(int slot, const char* name, const char* type, uint16_t connection, const char* port,
            const char* ip) {
  UpsConfig& d = INI1.Ups[slot];
  std::memset(&d, 0, sizeof d);
  std::strcpy(d.Name, name);
  std::strcpy(d.Type, type);
  d.Connection = connection;
  std::strcpy(d.Port, port);
  std::strcpy(d.IPAddress, ip);
}

// Expected rows are built from the loaded language texts, so the tests check which text number is
// used and not its wording.
std::string T(int n) { return LangText(n); }

class TalquistConfigLists : public StartedConfigurator {
 protected:
  void SetUp() override {
    StartedConfigurator::SetUp();
    // Comes after the base SetUp, so whatever devices that left in INI1 are gone and each test
    // begins with empty slots.
    std::memset(INI1.Ups, 0, sizeof INI1.Ups);
  }
};

// The list follows from the type text: an unknown type, an empty slot (6) and an index past the
// table (16) all give -1. Slot 5 covers an unknown connection number and a name whose angle
// brackets must be escaped.
TEST_F(TalquistConfigLists, DevicesGoToTheirTabAndShowTheirConnection) {
  Device(0, "Main", "PLOXA 10kVA-01", 0, "USB", "");
  Device(1, "Far", "VARKO 6kVA-0021", 3, "", "10.0.0.7");
  Device(2, "Cab", "VARKO JQW-000001", 3, "", "127.0.0.1");
  Device(3, "Switch", "VARKO4STS-00001", 5, "agent", "127.0.0.1");
  Device(4, "Odd", "nothing we know", 0, "USB", "");
  Device(5, "A<b>", "VARKO 6kVA-0021", 9, "", "");
  struct Case {
    int slot;
    int list;
    std::string text;
  } cases[] = {
      {0, kRowUps, "Main<br>PLOXA 10kVA-01<br>" + T(191) + " - USB"},
      {1, kRowUps, "Far<br>VARKO 6kVA-0021<br>" + T(134) + " - " + T(192) + " - 10.0.0.7"},
      {3, kRowSts, "Switch<br>VARKO3STS-00001<br>" + T(134) + " - " + T(422) + " - 127.0.0.1"},
      {4, -1, ""},
      {5, kRowUps, "A&lt;b&gt;<br>VARKO 6kVA-0021<br>" + T(242)},
      {6, -1, ""},
      {16, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(DeviceListOf(INI1, c.slot), c.list);
    // Without a list there is no row to ask for, so the -1 cases end at the check above.
    if (c.list >= 0) {
      EXPECT_EQ(ListRowText(INI1, c.list, c.slot), c.text);
    }
  }
}

TEST_F(TalquistConfigLists, TabLocksFollowTheDevices) {
  EXPECT_TRUE(ComputeTabLocks(INI1).groupLocked);
  EXPECT_TRUE(ComputeTabLocks(INI1).jqwSystemLocked);
  Device(0, "One", "VARKO 6kVA-0021", 0, "USB", "");
  EXPECT_TRUE(ComputeTabLocks(INI1).groupLocked);
  // The second device sits in slot 7, so the lock has to open on the number of devices and not on
  // neighbouring slots.
  Device(7, "Two", "PLOXA 10kVA-01", 3, "", "1.2.3.4");
  EXPECT_FALSE(ComputeTabLocks(INI1).groupLocked);
}

TEST_F(TalquistConfigLists, OtherRowsAndReferencesThatNameNoDevice) {
  Device(0, "Main", "PLOXA 10kVA-01", 0, "USB", "");
  std::memset(INI1.Sensors, 0, sizeof INI1.Sensors);
  std::strcpy(INI1.Sensors[0].Name, "Room");
  INI1.Sensors[0].SensorType = 1;
  INI1.Sensors[0].IndexSensor = 2;
  std::strcpy(INI1.Sensors[1].Name, "Lost");
  // A type with no text leaves the middle part of the row empty.
  INI1.Sensors[1].SensorType = 7;
  INI1.Sensors[1].IndexUPS = 200;  // read from a file: names no device
  std::strcpy(INI1.EmailRecipients[0].Name, "Ops");
  std::strcpy(INI1.EmailRecipients[0].EmailAddress, "ops@example.org");
  std::strcpy(INI1.Modular[0].Name, "Row");

  std::memset(INI1.Schedules, 0, sizeof INI1.Schedules);
  struct tm tm {};
  // tm counts years from 1900 and months from 0, so these values are 4 March 2026.
  tm.tm_year = 2026 - 1900;
  tm.tm_mon = 2;
  tm.tm_mday = 4;
  tm.tm_hour = 7;
  tm.tm_min = 5;
  // Lets mktime work out daylight saving itself, so the row shows 07:05 again in any time zone.
  tm.tm_isdst = -1;
  INI1.Schedules[0] = ScheduleEntry{{}, mktime(&tm), 0, 1, 1, 0, 0};
  // After the time come device 9, which is empty and shown as "?", action 9, which is unknown,
  // weekly recurrence, and day 2, which is text 227 + 2 = 229, Tuesday.
  INI1.Schedules[1] = ScheduleEntry{{}, mktime(&tm), 9, 9, 3, 2, 0};
  // Device and day are both out of range, and each becomes "?" while the valid action and
  // recurrence keep their texts.
  INI1.Schedules[2] = ScheduleEntry{{}, mktime(&tm), 40000, 3, 3, 99, 0};
  // An unknown recurrence replaces the whole time part with the "unknown" text.
  INI1.Schedules[3] = ScheduleEntry{{}, mktime(&tm), 0, 4, 7, 0, 0};

  struct Case {
    unsigned type;
    int index;
    std::string text;
  } cases[] = {
      {kRowSensor, 0, "Room<br>" + T(358) + "<br>Main - 2"},
      {kRowSensor, 1, "Lost<br><br>? - 0"},
      {kRowEmail, 0, "Ops<br>-<br>ops@example.org"},
      {kRowJqwSystem, 0, "Row<br>---<br>" + T(134) + " - " + T(192)},
      {kRowSchedule, 0, "Main<br>" + T(273) + "<br>" + T(223) + " - 04.03.2026 07:05"},
      {kRowSchedule, 1, "?<br>" + T(278) + "<br>" + T(225) + " - " + T(229) + " 07:05"},
      {kRowSchedule, 2, "?<br>" + T(142) + "<br>" + T(225) + " - ? 07:05"},
      {kRowSchedule, 3, "Main<br>" + T(275) + "<br>" + T(278)},
      {kRowSensor, 32, ""},
      {kRowTypes, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.index));
    EXPECT_EQ(ListRowText(INI1, c.type, c.index), c.text);
  }
  EXPECT_TRUE(ListRecordUsed(INI1, kRowSchedule, 3));
  EXPECT_FALSE(ListRecordUsed(INI1, kRowSchedule, 4));
  EXPECT_FALSE(ListRecordUsed(INI1, kRowEmail, 10));
  EXPECT_STREQ(ListRowIcon(9), "");
}

}  // namespace

namespace {

// References that name no device, as a hand-edited file can hold them: every
// page's code reads around them, the device delete renumbers only the real
// ones. (The sanitizer build runs this too.)
TEST_F(TalquistConfigLists, ReferencesThatNameNoDeviceAreReadAround) {
  Device(0, "A", "VARKO 6kVA-0021", 0, "USB", "");
  Device(1, "B", "PLOXA 10kVA-01", 3, "", "1.2.3.4");
  std::memset(INI1.Groups, 0, sizeof INI1.Groups);
  std::strcpy(INI1.Groups[0].Name, "G");
  // Members count devices from 1: the 2 means slot 1, device B, and the other three name no
  // device.
  const uint16_t members[] = {200, 65535, 2, 17};
  std::memcpy(INI1.Groups[0].Members, members, sizeof members);
  std::memset(INI1.Modular, 0, sizeof INI1.Modular);
  std::strcpy(INI1.Modular[0].Name, "M");
  INI1.Modular[0].BPUIndex[0] = 40000;
  INI1.Modular[0].BPUIndex[1] = 17;
  std::memset(INI1.Sensors, 0, sizeof INI1.Sensors);
  std::strcpy(INI1.Sensors[0].Name, "S");
  INI1.Sensors[0].IndexUPS = 255;
  INI1.Sensors[0].SensorType = 255;
  std::memset(INI1.Schedules, 0, sizeof INI1.Schedules);
  INI1.Schedules[0] = ScheduleEntry{{}, 0, 65535, 255, 255, 255, 0};

  EXPECT_FALSE(ComputeTabLocks(INI1).groupLocked);  // two UPS devices
  for (unsigned type = 0; type <= kRowTypes; ++type) {
    // The indexes lie on and just past the ends of tables of different sizes, plus -1 and 255.
    for (int index : {-1, 0, 1, 9, 15, 16, 31, 32, 255}) {
      // The results are dropped on purpose: these calls only have to return without reading
      // outside the tables.
      ListRecordUsed(INI1, type, index);
      ListRowText(INI1, type, index);
    }
  }
  EXPECT_EQ(ListRowText(INI1, kRowSensor, 0), "S<br><br>? - 0");
  for (int d : {-1, 0, 1, 16, 17, 255}) {
    CheckDeviceRemovable(INI1, d);
    GroupLocksShutdown(INI1, d);
  }
  // Member 2 of the group is device B, which blocks its removal; device A in slot 0 is in no group
  // and can go.
  EXPECT_EQ(CheckDeviceRemovable(INI1, 1), kDeviceInGroup);
  // An ASSERT, because the checks below mean nothing unless the removal took place. B then moves
  // from slot 1 to slot 0 and its member number from 2 to 1.
  ASSERT_EQ(RemoveDevice(INI1, 0), kDeviceRemoved);
  EXPECT_STREQ(INI1.Ups[0].Name, "B");
  EXPECT_EQ(INI1.Groups[0].Members[2], 1);  // device B, now in slot 0
}

}  // namespace
