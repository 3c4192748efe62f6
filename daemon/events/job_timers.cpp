/*
 * Runs the due actions of an active event and carries each one out: log line, program, message,
 * shutdown request, e-mail or SMS. RunJobTimers handles device events and passes due actions to
 * ExecuteAction, which the group events call too. What is being evaluated is not a parameter but
 * global state: CurrentGroup and actual_ctrl_dev must be set before the call, and they decide
 * names, texts and job records. A shutdown is only requested here, through the fields of Pass.
 */
#include "events/job_timers.h"

#include <cstdio>
#include <cstring>

#include "bounded_text.h"
#include "clock.h"
#include "events/delivery_report.h"
#include "events/event_seams.h"
#include "events/job_state.h"
#include "events/message_text.h"
#include "events/shutdown.h"
#include "events/supervisor_pass.h"
#include "events/user_scripts.h"
#include "ini/device_type.h"
#include "ini/ini_image.h"
#include "logs/event_log.h"
#include "shm/device_lock.h"
#include "shm/shm.h"
#include "trace.h"

namespace {

// Used for the trace only; the order must match JobAction.
constexpr const char* kActionLabels[kJobActions] = {"Log", "Command", "Local", "Broadcast",
                                                    "Shutdown", "Email", "Sms"};

bool IsUpsKind(uint8_t type) { return type != kDevSts && type != kDevKzd; }

// A valid CurrentGroup takes precedence over the device, so it has to be out of range while device
// events run.
bool GroupEvaluated() { return CurrentGroup < kGroupCount; }

bool DeviceEvaluated() { return !GroupEvaluated() && actual_ctrl_dev < kDeviceCount && SM_DEV[actual_ctrl_dev] != nullptr; }

// How the device of a communication-lost entry is reached: S serial line,
// R remote and answering, P remote with a wrong password, N remote not answering.
const char* LinkLetter(const SMDevice& s) {
  switch (s.ConnectionKind) {
    case 0: case 1: return "S";
    case 2: case 3: case 4: case 5:
      // Up to 3 errors still count as answering; 4 to 254 give N and 255 gives P.
      if (s.ErrorCount <= 3) return "R";
      return s.ErrorCount == 255 ? "P" : "N";
    default: return "";
  }
}

// The GSM modem is set up once, by the first SMS that needs it.
bool gSmsReady = false;

}  // namespace

// Handles the system job first and the device's own job second, each with its own timing.
// ActivateEvent must have set Active and FirstSeen beforehand. An inactive event also returns
// kJobsRan, as do indexes out of range.
int RunJobTimers(int e) {
  const int d = actual_ctrl_dev;
  if (d >= kDeviceCount || SM_DEV[d] == nullptr || e < 0 || e >= kEventsPerDevice) return kJobsRan;
  const uint8_t type = SM_DEV[d]->DeviceType;

  JobState& sys = SystemJobState[d][e];
  if (!sys.Active) {
    ResetTiming(&sys.FirstSeen, sys.Slots);
  } else if (!INI.System.DisableJobs && type == kDevJqw) {
    for (int a = 0; a < kJobActions; ++a) {
      if (!sys.Slots[a].Enabled) continue;
      // Blocked belongs to the event, not to the slot, so no later action could run either.
      if (sys.Blocked) break;
      if (ActionDue(sys.Slots[a], sys.FirstSeen, Now)) {
        ExecuteAction(e, a, 1);
        sys.Slots[a].LastRun = Now;
      }
    }
  }

  JobState& job = DeviceJobState[d][e];
  if (!job.Active) {
    // Done before the DisableJobs test, so an event that ends while jobs are disabled still starts
    // afresh next time.
    ResetTiming(&job.FirstSeen, job.Slots);
    return kJobsRan;
  }
  if (INI.System.DisableJobs) return kJobsDisabled;

  const bool upsKind = IsUpsKind(type);
  const bool countdown = upsKind && !SingleShutdownSuppressed();
  ActionSlot& shut = job.Slots[kActShutdown];
  if (countdown) {
    // Comes ahead of the action loop, so the countdown is already lowered when the log and message
    // actions run. With Delay 300, FirstSeen 1000 and Now 1100, 200 seconds are left.
    if (shut.Enabled && !job.Blocked && Now - job.FirstSeen < shut.Delay) {
      LowerCountdown(job.FirstSeen + shut.Delay - Now);
      ShowCountdownIfNone();
    }
    // Event 2 also feeds in the calculated shutdown time if this UPS may shut the system down; the
    // three partial values are not used here.
    if (e == 2 && INI.Ups[d].SystemShutdown) {
      int64_t a = 0xFFFF, b = 0xFFFF, c = 0xFFFF;
      LowerCountdown(CalculateShutdownTime(&a, &b, &c));
      ShowCountdownIfNone();
    }
  }
  for (int a = 0; a < kJobActions; ++a) {
    ActionSlot& slot = job.Slots[a];
    if (!slot.Enabled) continue;
    // Reached only with an enabled action: a blocked event that has none returns kJobsRan.
    if (job.Blocked) return kJobsBlocked;
    if (ActionDue(slot, job.FirstSeen, Now)) {
      // A group member without single-UPS shutdown keeps its timing as if
      // the Shutdown action had run.
      if (!(a == kActShutdown && upsKind && !countdown)) ExecuteAction(e, a, 0);
      // Noted even when the Shutdown action was skipped; otherwise it would stay due on every
      // pass.
      slot.LastRun = Now;
    }
    if (a == kActShutdown && countdown && Now - job.FirstSeen < slot.Delay)
      LowerCountdown(job.FirstSeen + slot.Delay - Now);
  }
  return kJobsRan;
}

