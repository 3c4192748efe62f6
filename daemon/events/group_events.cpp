#include "events/group_events.h"

#include "clock.h"
#include "events/group_members.h"
#include "events/job_state.h"
#include "events/job_timers.h"
#include "events/redundancy.h"
#include "events/supervisor_pass.h"
#include "ini/ini_image.h"
#include "logs/event_log.h"
#include "shm/device_lock.h"
#include "shm/shm.h"

namespace {

constexpr int kConditionSlots = 6;
constexpr uint16_t kTypeCountLast = 22;  // types 1..22: device events 0..21
constexpr uint16_t kTypeOverload = 23;
constexpr uint16_t kTypeNoOverload = 24;

int64_t gAllOnBatterySince[kGroupCount];

void LowerPassCountdown(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  if (seconds < Pass.CountdownMin) Pass.CountdownMin = static_cast<uint16_t>(seconds);
}

void RequestGroupShutdown(int g, uint8_t reason) {
  Pass.CountdownMin = 0;
  Pass.ShutdownRequest = 1;
  Pass.DecidingGroup = static_cast<uint16_t>(g);
  Pass.ShutdownReason = reason;
}

// The shortest battery time at the redundancy level, less the configured
// reserve, is the time left.
void BatteryRuntimeRule(int g) {
  const GroupConfig& group = INI.Groups[g];
  if (!group.AllowedBatteryShutdown) return;
  const uint16_t minutes = GroupRuntimeOrder(g);
  if (minutes == 0xFFFF) return;
  const int64_t left = (static_cast<int64_t>(minutes) - group.BatteryRuntimeShutdown) * 60;
  if (left < 60)
    RequestGroupShutdown(g, kReasonGroupRuntime);
  else
    LowerPassCountdown(left);
}

bool AllMembersOnBattery(int g) {
  int members = 0;
  for (int m = 0; m < kGroupMembers; ++m) {
    const int d = GroupMemberDevice(g, m);
    if (d < 0) continue;
    ++members;
    if (!(DeviceStatusWord(d) & 0x0004)) return false;
  }
  // A group without a device of its own has nothing on battery.
  return members > 0;
}

void AllOnBatteryRule(int g) {
  const GroupConfig& group = INI.Groups[g];
  if (!group.AllowedSystemShutdown) return;
  if (!AllMembersOnBattery(g)) {
    gAllOnBatterySince[g] = 0;
    return;
  }
  if (gAllOnBatterySince[g] == 0) gAllOnBatterySince[g] = Now;
  // Minutes to seconds in 64 bits: a long delay never wraps into a short one.
  const int64_t left = gAllOnBatterySince[g] + static_cast<int64_t>(group.SystemShutdownDelay) * 60 - Now;
  if (left < 1)
    RequestGroupShutdown(g, kReasonGroupAllOnBattery);
  else
    LowerPassCountdown(left);
}

// Counts the members that have device event type - 1 (active and armed).
bool CountingCondition(int g, uint16_t type, uint16_t quantifier, GroupEventJob& job) {
  const int event = type - 1;
  int n = 0, k = 0, lost = 0;
  for (int m = 0; m < kGroupMembers; ++m) {
    const int d = GroupMemberDevice(g, m);
    if (d < 0) continue;
    ++n;
    const JobState& state = DeviceJobState[d][event];
    if (state.Active && !state.Blocked) ++k;
    if (type != 1 && DeviceJobState[d][0].Active) ++lost;
  }
  // A member without communication may be on battery too, unseen.
  if (INI.System.LostCommRaiseAlarm && k != 0) k += lost;
  job.Members = static_cast<uint16_t>(n);
  job.MembersActive = static_cast<uint16_t>(k);
  job.MembersLost = static_cast<uint16_t>(lost);
  // Without a member device there is nothing to count: "all" or "none" of no
  // device must not fire an event (whose job may shut the system down).
  return n > 0 && QuantifierHolds(quantifier, n, k);
}

// An active group event runs its actions by their delays and intervals; a
// pending Shutdown action counts down.
void RunGroupJob(int e, GroupEventJob& job) {
  if (job.FirstSeen == 0) job.FirstSeen = Now;
  for (int a = 0; a < kJobActions; ++a) {
    ActionSlot& slot = job.Slots[a];
    if (!slot.Enabled) continue;
    if (ActionDue(slot, job.FirstSeen, Now)) {
      ExecuteAction(e, a, 0);
      slot.LastRun = Now;
    }
    if (a == kActShutdown && Now - job.FirstSeen < slot.Delay) LowerPassCountdown(job.FirstSeen + slot.Delay - Now);
  }
}

}  // namespace

bool GroupConditionHolds(int g, int e, int c) {
  if (g < 0 || g >= kGroupCount || e < 0 || e >= kGroupEventCount || c < 0 || c >= kConditionSlots) return false;
  const GroupEventRecord& record = INI.Groups[g].Events[e];
  const uint16_t type = record.Type[c];
  if (type >= 1 && type <= kTypeCountLast) return CountingCondition(g, type, record.Priority[c], GroupJobState[g][e]);
  if (type == kTypeOverload) return CalculateRedundancyOverload(g, e, c) == 1;
  if (type == kTypeNoOverload) return CalculateRedundancyOverload(g, e, c) == 0;
  return false;
}

void GroupEvents() {
  actual_ctrl_dev = kNone16;
  for (int g = 0; g < kGroupCount; ++g) {
    const GroupConfig& group = INI.Groups[g];
    if (group.Name[0] == '\0') continue;
    CurrentGroup = static_cast<uint16_t>(g);
    BatteryRuntimeRule(g);
    AllOnBatteryRule(g);
    ShowCountdownIfNone();
    for (int e = 0; e < kGroupEventCount; ++e) {
      const GroupEventRecord& record = group.Events[e];
      if (record.Type[0] == 0) continue;
      CurrentGroupEvent = static_cast<uint16_t>(e);
      bool active = true;
      for (int c = 0; c < kConditionSlots && active; ++c)
        if (record.Type[c] != 0) active = GroupConditionHolds(g, e, c);
      GroupEventJob& job = GroupJobState[g][e];
      job.Active = active ? 1 : 0;
      if (active)
        RunGroupJob(e, job);
      else
        ResetTiming(&job.FirstSeen, job.Slots);
    }
  }
}

int64_t GroupAllOnBatterySince(int g) { return g >= 0 && g < kGroupCount ? gAllOnBatterySince[g] : 0; }

void ResetGroupEvents() {
  for (int64_t& t : gAllOnBatterySince) t = 0;
}
