/*
 * Checks that removing one device from an in-memory configuration closes the gap in the device
 * table and corrects what pointed at it. Both tests start from five named devices, add references,
 * call RemoveDevice and compare the structure afterwards. References come in two forms: groups and
 * modular records store the device index plus one, with zero for none, while schedules and sensors
 * store the index itself.
 */
#include "ini/device_remove.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "bounded_text.h"
#include "ini/ini_image.h"

namespace {

// Devices 0..4 named D0..D4, with references of every kind to them.
std::unique_ptr<IniStructure> FiveDevices() {
  auto ini = std::make_unique<IniStructure>();
  memset(ini.get(), 0, sizeof(IniStructure));
  for (int d = 0; d < 5; ++d) {
    char name[8];
    snprintf(name, sizeof name, "D%d", d);
    StoreField(ini->Ups[d].Name, sizeof ini->Ups[d].Name, name);
    ini->Ups[d].Address = static_cast<uint8_t>(d);
  }
  return ini;
}

void AddSchedule(IniStructure& ini, int s, uint16_t device) {
  ini.Schedules[s].Action = 3;
  ini.Schedules[s].UpsIndex = device;
  // The time marks the record, so a schedule that moved to another slot can still be recognised.
  ini.Schedules[s].Time = 1000 + s;
}

void AddSensor(IniStructure& ini, int s, uint8_t device) {
  snprintf(ini.Sensors[s].Name, sizeof ini.Sensors[s].Name, "S%d", s);
  ini.Sensors[s].IndexUPS = device;
}

TEST(DeviceRemove, CompactsDevicesAndRenumbersEveryReference) {
  auto ini = FiveDevices();
  StoreField(ini->Groups[0].Name, sizeof ini->Groups[0].Name, "G");
  // Index plus one: 1, 4 and 5 mean devices 0, 3 and 4. Device 2 has no entry here, since a named
  // group using it would make the removal fail.
  ini->Groups[0].Members[0] = 1;
  ini->Groups[0].Members[1] = 4;
  ini->Groups[0].Members[2] = 5;
  StoreField(ini->Modular[0].Name, sizeof ini->Modular[0].Name, "M");
  ini->Modular[0].BPUIndex[0] = 5;
  ini->Modular[0].BPUIndex[1] = 2;
  AddSchedule(*ini, 0, 2);
  AddSchedule(*ini, 1, 2);
  AddSchedule(*ini, 2, 4);
  AddSchedule(*ini, 3, 1);
  AddSensor(*ini, 0, 2);
  AddSensor(*ini, 1, 3);
  AddSensor(*ini, 2, 0);

  ASSERT_EQ(RemoveDevice(*ini, 2), kDeviceRemoved);

  EXPECT_STREQ(ini->Ups[2].Name, "D3");
  EXPECT_EQ(ini->Ups[2].Address, 3);
  EXPECT_STREQ(ini->Ups[3].Name, "D4");
  EXPECT_EQ(ini->Ups[4].Name[0], '\0');
  EXPECT_EQ(ini->Ups[15].Address, 0);
  EXPECT_EQ(ini->Groups[0].Members[0], 1);
  // 4 becomes 3 because its device moved from slot 3 to slot 2.
  EXPECT_EQ(ini->Groups[0].Members[1], 3);
  EXPECT_EQ(ini->Groups[0].Members[2], 4);
  EXPECT_EQ(ini->Modular[0].BPUIndex[0], 4);
  EXPECT_EQ(ini->Modular[0].BPUIndex[1], 2);
  // Both schedules of device 2 are gone, the one of device 4 names device 3.
  EXPECT_EQ(ini->Schedules[0].UpsIndex, 3);
  // Time 1002 belongs to schedule 2: the whole record moved up, not just its device index.
  EXPECT_EQ(ini->Schedules[0].Time, 1002);
  EXPECT_EQ(ini->Schedules[1].UpsIndex, 1);
  EXPECT_EQ(ini->Schedules[2].Action, 0);
  // The sensor of device 2 is gone; the one of device 3 now names slot 2.
  EXPECT_STREQ(ini->Sensors[0].Name, "S1");
  EXPECT_EQ(ini->Sensors[0].IndexUPS, 2);
  EXPECT_STREQ(ini->Sensors[1].Name, "S2");
  EXPECT_EQ(ini->Sensors[1].IndexUPS, 0);
  EXPECT_EQ(ini->Sensors[2].Name[0], '\0');
}

TEST(DeviceRemove, RefusesDevicesThatNamedRecordsNeed) {
  auto ini = FiveDevices();
  StoreField(ini->Groups[3].Name, sizeof ini->Groups[3].Name, "G");
  ini->Groups[3].Members[5] = 3;
  StoreField(ini->Modular[1].Name, sizeof ini->Modular[1].Name, "M");
  ini->Modular[1].BPUIndex[3] = 5;
  ini->Groups[4].Members[0] = 2;  // a group slot without a name is no user

  auto before = std::make_unique<IniStructure>(*ini);
  EXPECT_EQ(RemoveDevice(*ini, 2), kDeviceInGroup);
  EXPECT_EQ(RemoveDevice(*ini, 4), kDeviceInJqwSystem);
  EXPECT_EQ(RemoveDevice(*ini, 7), kDeviceNotInUse);
  EXPECT_EQ(RemoveDevice(*ini, 16), kDeviceNotInUse);
  EXPECT_EQ(RemoveDevice(*ini, -1), kDeviceNotInUse);
  // A refusal leaves the structure as it was, so the checks must come before the first change.
  EXPECT_EQ(memcmp(before.get(), ini.get(), sizeof(IniStructure)), 0);

  EXPECT_EQ(RemoveDevice(*ini, 1), kDeviceRemoved);
  // The unnamed group's entry for the removed device is cleared instead of blocking the removal.
  EXPECT_EQ(ini->Groups[4].Members[0], 0);
  EXPECT_EQ(ini->Groups[3].Members[5], 2);
}

}  // namespace
