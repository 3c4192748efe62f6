// The one source of "now" and of sleeps. Tests replace both so that timers of
// seconds or minutes run in milliseconds.
#pragma once
#include <atomic>
#include <cstdint>

// The daemon clock of the current main-loop turn (seconds since 1970). Every
// delay, interval and countdown is measured against it. The main loop sets
// it; the request step reads it too (battery timing).
extern std::atomic<int64_t> Now;

// Wall clock in seconds since 1970 (through the replaceable hook).
int64_t ClockSeconds();
// Wall clock in milliseconds, for pacing loops.
int64_t ClockMilliseconds();

// Milliseconds until the clock's seconds reach `second` (0 when they have),
// with a few to spare so that a sleep of that length ends inside it.
int64_t MsUntilSecond(int64_t second);

// Sleeps n milliseconds; n == 1 is a short yield of 400 microseconds.
void SleepMs(unsigned n);
void SleepSeconds(unsigned n);
void SleepShort();
// Writes BEL to standard output.
void Beep();

// Called by waits that can keep their thread busy for seconds (a modem's
// answer, for one), so that a program can show it is alive meanwhile: the
// daemon refreshes its heartbeat when the wait runs on its main thread.
extern void (*LongWaitHook)();

// Test hooks: nullptr restores the real clock or sleep.
using ClockFn = int64_t (*)();
using SleepUsFn = void (*)(uint64_t microseconds);
void SetClockHooks(ClockFn secondsFn, ClockFn millisecondsFn, SleepUsFn sleepFn);
// A test replaced the sleep.
bool SleepHooked();
