#include "events/supervisor.h"

#include "clock.h"
#include "events/event_seams.h"
#include "events/group_events.h"
#include "events/job_state.h"
#include "events/job_timers.h"
#include "events/shutdown.h"
#include "ini/device_type.h"
#include "ini/ini_image.h"
#include "logs/event_log.h"
#include "shm/device_lock.h"
#include "shm/shm.h"
#include "wake.h"

namespace {

// Status-word bit of each of the events 0..21 of jobs.ini.
constexpr uint8_t kEventBit[22] = {15, 15, 2, 2, 1, 1, 0, 0, 3, 3, 4, 4, 6, 6, 7, 7, 8, 8, 9, 9, 11, 11};

bool Bit(unsigned value, unsigned n) { return ((value >> n) & 1u) != 0; }

// The condition of status event i (0..21) of device slot s.
bool StatusCondition(const SMDevice& s, int i) {
  const unsigned word = s.StatusWord;
  bool cond = Bit(word, kEventBit[i]);
  // Some ASCII UPS types report eco mode with the bypass bit: while bit 12 is
  // set and bit 5 clear, the bypass pair counts as "not on bypass".
  if ((i == 8 || i == 9) && s.DeviceType == kDevVarko &&
      (s.Data.GiChars[1] == '3' || s.Data.GiChars[1] == '4') && Bit(word, 12) && !Bit(word, 5))
    cond = false;
  return cond;
}

}  // namespace

int ExtraEventCondition(int event) {
  const int d = actual_ctrl_dev;
  SMDevice record;
  if (d >= kDeviceCount || event < 0 || event >= 12 || !CopyDeviceRecord(d, &record)) return 0;
  const DeviceData& data = record.Data;
  const uint8_t b222 = data.Jqw.JqwSystemBits[4];
  const uint8_t b223 = data.Jqw.JqwSystemBits[5];
  uint8_t cabinets = 0;  // flag byte +4 of the four cabinet records, or-ed
  for (const JqwCabinetRecord& c : data.JqwCabinet) cabinets = static_cast<uint8_t>(cabinets | c.Flags[4]);
  switch (event / 2) {
    case 0: return Bit(b223, 4);
    case 1: return Bit(cabinets, 2);
    case 2: return Bit(cabinets, 3);
    case 3: return Bit(b222, 6);
    case 4: return Bit(b222, 7);
    case 5: return (b222 & 0x34) != 0;
    default: return 0;
  }
}

int DeviceEvents() {
  const int d = actual_ctrl_dev;
  // The request step updates the record meanwhile: the events are judged on
  // one copy; s only takes the main loop's own UPS-off mark.
  SMDevice view;
  if (d >= kDeviceCount || !CopyDeviceRecord(d, &view)) return 0;
  SMDevice& s = *SM_DEV[d];
  const int count = view.Data.Sensors[0].Kind != 255 ? kJobsUps : kJobsUps - 8;
  const bool member = IsDeviceInGroup() != 0;
  const bool ownJobsOff = member && INI.System.DeviceActions != 0;
  JobState* own = DeviceJobState[d];
  JobState* sys = SystemJobState[d];

  for (int i = 0; i < count; ++i) {
    bool condition = false, systemCondition = false;
    if (i <= 21) {
      condition = StatusCondition(view, i);
      systemCondition = view.DeviceType == kDevJqw && ExtraEventCondition(i) != 0;
    } else if (Seams.sensorEvent != nullptr) {
      condition = Seams.sensorEvent(i) != 0;
    }
    ActivateEvent(own, i, condition, PartnerEvent(kDevPloxa, i));
    ActivateEvent(sys, i, systemCondition, i <= 21 ? (i ^ 1) : -1);
    if (!ownJobsOff) RunJobTimers(i);
  }
  if (!ownJobsOff && Seams.sensorCommandSwitch != nullptr) Seams.sensorCommandSwitch();
  if (ownJobsOff) return 1;
  if (member && INI.System.DisableShutdownForSingleUPS) return 2;

  // Battery rules of a device on battery.
  const bool onBattery = own[2].Active != 0;
  const bool batteryLow = own[4].Active != 0;
  const bool systemShutdown = INI.Ups[d].SystemShutdown != 0;
  if (onBattery && systemShutdown) {
    int64_t a = 0xFFFF, b = 0xFFFF, c = 0xFFFF;
    CalculateShutdownTime(&a, &b, &c);
    // The job timers of event 2 already lowered DeviceShutdownSeconds to the
    // same value in this pass, so an equal value still names its rule.
    const int64_t smaller = a < b ? a : b;
    if (smaller < 0xFFFF && smaller <= DeviceShutdownSeconds) {
      if (a < b) {
        DeviceShutdownSeconds = a;
        ShutdownKind = 0;
      } else {
        DeviceShutdownSeconds = b;
        ShutdownKind = 1;
      }
    }
  }
  if (DeviceShutdownSeconds < 0) DeviceShutdownSeconds = 0;
  if (onBattery && batteryLow) {
    DeviceShutdownSeconds = 0;
    ShutdownKind = 3;
  }

  bool due = false;
  if (systemShutdown) {
    uint16_t left = ClampSeconds16(DeviceShutdownSeconds);
    if (left < Pass.CountdownMin) Pass.CountdownMin = left;
    due = DeviceShutdownSeconds == 0;
  }
  if (due) {
    Pass.ShutdownRequest = 1;
    if (onBattery) Pass.ShutdownReason = batteryLow ? 4 : 2;
    // The rule of this device, not of whichever device the pass ends with.
    Pass.DecidingKind = ShutdownKind;
    Pass.DecidingDevice = static_cast<uint16_t>(d);
    Pass.CountdownMin = 0;
    // A UPS that had its command in this shutdown keeps the mark "sent".
    if (view.UpsShutdownDelay != 0xFFFF && s.SendUpsOff != 2) s.SendUpsOff = 1;
  } else if (!UpsOffMarkedByAction(d)) {
    // A mark that a Shutdown action set in this pass stays for the procedure.
    s.SendUpsOff = 0;
  }
  return 0;
}

