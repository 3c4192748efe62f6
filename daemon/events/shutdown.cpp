#include "events/shutdown.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "clock.h"
#include "core/daemon_state.h"
#include "core/main_loop.h"
#include "core/threads.h"
#include "events/job_state.h"
#include "events/supervisor_pass.h"
#include "events/ups_commands.h"
#include "events/user_scripts.h"
#include "ini/ini_image.h"
#include "lang.h"
#include "lang_format.h"
#include "logs/event_log.h"
#include "prog_dir.h"
#include "shm/device_lock.h"
#include "shm/shm.h"
#include "trace.h"
#include "wake.h"

namespace {

// Language texts of the UPS-off lines.
constexpr int kTextUpsOffSent = 227;
constexpr int kTextUpsOffNotSent = 228;
constexpr int kTextSeconds = 341;  // "%s s": a number of seconds
constexpr int kTextHibernationForced = 55;  // "Hibernation state forced"

// Devices (bit i = slot i) sent UPS off in the current shutdown.
uint32_t gUpsOffSent = 0;

// An event-log line named after device i.
void LogForDevice(int i, const char* text) {
  const uint16_t saved = actual_ctrl_dev;
  actual_ctrl_dev = static_cast<uint16_t>(i);
  WriteEventLog(text, 98, 0);
  actual_ctrl_dev = saved;
}

// UPS off to device i, or its line saying why not.
bool UpsOffLogged(int i, uint16_t delay, uint16_t restart, bool scriptReady) {
  if (!scriptReady) {
    LogForDevice(i, LangText(kTextUpsOffNotSent));
    return false;
  }
  if (TarvinUPSOFF(i, delay, restart) != kCommandSent) return false;
  char number[8];
  snprintf(number, sizeof number, "%u", static_cast<unsigned>(delay));
  char seconds[kLanguageTextSize];
  LangFormat(seconds, sizeof seconds, kTextSeconds, number);
  char line[2 * kLanguageTextSize];
  snprintf(line, sizeof line, "%s %s", LangText(kTextUpsOffSent), seconds);
  LogForDevice(i, line);
  return true;
}

// Sends UPS off to device i unless it already had it in this shutdown. A UPS
// is never switched off while the computer has no script to go down with: it
// would cut the power of a running computer. True when the command went out.
bool UpsOffOnce(int i, uint16_t delay, uint16_t restart, bool scriptReady) {
  if (gUpsOffSent & (1u << i)) {
    DebugPrintf("\n\rUPS off already sent ... Device:%i", i);
    return true;
  }
  if (!UpsOffLogged(i, delay, restart, scriptReady)) return false;
  gUpsOffSent |= 1u << i;
  PauseFor(500);
  return true;
}

void SendUpsOffToGroup(uint16_t g, bool scriptReady) {
  if (g >= kGroupCount) return;
  const GroupConfig& group = INI.Groups[g];
  if (!group.AllowedUPSShutdown) return;
  const uint16_t restart = group.AllowedUPSReboot ? 1 : 0xFFFF;
  for (int m = 0; m < kGroupMembers; ++m) {
    const uint16_t v = group.Members[m];
    if (v == 0 || v > kDeviceCount) continue;  // no member, or not a slot
    DebugPrintf("\n\rTarvinUPSOFF (G:%X) ... Device:%i(%i)  Delay:%i Reboot:%i", g, m, v - 1,
                group.UPSShutdownDelay, restart);
    UpsOffOnce(v - 1, group.UPSShutdownDelay, restart, scriptReady);
  }
}

void SendUpsOffToMarked(bool scriptReady) {
  for (int i = 0; i < kDeviceCount; ++i) {
    SMDevice* s = SM_DEV[i];
    if (s == nullptr || s->Name[0] == '\0' || s->SendUpsOff != 1) continue;
    DebugPrintf("\n\rSendUpsOff ... Device:%i", i);
    // The mark stays 1 while the command is held back, for the next run.
    if (s->UpsShutdownDelay != 0 && s->UpsShutdownDelay != 0xFFFF &&
        !UpsOffOnce(i, s->UpsShutdownDelay, s->UpsRestart, scriptReady))
      continue;
    s->SendUpsOff = 2;
  }
}

// Whether ups_shut.scr can be run (there, not empty, executable); when it
// cannot, the event log says why.
bool ShutdownScriptReady(char* path, size_t size) {
  if (ProgramFilePath(path, size, kShutdownScriptName) != 0) return false;
  return ScriptCanStart(path, true);
}

void RunShutdownScript(const char* path) {
  char quoted[4 * (kProgramDirSize + 32) + 2];
  if (ShellQuote(quoted, sizeof quoted, path) != 0) return;
  DebugMessage("\n\rRun shutdown script");
  RunProgramReported(path, quoted);
}

// Back to monitoring after the computer woke up. Every event's delays and
// once-per-activation actions start again from now; but a condition that
// never ended (a UPS still on battery or low) keeps its state, so no return
// event and no return job fires for it. The status stays as the device last
// reported it until its next answer: a cleared status would read as "mains
// back" to the first pass. What really ended during the sleep is then logged
// as usual.
void ResumeFromHibernation() {
  DebugMessage("\n\rNot exit - hibernate mode\n\r");
  WriteEventLog(LangText(kTextHibernationForced), 99, 0);
  SMHeader->Running = 1;
  Now = ClockSeconds();
  // The long wait is not a hung thread.
  const uint8_t watchdog = Settings.watchdogOff;
  Settings.watchdogOff = 1;
  for (std::atomic<int64_t>* hb : {&HeartbeatSerialRQ, &HeartbeatNetwork, &HeartbeatGsm})
    if (hb->load() != 0) hb->store(Now);
  Settings.watchdogOff = watchdog;
  StoreShutdownCountdown(0xFFFF);
  for (int d = 0; d < kDeviceCount; ++d)
    for (int e = 0; e < kEventsPerDevice; ++e)
      for (JobState* j : {&DeviceJobState[d][e], &SystemJobState[d][e]}) ResetTiming(&j->FirstSeen, j->Slots);
  for (auto& group : GroupJobState)
    for (GroupEventJob& j : group) ResetTiming(&j.FirstSeen, j.Slots);
  Pass.ShutdownRequest = 0;
  Pass.CountdownMin = 0xFFFF;
  ForgetUpsOffSent();
}

}  // namespace

