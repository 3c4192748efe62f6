/*
 * Runs the timed entries of the global INI. SchedulerTick calls Scheduler on ten-second marks;
 * Scheduler asks ScheduleMatches about each used entry, carries out the action of a match, logs it
 * and stamps LastRun so the entry stays quiet for the rest of the minute. An off action first asks
 * MinutesToSwitchOn how long the UPS is to stay off. Matches are passed on through CurrentSchedule
 * and CurrentScheduleEntry, which each further ScheduleMatches call may overwrite.
 */
#include "sched/scheduler.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "clock.h"
#include "events/shutdown.h"
#include "events/supervisor.h"
#include "events/ups_commands.h"
#include "ini/ini_image.h"
#include "schedule_due.h"
#include "lang.h"
#include "logs/event_log.h"
#include "shm/shm.h"
#include "trace.h"

uint16_t CurrentSchedule = 0xFFFF;
ScheduleEntry CurrentScheduleEntry;

namespace {

constexpr int64_t kSearchSeconds = 31 * 24 * 3600;

struct tm LocalTime(int64_t t) {
  time_t tt = static_cast<time_t>(t);
  struct tm lt {};
  localtime_r(&tt, &lt);
  return lt;
}

// The language text that names each action after text 101.
int ActionText(uint8_t action) {
  // An action without a text of its own gives -1, and the log line is then text 101 alone.
  switch (action) {
    case kScheduleUpsOffAndShutdown: return 102;
    case kScheduleUpsOff: return 103;
    case kScheduleSwitchOn: return 104;
    case kScheduleCommand3: return 105;
    case kScheduleCommand4: return 106;
    case kScheduleCommand5: return 107;
    case kScheduleSystemShutdown: return 267;
    default: return -1;
  }
}

bool DeviceConfigured(unsigned u) {
  // The range test must come first, since the index comes straight from the configuration and
  // would otherwise read past SM_DEV.
  return u < kDeviceSlots && SM_DEV[u] != nullptr && SM_DEV[u]->Name[0] != '\0';
}

}  // namespace

int ScheduleMatches(int64_t t, const IniStructure& ini, int n) {
  // Reset before any test, so a failed match leaves 0xFFFF; CurrentScheduleEntry keeps its old
  // copy and counts only after a return of 1.
  CurrentSchedule = 0xFFFF;
  if (n < 0 || n >= kMaxSchedules) return 0;
  const ScheduleEntry& e = ini.Schedules[n];
  if (!ScheduleDueInMinute(e, t)) return 0;
  // Whole minutes are compared: a run at 10:20:10 blocks 10:20:40 but not 10:21:00.
  if (e.LastRun / 60 == t / 60) return 0;  // ran in this minute already
  CurrentSchedule = static_cast<uint16_t>(n);
  CurrentScheduleEntry = e;
  return 1;
}

uint16_t MinutesToSwitchOn(int64_t start, int u) {
  // The search goes through ScheduleMatches, which overwrites both globals, so the caller's match
  // is put back at the end.
  uint16_t saved = CurrentSchedule;
  ScheduleEntry savedEntry = CurrentScheduleEntry;
  uint16_t result = 0xFFFF;
  // Tries minute after minute, the starting one included, so 0 is a possible result. The largest
  // is 31 * 1440 - 1 = 44639, which fits uint16_t and cannot be confused with 0xFFFF.
  for (int64_t t = start; t < start + kSearchSeconds && result == 0xFFFF; t += 60) {
    for (int i = 0; i < kMaxSchedules; ++i) {
      if (INI.Schedules[i].Action != kScheduleSwitchOn) continue;
      if (ScheduleMatches(t, INI, i) && CurrentScheduleEntry.UpsIndex == u) {
        result = static_cast<uint16_t>((t - start) / 60);
        break;
      }
    }
  }
  CurrentSchedule = saved;
  CurrentScheduleEntry = savedEntry;
  return result;
}

int Scheduler(int64_t t) {
  for (int i = 0; i < kMaxSchedules; ++i) {
    if (INI.Schedules[i].Action == kScheduleUnused || !ScheduleMatches(t, INI, i)) continue;
    // The entry's own action decides, whatever a later search matched.
    const ScheduleEntry entry = CurrentScheduleEntry;
    if (TraceLevel != 0)
      DebugPrintf("\n\rScheduler action executed: UPS_index: %u , Action_type: %u ", entry.UpsIndex, entry.Action);
    unsigned u = entry.UpsIndex;
    if (!DeviceConfigured(u)) {
      DebugMessage("\n\rScheduler: no UPS found !");
      // Leaves before LastRun is set, so the same entry matches again at the next test of this
      // minute.
      return 1;
    }
    std::string text = LangText(101);
    int actionText = ActionText(entry.Action);
    if (actionText >= 0) text += LangText(actionText);
    int device = static_cast<int>(u);
    switch (entry.Action) {
      case kScheduleUpsOffAndShutdown:
      case kScheduleUpsOff: {
        // Off at 22:00 with a switch-on at 06:30 gives 510; 0xFFFF goes on to the sender when none
        // is found.
        uint16_t minutes = MinutesToSwitchOn(t, device);
        if (DM && minutes != 0xFFFF) text += " [" + std::to_string(minutes) + "]";
        if (entry.Action == kScheduleUpsOff) {
          TarvinUPSOFF(device, 1, minutes, SourceOf(kFromSchedule));
        } else {
          // Followed by the computer's shutdown: held back, as in the
          // procedure, when the shutdown script cannot run.
          UpsOffBeforeShutdown(device, SM_DEV[u]->UpsShutdownDelay, minutes, SourceOf(kFromSchedule));
        }
        break;
      }
      case kScheduleCommand3: SendUpsCommand(device, 3, 1, SourceOf(kFromSchedule)); break;
      case kScheduleCommand4: SendUpsCommand(device, 4, 1, SourceOf(kFromSchedule)); break;
      case kScheduleCommand5: SendUpsCommand(device, 5, 1, SourceOf(kFromSchedule)); break;
      case kScheduleSystemShutdown:
        ProcedureReason = 96;
        SystemShutdownProcedure(kShutdownMarkedDevices);
        break;
      // A switch-on entry lands here: it sends nothing and is only logged and stamped.
      default: break;
    }
    WriteEventLog(text.c_str(), 99, 0);
    // Stamped in INI itself, because entry is only a copy.
    INI.Schedules[i].LastRun = t;
    if (entry.Action == kScheduleUpsOffAndShutdown) {
      // The UPS is about to switch off: the computer must go down first.
      ProcedureReason = 97;
      SystemShutdownProcedure(kShutdownMarkedDevices);
    }
  }
  return 0;
}

void SchedulerTick() {
  struct tm lt = LocalTime(Now);
  // A minute has six such marks, and LastRun keeps an entry that ran at one from running at the
  // next.
  if (lt.tm_sec % 10 == 0) Scheduler(Now);
}