namespace {

// The events, jobs and battery rules of every device, then the group events.
// False when no device of a UPS kind was evaluated.
bool EvaluateDevices() {
  bool upsEvaluated = false;
  for (int i = 0; i < kDeviceCount; ++i) {
    SMDevice* s = SM_DEV[i];
    if (s == nullptr || s->Name[0] == '\0') continue;
    // Back from hibernation, a device is judged on its next answer, not on
    // what it said before the sleep.
    if (!AnsweredSinceResume(*s)) continue;
    if (Seams.clearSensorAlarmFlag != nullptr) Seams.clearSensorAlarmFlag();
    actual_ctrl_dev = static_cast<uint16_t>(i);
    if (s->DeviceType == kDevSts) {
      if (Seams.processType30 != nullptr) Seams.processType30();
      continue;
    }
    if (s->DeviceType == kDevKzd) {
      if (Seams.processType31 != nullptr) Seams.processType31();
      continue;
    }
    DeviceShutdownSeconds = 0xFFFF;
    ShutdownKind = 0;
    DeviceEvents();
    if (INI.System.DataLog != 0 && !(DeviceStatusWord(i) & 0x8000) && Seams.dataLogStep != nullptr)
      Seams.dataLogStep(i);
    s->ShutdownRequired = INI.Ups[i].SystemShutdown ? ClampSeconds16(DeviceShutdownSeconds) : 0xFFFF;
    upsEvaluated = true;
  }
  if (upsEvaluated && INI.System.EnabledGroups != 0 && Seams.groupEvents != nullptr) Seams.groupEvents();
  actual_ctrl_dev = kNone16;
  CurrentGroup = kNone16;
  CurrentGroupEvent = kNone16;
  return upsEvaluated;
}

// A started shutdown whose cause has gone is over.
void CancelProcedure() {
  Pass.CountdownMin = 0xFFFF;
  if (ProcedureState == 1) {
    StoreShutdownCountdown(0xFFFF);
    ProcedureState = 0;
    ForgetUpsOffSent();
  }
}

bool gWatching = false;

}  // namespace

int Supervisor() {
  StartPass();
  if (Now == 0) Now = ClockSeconds();
  if (SMHeader == nullptr) return 0;
  SMHeader->Heartbeat = Now;
  SMHeader->Running = 1;
  // Once a second by the clock; and at once when a device's status was just
  // committed, so that its event-log line follows the answer that proved it.
  const bool sameSecond = Now - LastPass <= 0;
  const bool committed = TakeStatusCommitted();
  if (sameSecond && !committed) return 0;
  LastPass = Now;

  if (!EvaluateDevices()) return 0;
  StoreShutdownCountdown(Pass.CountdownMin);
  if (ProcedureState == 1 && Pass.CountdownMin == 0xFFFF) Pass.CancelShutdown = 1;

  if (Pass.ShutdownRequest) {
    if (ProcedureState == 0) ForgetUpsOffSent();  // a new shutdown
    ProcedureState = 1;
    ProcedureReason = Pass.ShutdownReason;
    ProcedureKind = Pass.DecidingKind;
    ProcedureGroup = Pass.DecidingGroup;
    const bool byGroup = Pass.DecidingDevice == kNone16 && Pass.DecidingGroup != kNone16;
    SystemShutdownProcedure(byGroup ? kShutdownGroupMembers : kShutdownMarkedDevices);
    return 1;
  }
  if (Pass.CancelShutdown) CancelProcedure();
  // The pages and the scheduler keep to their second.
  if (sameSecond) return 0;
  if (Seams.updateHtml != nullptr) Seams.updateHtml();
  if (Seams.schedulerTick != nullptr) Seams.schedulerTick();
  return 0;
}

void SupervisorWatchPass() {
  // A wait inside this pass (a job's command) does not start another one.
  if (gWatching || SMHeader == nullptr) return;
  gWatching = true;
  StartPass();
  Now = ClockSeconds();
  SMHeader->Heartbeat = Now;
  // It is this second's pass: the main loop's calls after the procedure wait
  // for the next one, so a cause that persists starts no procedure at once.
  LastPass = Now;
  if (EvaluateDevices()) {
    StoreShutdownCountdown(Pass.CountdownMin);
    if (ProcedureState == 1 && Pass.CountdownMin == 0xFFFF) CancelProcedure();
    if (Seams.updateHtml != nullptr) Seams.updateHtml();
  }
  gWatching = false;
}

void SupervisorStep() { Supervisor(); }

void ResetSupervisor() {
  ResetPassState();
  ForgetUpsOffSent();
  ForgetResume();
  ResetGroupEvents();
  ResetSmsSender();
}