// Performs the action at once, without checking delay, interval or Blocked; callers do that and
// note LastRun themselves.
void ExecuteAction(int e, int a, int system) {
  if (a < 0 || a >= kJobActions) return;
  const bool groupEvent = GroupEvaluated();
  const bool deviceEvent = DeviceEvaluated();
  // "System" remains when neither a device nor a group is being evaluated.
  char name[sizeof INI.Groups[0].Name + 1] = "System";
  if (actual_ctrl_dev < kDeviceCount && actual_ctrl_dev < kMaxDevices) {
    // The configured name as the slot holds it, not the slot's copy: anyone
    // who may write the segment could put a command into that one.
    char slotName[sizeof SMDevice::Name];
    StoreFieldN(slotName, sizeof slotName, INI.Ups[actual_ctrl_dev].Name, sizeof INI.Ups[actual_ctrl_dev].Name);
    FIELD_TO_STRING(slotName, name);
  }
  if (groupEvent) FIELD_TO_STRING(INI.Groups[CurrentGroup].Name, name);

  // The deciding device or group and the UPS-off mark are set before the text is built; the
  // request itself follows in the switch.
  if (a == kActShutdown) {
    if (deviceEvent) {
      Pass.DecidingDevice = actual_ctrl_dev;
      SMDevice& s = *SM_DEV[actual_ctrl_dev];
      // A delay of 0xFFFF means this UPS is not marked to be switched off.
      if (s.UpsShutdownDelay != 0xFFFF) {
        s.SendUpsOff = 1;
        NoteUpsOffMarkedByAction(actual_ctrl_dev);
      }
    } else if (groupEvent) {
      Pass.DecidingGroup = CurrentGroup;
    }
  }

  char head[128];
  if (deviceEvent)
    snprintf(head, sizeof head, "\nN:%s S:%X E:%u A:%u - ", name, DeviceStatusWord(actual_ctrl_dev),
             static_cast<unsigned>(e), static_cast<unsigned>(a));
  else
    snprintf(head, sizeof head, "\nN:%s E:%u A:%u - ", name, static_cast<unsigned>(e), static_cast<unsigned>(a));

  // At most one of the two numbers is valid; the other is kNone16.
  const uint16_t device = deviceEvent ? actual_ctrl_dev : kNone16;
  const uint16_t group = groupEvent ? CurrentGroup : kNone16;
  char text[kMessageTextSize];
  BuildMessageText(text, sizeof text, name, e, 1, device, group, system);

  switch (a) {
    case kActLog: {
      // The log text replaces the message text, so the trace line at the end shows it too.
      BuildMessageText(text, sizeof text, name, e, 0, device, group, system);
      // Only the device's own event 0 gets the link letter, for example " [N]"; the copy is
      // limited to the room left in text.
      if (deviceEvent && e == 0 && !system) {
        char link[8];
        snprintf(link, sizeof link, " [%s]", LinkLetter(*SM_DEV[actual_ctrl_dev]));
        size_t len = strlen(text);
        CopyText(text + len, sizeof text - len, link);
      }
      LogAction(e, text, system);
      break;
    }
    case kActExecute: ExecuteFile(e, name, system); break;
    case kActLocalMessage: LocalMessageAction(text); break;
    case kActNetMessage: NetMessageAction(text); break;
    case kActShutdown:
      Pass.ShutdownRequest = 1;
      // Event numbers reach at most 63, for group events, so they fit the byte and stay clear of
      // the group rules' reasons 201 and 202.
      Pass.ShutdownReason = static_cast<uint8_t>(e);
      Pass.CountdownMin = 0;
      break;
    case kActEmail: SendEmailAction(text); break;
    case kActSms: SendSmsAction(text); break;
    default: break;
  }
  DebugPrintf("%s%s->%s\n", head, kActionLabels[a], text);
}

