// The scheduler: up to 16 timed actions of the configuration (switch a UPS off
// with a restart at the next scheduled switch-on, note a switch-on, run a UPS
// command, shut the computer down), once, daily, weekly or monthly.
#pragma once
#include <cstdint>

#include "schedule_due.h"

struct IniStructure;
struct ScheduleEntry;

enum ScheduleAction : uint8_t {
  kScheduleUnused = 0,
  kScheduleUpsOffAndShutdown = 1,  // UPS off after its delay, then the system shutdown
  kScheduleUpsOff = 2,             // UPS off after 1 s
  kScheduleSwitchOn = 3,           // switch-on time, read by actions 1 and 2
  kScheduleCommand3 = 4,
  kScheduleCommand4 = 5,
  kScheduleCommand5 = 6,
  kScheduleSystemShutdown = 7,
};


// Index of the entry that matched last, 0xFFFF none, and a copy of it.
extern uint16_t CurrentSchedule;
extern ScheduleEntry CurrentScheduleEntry;

// 1 when entry n of ini is due in the minute of t (local time) and did not run
// in that minute yet; sets CurrentSchedule and the copy on a match.
int ScheduleMatches(int64_t t, const IniStructure& ini, int n);
// Minutes from start to the next switch-on entry of device u within 31 days;
// 0xFFFF when none.
uint16_t MinutesToSwitchOn(int64_t start, int u);
// Runs the entries due at t; 0, or 1 when an entry names a device that is not
// configured (the entries after it wait for the next test of the minute).
int Scheduler(int64_t t);
// Called after every working supervisor pass: runs the scheduler when the
// seconds of Now are a multiple of 10.
void SchedulerTick();
