// The parallel groups, once per working pass after all devices: the two group
// shutdown rules (battery time left at the redundancy level, all members on
// battery for too long) and the 64 group events, whose conditions count the
// events of the members or judge the redundancy, and whose jobs run through
// the same actions as device events.
#pragma once
#include <cstdint>

// Shutdown reasons of the group rules.
constexpr uint8_t kReasonGroupRuntime = 201;
constexpr uint8_t kReasonGroupAllOnBattery = 202;

// The pass over every used group (one with a name): feeds the pass's
// countdown, requests the system shutdown for group g (DecidingGroup) and runs
// the group events' jobs with CurrentGroup set.
void GroupEvents();

// Whether condition slot c (0..5) of group event e of group g holds now; a
// counting condition leaves its counters in the event's job state.
bool GroupConditionHolds(int g, int e, int c);

// Since when all members of group g have been on battery (0: not all).
int64_t GroupAllOnBatterySince(int g);

// Forgets the all-on-battery times (start-up, a new configuration, tests).
void ResetGroupEvents();
