// The run-time state of every event's job: which events are active, since
// when, which of their seven actions ran last when. Built from the job files
// of the configuration at start-up; never written to a file.
#pragma once
#include <cstdint>

struct JobRecord;
struct SMDevice;

// The seven actions of a job, in the order of every action-indexed table.
enum JobAction {
  kActLog = 0,
  kActExecute = 1,
  kActLocalMessage = 2,
  kActNetMessage = 3,
  kActShutdown = 4,
  kActEmail = 5,
  kActSms = 6,
};
constexpr int kJobActions = 7;

constexpr int kEventsPerDevice = 36;  // the longest job file (jobsKZD.ini)
constexpr int kGroupEventCount = 64;
constexpr int kGroupCount = 10;
constexpr int kDeviceCount = 16;
constexpr uint16_t kNone16 = 0xFFFF;

struct ActionSlot {
  uint8_t Enabled;   // low 8 bits of the job's action flag
  int64_t LastRun;   // last run in the current activation; 0 = not yet
  uint16_t Interval; // seconds between runs; 0 = once per activation
  uint16_t Delay;    // seconds from FirstSeen to the first run
};

struct JobState {
  uint8_t Negate;   // active while the condition is absent
  uint8_t Active;
  uint8_t Blocked;  // jobs do not run until the partner event was active once
  int64_t FirstSeen;  // 0 while inactive
  ActionSlot Slots[kJobActions];
  uint16_t TextNumber;  // default language text
};

struct GroupEventJob {
  uint8_t Active;
  int64_t FirstSeen;
  ActionSlot Slots[kJobActions];
  uint16_t Members;        // counters of the last counting condition
  uint16_t MembersActive;
  uint16_t MembersLost;
};

extern JobState DeviceJobState[kDeviceCount][kEventsPerDevice];
extern JobState SystemJobState[kDeviceCount][kEventsPerDevice];
extern GroupEventJob GroupJobState[kGroupCount][kGroupEventCount];

// Events of a device's job file: 30 (jobs.ini), 32 (STS) or 36 (KZD); without
// sensor data the last eight are never evaluated.
int JobFileEventCount(uint8_t deviceType);
int EvaluatedEventCount(const SMDevice& slot);

// The job of event e of device d: its own job file, or with system set the
// modular-system job file. nullptr when d or e is out of range.
const JobRecord* DeviceJobRecord(int device, int event, int system);
// The job of group event e of group g; nullptr when out of range.
const JobRecord* GroupJobRecord(int group, int event);

// The event that event e (of a device of that type) arms when it becomes
// active; -1 for none.
int PartnerEvent(uint8_t deviceType, int event);

// Sets Active of event i of a device's table from its condition (inverted for
// the second event of a pair); on activation it unblocks the partner (-1 none)
// and notes FirstSeen. Out-of-range indexes change nothing.
void ActivateEvent(JobState table[kEventsPerDevice], int i, bool condition, int partner);

// Copies the seven actions of a job into slots, with LastRun 0.
void SlotsFromJob(const JobRecord& job, ActionSlot slots[kJobActions]);

// Whether an enabled slot runs now: its delay since the activation has passed
// and its interval since the last run, and it repeats or has not yet run.
bool ActionDue(const ActionSlot& slot, int64_t firstSeen, int64_t now);

// Forgets an activation: FirstSeen and every LastRun back to 0.
void ResetTiming(int64_t* firstSeen, ActionSlot slots[kJobActions]);

// Builds the job state of device d (0..15) from the configuration; also the
// state of every group event. Out-of-range indexes are ignored.
void InitDeviceJobs(int device);
