// When a schedule entry is due: the one test shared by the daemon's scheduler
// and the configurators' lists of next due times.
#pragma once
#include <cstdint>

struct ScheduleEntry;

enum ScheduleRecurrence : uint8_t { kOnce = 1, kDaily = 2, kWeekly = 3, kMonthly = 4 };

// True when entry e (Action not 0) falls in the local minute of t by its
// recurrence: once on its date, daily, weekly on its weekday (0 Sunday) or
// monthly on its day of month, each at the hour and minute of its Time.
bool ScheduleDueInMinute(const ScheduleEntry& e, int64_t t);