static_assert(kDeviceCount <= 32, "one bit per device slot");

void ForgetUpsOffSent() { gUpsOffSent = 0; }

bool ShutdownScriptCanStart() {
  char path[kProgramDirSize + 32];
  return ProgramFilePath(path, sizeof path, kShutdownScriptName) == 0 && ScriptCanStart(path, false);
}

bool UpsOffBeforeShutdown(int i, uint16_t delay, uint16_t restart) {
  return UpsOffLogged(i, delay, restart, ShutdownScriptCanStart());
}

int64_t CalculateShutdownTime(int64_t* a, int64_t* b, int64_t* c) {
  const int d = actual_ctrl_dev;
  SMDevice s;
  if (d >= kDeviceCount || a == nullptr || b == nullptr || c == nullptr || !CopyDeviceRecord(d, &s)) return 0xFFFF;
  const UpsConfig& u = INI.Ups[d];
  const int64_t firstSeen = DeviceJobState[d][2].FirstSeen;
  // Minutes to seconds in 64 bits: a long allowed time never wraps into a short one.
  const int64_t batteryLife = static_cast<int64_t>(u.SystemShutdownDelay) * 60;
  int64_t result = 0xFFFF;
  if (TraceLevel > 5) {
    DebugPrintf("\n\rCalculateShutdownTime - RT: %ld  Start_time: %ld  DIFF: %ld ", static_cast<long>(Now),
                static_cast<long>(firstSeen), static_cast<long>(Now - firstSeen));
    DebugPrintf("\n\rCalculateShutdownTime - actual_ctrl_dev: %d  SystemSh: %d  ShutType: %d ", d,
                u.SystemShutdown, s.ShutdownRules);
    DebugPrintf("\n\rCalculateShutdownTime - UPSShutStatus.Battime (m): %d  BatteryLife (s): %ld  "
                "ShutdownBattTime (m): %d ",
                s.BatteryMinutes, static_cast<long>(batteryLife), s.ShutdownLeadMinutes);
    DebugPrintf("\n\rCalculateShutdownTime - Num0: %ld  Num1: %ld  Num2: %ld   Pom: %ld ", static_cast<long>(*a),
                static_cast<long>(*b), static_cast<long>(*c), static_cast<long>(result));
  }
  if (u.SystemShutdown) {
    if (s.ShutdownRules & 1) *a = firstSeen + batteryLife - Now;
    // 0 means "not reported yet" and 0xFFFF "unknown": neither gives a value.
    if ((s.ShutdownRules & 2) && s.BatteryMinutes != 0 && s.BatteryMinutes != 0xFFFF) {
      if (s.BatteryMinutes <= s.ShutdownLeadMinutes)
        *b = 0;
      else
        *b = (static_cast<int64_t>(s.BatteryMinutes) - s.ShutdownLeadMinutes) * 60;
    }
    if (s.ShutdownRules & 4) *c = 0xFFFF;
    result = *a < *b ? *a : *b;
    if (result < 0) result = 0;
    if (result > 0xFFFF) result = 0xFFFF;
  }
  if (TraceLevel > 5)
    DebugPrintf("\n\rCalculateShutdownTime - Num0: %ld  Num1: %ld  Num2: %ld   Pom: %ld ", static_cast<long>(*a),
                static_cast<long>(*b), static_cast<long>(*c), static_cast<long>(result));
  return result;
}

int SystemShutdownProcedure(int mode) {
  DebugMessage("\n\rStart system shutdown procedure");
  char line[kLanguageTextSize + 40];
  if (ProcedureReason == 2)
    snprintf(line, sizeof line, "%s             [%u-%u]", LangText(12), ProcedureReason, ShutdownKind);
  else
    snprintf(line, sizeof line, "%s             [%u]", LangText(12), ProcedureReason);
  WriteEventLog(line, 98, 0);
  if (SMHeader != nullptr) SMHeader->Running = 0;

  char script[kProgramDirSize + 32];
  const bool scriptReady = ShutdownScriptReady(script, sizeof script);
  if (mode == kShutdownGroupMembers)
    SendUpsOffToGroup(ProcedureGroup, scriptReady);
  else if (mode == kShutdownMarkedDevices)
    SendUpsOffToMarked(scriptReady);
  // The pauses last their time whatever else happens meanwhile (a device's
  // status committed, a second UPS going low): the procedure runs once per
  // cause. Only a stop ends them: the script's own "shutdown" stops the
  // daemon, and the computer's halt must not wait for these pauses.
  if (!PauseFor(3000)) return 0;

  if (scriptReady) RunShutdownScript(script);
  DebugMessage("\n\rWaiting 30 secs for execute shutdown script ... ");
  PauseKeepingCommunication(30);
  if (StopRequested()) return 0;
  DebugMessage("\n\rWait ends.");
  if (!PauseFor(1000)) return 0;

  if (INI.System.HibernateSupport == 0 || SMHeader == nullptr) {
    // The daemon goes on with its main loop until the script has brought the
    // computer down; the next pass sets the running flag again.
    DebugMessage("\n\rExit of program\n\r");
    return 0;
  }
  ResumeFromHibernation();
  return 0;
}
