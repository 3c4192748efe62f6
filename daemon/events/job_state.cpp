/*
 * Turns the configured jobs into run-time tables and holds the timing rules that decide when an
 * action runs. InitDeviceJobs must fill the tables first; ActivateEvent then sets an event's state
 * from its condition, ActionDue judges each action slot, and ResetTiming ends an activation. The
 * three global tables are shared with the code that runs the jobs, which writes LastRun itself.
 * Event numbers follow one layout for all device types: condition pairs first, then eight sensor
 * events.
 */
#include "events/job_state.h"

#include <cstring>

#include "clock.h"
#include "events/event_seams.h"
#include "ini/device_type.h"
#include "ini/ini_image.h"
#include "shm/shm.h"

JobState DeviceJobState[kDeviceCount][kEventsPerDevice];
JobState SystemJobState[kDeviceCount][kEventsPerDevice];
GroupEventJob GroupJobState[kGroupCount][kGroupEventCount];

namespace {

// What a job file says about each of its events.
struct EventShape {
  uint8_t negate;
  uint8_t blocked;
  uint16_t text;
};

// jobs.ini: 11 status-word pairs, then the eight sensor events.
constexpr EventShape kUpsEvents[kJobsUps] = {
    {0, 0, 15},  {1, 1, 16},  {0, 0, 17},  {1, 1, 18},  {0, 0, 19},  {1, 1, 20},
    {0, 0, 21},  {1, 1, 22},  {0, 0, 30},  {1, 1, 31},  {0, 0, 32},  {1, 1, 33},
    {0, 0, 34},  {1, 1, 35},  {0, 0, 36},  {1, 1, 37},  {0, 0, 38},  {1, 1, 39},
    {0, 0, 40},  {1, 1, 41},  {0, 0, 42},  {1, 1, 43},  {0, 0, 155}, {0, 0, 156},
    {0, 1, 157}, {0, 0, 158}, {0, 0, 159}, {0, 1, 160}, {0, 0, 161}, {0, 1, 162},
};

// The eight sensor events: high, low, return; high, low, return; alarm, end.
constexpr uint8_t kSensorBlocked[8] = {0, 0, 1, 0, 0, 1, 0, 1};

// Pairs first, sensors after: the shape of event e of an STS (pairs = 12,
// first text 163 from event 2 on, 197/198 for the pair 0/1) or KZD file
// (pairs = 14, texts 199 on).
EventShape PairedShape(int e, int pairs, uint16_t firstText, uint16_t commTextA) {
  // The odd event of a pair is negated and starts blocked. Event 3 of an STS gets text 163 + 3 - 2
  // = 164 and event 1 gets 198; event 5 of a KZD gets 199 + 5 = 204.
  if (e < 2 * pairs) {
    uint8_t odd = static_cast<uint8_t>(e & 1);
    uint16_t text;
    if (commTextA != 0)
      text = e < 2 ? static_cast<uint16_t>(commTextA + e) : static_cast<uint16_t>(firstText + e - 2);
    else
      text = static_cast<uint16_t>(firstText + e);
    return EventShape{odd, odd, text};
  }
  // Sensor events use texts 155 to 162 for every device type, the same ones as entries 22 to 29 of
  // kUpsEvents.
  int s = e - 2 * pairs;
  return EventShape{0, kSensorBlocked[s], static_cast<uint16_t>(155 + s)};
}

EventShape ShapeOf(uint8_t deviceType, int e) {
  switch (deviceType) {
    case kDevSts: return PairedShape(e, 12, 163, 197);
    case kDevKzd: return PairedShape(e, 14, 199, 0);
    default: return kUpsEvents[e];
  }
}

}  // namespace

int JobFileEventCount(uint8_t deviceType) {
  switch (deviceType) {
    case kDevSts: return kJobsSTS;
    case kDevKzd: return kJobsKZD;
    default: return kJobsUps;
  }
}

int EvaluatedEventCount(const SMDevice& slot) {
  int full = JobFileEventCount(slot.DeviceType);
  // Kind 255 in the first sensor stands for no sensor data; a UPS then has 30 - 8 = 22 events to
  // evaluate.
  return slot.Data.Sensors[0].Kind != 255 ? full : full - 8;
}

const JobRecord* DeviceJobRecord(int device, int event, int system) {
  if (device < 0 || device >= kDeviceCount || event < 0 || SM_DEV[device] == nullptr) return nullptr;
  // The system table is chosen before the device type is looked at, so any configured slot gets a
  // JobsJQW record here.
  if (system) return event < kJobsJQW ? &INI.JobsJQW[event] : nullptr;
  switch (SM_DEV[device]->DeviceType) {
    case kDevSts: return event < kJobsSTS ? &INI.JobsSTS[event] : nullptr;
    case kDevKzd: return event < kJobsKZD ? &INI.JobsKZD[event] : nullptr;
    default: return event < kJobsUps ? &INI.Jobs[event] : nullptr;
  }
}

const JobRecord* GroupJobRecord(int group, int event) {
  if (group < 0 || group >= kGroupCount || event < 0 || event >= kGroupEventCount) return nullptr;
  return &INI.Groups[group].Events[event].Job;
}

