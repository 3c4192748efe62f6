#include "ini/device_remove.h"

#include <cstring>

#include "ini/ini_image.h"

namespace {

// A device reference stored as slot + 1 (0 = none): a reference to the removed
// device becomes none, one to a later device follows it down.
void LowerOneBased(uint16_t& ref, int d) {
  if (ref == d + 1)
    ref = 0;
  else if (ref > d + 1)
    --ref;
}

}  // namespace

int CheckDeviceRemovable(const IniStructure& ini, int d) {
  if (d < 0 || d >= kMaxDevices || ini.Ups[d].Name[0] == '\0') return kDeviceNotInUse;
  for (const GroupConfig& g : ini.Groups) {
    if (g.Name[0] == '\0') continue;
    for (uint16_t m : g.Members)
      if (m == d + 1) return kDeviceInGroup;
  }
  for (const ModularConfig& m : ini.Modular) {
    if (m.Name[0] == '\0') continue;
    for (uint16_t cabinet : m.BPUIndex)
      if (cabinet == d + 1) return kDeviceInJqwSystem;
  }
  return kDeviceRemoved;
}

int RemoveDevice(IniStructure& ini, int d) {
  int check = CheckDeviceRemovable(ini, d);
  if (check != kDeviceRemoved) return check;

  for (int i = d; i + 1 < kMaxDevices; ++i) ini.Ups[i] = ini.Ups[i + 1];
  memset(&ini.Ups[kMaxDevices - 1], 0, sizeof ini.Ups[kMaxDevices - 1]);

  // Schedules and sensors of the device itself go with it; the place of a
  // removed one is examined again, since the next record moved into it.
  for (int s = 0; s < kMaxSchedules;) {
    ScheduleEntry& e = ini.Schedules[s];
    if (e.Action != 0 && e.UpsIndex == d) {
      for (int i = s; i + 1 < kMaxSchedules; ++i) ini.Schedules[i] = ini.Schedules[i + 1];
      memset(&ini.Schedules[kMaxSchedules - 1], 0, sizeof(ScheduleEntry));
      continue;
    }
    if (e.Action != 0 && e.UpsIndex > d) --e.UpsIndex;
    ++s;
  }
  for (int s = 0; s < kMaxSensors;) {
    SensorConfig& sensor = ini.Sensors[s];
    if (sensor.Name[0] != '\0' && sensor.IndexUPS == d) {
      for (int i = s; i + 1 < kMaxSensors; ++i) ini.Sensors[i] = ini.Sensors[i + 1];
      memset(&ini.Sensors[kMaxSensors - 1], 0, sizeof(SensorConfig));
      continue;
    }
    if (sensor.Name[0] != '\0' && sensor.IndexUPS > d) --sensor.IndexUPS;
    ++s;
  }

  for (GroupConfig& g : ini.Groups)
    for (uint16_t& m : g.Members) LowerOneBased(m, d);
  for (ModularConfig& m : ini.Modular)
    for (uint16_t& cabinet : m.BPUIndex) LowerOneBased(cabinet, d);
  return kDeviceRemoved;
}
