// The outputs that digital-input sensors switch on a device.
#include "events/sensor_switch.h"

#include <cstdint>

#include "events/job_state.h"
#include "events/sensor_events.h"
#include "events/ups_commands.h"
#include "ini/ini_image.h"
#include "logs/event_log.h"
#include "shm/device_lock.h"
#include "shm/shm.h"
#include "trace.h"

namespace {

constexpr uint8_t kTypeInput = 2;
// Status-word bits that count as a fault of the device: all but 5 (output
// off) and 12 to 14.
constexpr uint16_t kSwitchingBits = 0x8FDF;

uint32_t gSwitched = 0;

}  // namespace

void SensorCommandSwitch() {
  const int d = actual_ctrl_dev;
  if (d >= kDeviceCount || SM_DEV[d] == nullptr || INI.Ups[d].HaveSensor == 0) return;
  const uint16_t word = DeviceStatusWord(d);
  for (int s = 0; s < kMaxSensors; ++s) {
    const SensorConfig& c = INI.Sensors[s];
    if (c.Name[0] == '\0' || c.IndexUPS != d || c.SensorType != kTypeInput) continue;
    // The output number goes into the command value: a record index out of
    // range would name an output the device does not have.
    if (c.IndexSensor < 1 || c.IndexSensor > 6) continue;
    const bool on = (c.DgOutputEnableUps && (word & kSwitchingBits) != 0) ||
                    (c.DgOutputEnableSensor && SensorAlarmFlag());
    const bool switched = (gSwitched >> s & 1u) != 0;
    if (on == switched) continue;
    const uint16_t value = static_cast<uint16_t>((c.IndexSensor - 1) * 256 + (on ? 1 : 0));
    DebugPrintf("\n TARVIN UPS COMMAND SWITCH on sensor %i [%i]", s, value);
    if (on)
      gSwitched |= 1u << s;
    else
      gSwitched &= ~(1u << s);
    SendUpsCommand(d, kSensorSwitchCommand, value, SourceOf(kFromSensorSwitch));
  }
}

void ClearSwitchedOutputs() { gSwitched = 0; }

int SensorOutputSwitched(int s) { return s >= 0 && s < kMaxSensors && (gSwitched >> s & 1u) ? 1 : 0; }

void ClearSensorStatesAndOutputs() {
  ClearSensorStates();
  ClearSwitchedOutputs();
}