// Returns 0 once the program has been handed over, which says nothing about its exit status, and
// 99 when there is no job record or no non-empty file.
int ExecuteFile(int e, const char* name, int system) {
  const JobRecord* job = nullptr;
  uint16_t device = kNone16;
  // The group pass sets actual_ctrl_dev to kNone16, which selects the group's job here.
  if (actual_ctrl_dev >= kDeviceCount) {
    job = GroupJobRecord(CurrentGroup, e);
  } else {
    job = DeviceJobRecord(actual_ctrl_dev, e, system);
    device = actual_ctrl_dev;
  }
  // sizeof does not evaluate job, so taking the field sizes is valid while it is still nullptr.
  char file[sizeof job->File + 1] = "";
  char parameter[sizeof job->FileParameter + 1] = "";
  if (job != nullptr) {
    FIELD_TO_STRING(job->File, file);
    FIELD_TO_STRING(job->FileParameter, parameter);
  }
  // Macro values can come from other daemons: each is one quoted shell word.
  // The program itself is the administrator's and runs as configured.
  char expanded[kMessageTextSize];
  ExpandMacros(expanded, sizeof expanded, parameter, name, device, 1);
  int result = 99;
  if (file[0] != '\0' && GetFileLength(file) > 0) {
    // Room for both strings, the space and the terminator, so the command is not cut.
    char command[sizeof file + 1 + sizeof expanded];
    snprintf(command, sizeof command, "%s %s", file, expanded);
    RunProgramReported(file, command);
    result = 0;
  }
  if (DM) {
    DebugPrintf("\nExecute -> %s:   File: %s   Command line: %s", name != nullptr ? name : "", file, expanded);
    DebugPrintf("  Result: %d\n", result);
  }
  return result;
}

int LogAction(int e, const char* text, int system) {
  // Returns 1, with nothing written, when there is no shared segment or the event log is off.
  if (SMHeader == nullptr || INI.System.EventLog == 0) return 1;
  WriteEventLog(text, static_cast<unsigned>(e), system);
  return 0;
}

int LocalMessageAction(const char* text) { return RunScriptLocal(text); }
int NetMessageAction(const char* text) { return RunScriptNet(text); }

void SendEmailAction(const char* text) {
  // With the built-in client not allowed, the e-mail script takes the text instead.
  if (INI.EmailConfig.Allowed == 0) {
    RunScriptEmail(text);
    return;
  }
  auto running = [] { return Senders.emailRunning != nullptr && Senders.emailRunning() != 0; };
  // The start's result is not used; the client is asked again whether it runs before the text is
  // queued.
  if (!running() && Senders.emailStart != nullptr) Senders.emailStart();
  if (running() && Senders.emailQueue != nullptr)
    Senders.emailQueue(text, 10);
  else
    DebugMessage("\nMAPI_InitApplication return error !\n");
}

void SendSmsAction(const char* text) {
  static int initResult = -1;
  // A failed set-up is tried again with the next SMS; after a success it is skipped until
  // ResetSmsSender.
  if (!gSmsReady) {
    initResult = Senders.smsInit != nullptr ? Senders.smsInit() : -1;
    gSmsReady = initResult == 0 && Senders.smsSend != nullptr;
  }
  if (!gSmsReady) {
    DebugPrintf("\nGSM_InitApplication return error: %i !\n", initResult);
    ReportSmsResult(initResult, 0);
    return;
  }
  // Waits up to 20 x 250 ms = 5 seconds for a busy modem, holding up the caller, and then sends
  // anyway.
  for (int step = 0; step < 20 && Senders.smsBusy != nullptr && Senders.smsBusy(); ++step) SleepMs(250);
  if (Senders.smsSend == nullptr) return;
  const int sent = Senders.smsSend(text);
  // An empty text does not count as a delivery, so its result neither starts nor ends a failure
  // report.
  if (text != nullptr && text[0] != '\0') ReportSmsResult(0, sent);
}

// Makes the next SMS set up the modem again.
void ResetSmsSender() { gSmsReady = false; }