int PartnerEvent(uint8_t deviceType, int event) {
  int pairs = deviceType == kDevSts ? 12 : deviceType == kDevKzd ? 14 : 11;
  int count = JobFileEventCount(deviceType);
  if (event < 0 || event >= count) return -1;
  // Flipping the lowest bit swaps the two events of a pair: 4 gives 5 and 5 gives 4.
  if (event < 2 * pairs) return event ^ 1;
  // Sensor events: the two alarms of a kind arm its return; the returns arm nothing.
  static constexpr int kArms[8] = {2, 2, -1, 5, 5, -1, 7, -1};
  // For a UPS, event 22 is s = 0 and arms 22 + 2 = 24, while event 24 itself arms nothing.
  int s = event - 2 * pairs;
  return kArms[s] < 0 ? -1 : 2 * pairs + kArms[s];
}

void ActivateEvent(JobState table[kEventsPerDevice], int i, bool condition, int partner) {
  if (table == nullptr || i < 0 || i >= kEventsPerDevice) return;
  JobState& j = table[i];
  j.Active = static_cast<uint8_t>((condition ? 1 : 0) ^ (j.Negate ? 1 : 0));
  // FirstSeen is left alone here; whoever runs the jobs must call ResetTiming for an inactive
  // event, or the next activation would count its delays from the old time.
  if (!j.Active) return;
  // Nothing here blocks the partner again, so one activation arms it until InitDeviceJobs rebuilds
  // the table.
  if (partner >= 0 && partner < kEventsPerDevice) table[partner].Blocked = 0;
  if (j.FirstSeen == 0) j.FirstSeen = Now;
}

void SlotsFromJob(const JobRecord& job, ActionSlot slots[kJobActions]) {
  // These three arrays must keep the order of JobAction, because the index becomes the action
  // number.
  const uint16_t flag[kJobActions] = {job.Log,      job.Execute,      job.LocalMessage, job.NetMessage,
                                      job.Shutdown, job.Email,        job.SMS};
  const uint16_t delay[kJobActions] = {job.LogDelay,      job.ExecuteDelay, job.LocalMessageDelay,
                                       job.NetMessageDelay, job.ShutdownDelay, job.EmailDelay,
                                       job.SMSDelay};
  // Log, Shutdown, Email and SMS have no interval setting; their 0 makes them run once per
  // activation.
  const uint16_t interval[kJobActions] = {0, job.ExecuteInterval, job.LocalMessageInterval,
                                          job.NetMessageInterval, 0, 0, 0};
  for (int a = 0; a < kJobActions; ++a) {
    slots[a].Enabled = static_cast<uint8_t>(flag[a] & 0xFF);
    slots[a].Delay = delay[a];
    slots[a].Interval = interval[a];
    slots[a].LastRun = 0;
  }
}

bool ActionDue(const ActionSlot& slot, int64_t firstSeen, int64_t now) {
  // With FirstSeen 1000, Delay 30 and Interval 60 the first run is due at 1030 and the next at
  // 1090. With Interval 0 the last test stops any run after the first.
  return now - firstSeen >= slot.Delay && now - slot.LastRun >= slot.Interval &&
         (slot.Interval != 0 || slot.LastRun == 0);
}

void ResetTiming(int64_t* firstSeen, ActionSlot slots[kJobActions]) {
  *firstSeen = 0;
  for (int a = 0; a < kJobActions; ++a) slots[a].LastRun = 0;
}

void InitDeviceJobs(int device) {
  if (device < 0 || device >= kDeviceCount || SM_DEV[device] == nullptr) return;
  // Both seams are optional, and neither takes a device number.
  if (Seams.clearSensorStates) Seams.clearSensorStates();
  if (Seams.clearDataLogTimers) Seams.clearDataLogTimers();
  const uint8_t type = SM_DEV[device]->DeviceType;
  const bool upsKind = type != kDevSts && type != kDevKzd;
  const int count = JobFileEventCount(type);
  JobState* own = DeviceJobState[device];
  JobState* sys = SystemJobState[device];
  // Zeroing also leaves the slots of events beyond the job file disabled.
  memset(own, 0, sizeof DeviceJobState[device]);
  memset(sys, 0, sizeof SystemJobState[device]);
  for (int e = 0; e < kEventsPerDevice; ++e) {
    // Events beyond the job file are never evaluated; their slots stay off.
    if (e < count) {
      EventShape shape = ShapeOf(type, e);
      own[e].Negate = shape.negate;
      own[e].Blocked = shape.blocked;
      own[e].TextNumber = shape.text;
      const JobRecord* job = DeviceJobRecord(device, e, 0);
      if (job != nullptr) SlotsFromJob(*job, own[e].Slots);
    }
    // Events 0 to 21 are the 11 pairs; system events after them stay neither negated nor blocked.
    if (upsKind && e <= 21) {
      EventShape shape = kUpsEvents[e];
      sys[e].Negate = shape.negate;
      sys[e].Blocked = shape.blocked;
    }
    // Every UPS kind gets these slots, but only kDevJqw gets text numbers, and RunJobTimers runs
    // system jobs for that type alone.
    if (upsKind && e < kJobsJQW) {
      if (type == kDevJqw) sys[e].TextNumber = static_cast<uint16_t>(185 + e);
      SlotsFromJob(INI.JobsJQW[e], sys[e].Slots);
    }
  }
  // This happens on each call, so setting up one device also restarts the timing of every group
  // event.
  for (int g = 0; g < kGroupCount; ++g) {
    for (int e = 0; e < kGroupEventCount; ++e) {
      GroupEventJob& j = GroupJobState[g][e];
      j.Active = 0;
      j.FirstSeen = 0;
      SlotsFromJob(INI.Groups[g].Events[e].Job, j.Slots);
    }
  }
}
