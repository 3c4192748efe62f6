// Removing a device from the configuration image. Configured devices stay in
// consecutive slots, because the writer numbers the device sections without
// gaps: every record that names a device by its slot must follow the move, or
// it would point at another device after the next load.
#pragma once

struct IniStructure;

enum DeviceRemoveResult {
  kDeviceRemoved = 0,
  kDeviceNotInUse = 1,     // the slot holds no device (or is out of range)
  kDeviceInGroup = 2,      // a named parallel group has it as a member
  kDeviceInJqwSystem = 3,  // a named JQW system has it as a cabinet
};

// Tells whether device slot d may be removed: kDeviceRemoved when nothing that
// needs it refers to it.
int CheckDeviceRemovable(const IniStructure& ini, int d);

// Removes device slot d when CheckDeviceRemovable allows it: the later devices
// move down one slot and the last slot is cleared whole; schedules and sensors
// of the device itself are removed (the later ones move down), and every
// reference to a later device (schedule device index, sensor IndexUPS, group
// members, JQW cabinets) is lowered by one. Returns the check's result.
int RemoveDevice(IniStructure& ini, int d);
