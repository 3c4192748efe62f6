/*
 * Keeps the supervisor's shared state: values for one pass, and procedure values that outlive it.
 * StartPass resets the first kind before devices are judged; jobs then lower the countdown or mark
 * devices, and DeviceEvents reads the outcome. ResetPassState resets both kinds.
 */
#include "events/supervisor_pass.h"

#include "events/job_state.h"
#include "ini/ini_image.h"
#include "logs/event_log.h"  // actual_ctrl_dev
#include "shm/device_lock.h"
#include "shm/shm.h"

SupervisorPass Pass;
int64_t DeviceShutdownSeconds = 0xFFFF;
uint8_t ShutdownKind = 0;
uint8_t ProcedureState = 0;
uint8_t ProcedureReason = 98;
uint16_t ProcedureGroup = kNone16;
uint8_t ProcedureKind = 0;
int64_t LastPass = 0;
uint16_t CurrentGroupEvent = kNone16;

namespace {

// Devices whose UPS-off mark a Shutdown action set in the current pass.
uint16_t gMarkedByAction = 0;

// Filled by position: reordering the fields of SupervisorPass would silently shift these values.
constexpr SupervisorPass kPassStart = {0, 98, kNone16, kNone16, kNone16, 0, 0};


}  // namespace

uint16_t ClampSeconds16(int64_t v) { return static_cast<uint16_t>(v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v); }

// A negative value, say -5, becomes 0 in CountdownMin but stays -5 in DeviceShutdownSeconds.
void LowerCountdown(int64_t seconds) {
  if (seconds < Pass.CountdownMin) Pass.CountdownMin = ClampSeconds16(seconds);
  if (seconds < DeviceShutdownSeconds) DeviceShutdownSeconds = seconds;
}

void ShowCountdownIfNone() {
  if (SMHeader != nullptr && LoadShutdownCountdown() == 0xFFFF) StoreShutdownCountdown(Pass.CountdownMin);
}

void NoteUpsOffMarkedByAction(int device) {
  if (device >= 0 && device < kDeviceCount) gMarkedByAction = static_cast<uint16_t>(gMarkedByAction | (1u << device));
}

// Members count slots from 1: slot 0 is found as 1, and an empty entry, 0, matches no device.
int IsDeviceInGroup() {
  if (actual_ctrl_dev >= kDeviceCount) return 0;
  for (const GroupConfig& g : INI.Groups)
    for (uint16_t member : g.Members)
      if (member == actual_ctrl_dev + 1) return 1;
  return 0;
}

bool SingleShutdownSuppressed() {
  return INI.System.DisableShutdownForSingleUPS != 0 && IsDeviceInGroup() != 0;
}

bool UpsOffMarkedByAction(int device) {
  return device >= 0 && device < kDeviceCount && (gMarkedByAction & (1u << device)) != 0;
}

// The Procedure values stay, since a shutdown spans several passes.
void StartPass() {
  Pass = kPassStart;
  gMarkedByAction = 0;
}

void ResetPassState() {
  StartPass();
  DeviceShutdownSeconds = 0xFFFF;
  ShutdownKind = 0;
  ProcedureState = 0;
  ProcedureReason = 98;
  ProcedureGroup = kNone16;
  ProcedureKind = 0;
  LastPass = 0;
  CurrentGroupEvent = kNone16;
}
