/*
 * Supplies wall-clock time and sleeps, each through a hook pointer that falls back to the system
 * call when null. MsUntilSecond and the sleep helpers build on the hooked functions, so
 * SetClockHooks redirects them too; Now is only defined here and is not advanced by any of these
 * functions.
 */
#include "clock.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

std::atomic<int64_t> Now{0};
void (*LongWaitHook)() = nullptr;

namespace {
ClockFn gSeconds = nullptr;
ClockFn gMilliseconds = nullptr;
SleepUsFn gSleep = nullptr;

void RealSleepUs(uint64_t us) {
  // Whole seconds are split off because nanosleep rejects a nanosecond part of 1000000000 or more.
  timespec req{static_cast<time_t>(us / 1000000), static_cast<long>((us % 1000000) * 1000)};
  timespec rem{};
  while (nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
}
}  // namespace

int64_t ClockSeconds() {
  if (gSeconds) return gSeconds();
  return static_cast<int64_t>(time(nullptr));
}

int64_t ClockMilliseconds() {
  if (gMilliseconds) return gMilliseconds();
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t MsUntilSecond(int64_t second) {
  // time() may lag the fine clock by a scheduler tick.
  constexpr int64_t kSpareMs = 10;
  // With second = 100 and the clock at 99250 ms, 750 ms remain and 760 is returned.
  const int64_t ms = second * 1000 - ClockMilliseconds();
  return ms <= 0 ? 0 : ms + kSpareMs;
}

void SleepMs(unsigned n) {
  uint64_t us = (n == 1) ? 400 : static_cast<uint64_t>(n) * 1000;
  if (gSleep) gSleep(us); else RealSleepUs(us);
}

void SleepSeconds(unsigned n) { SleepMs(n * 1000u); }
void SleepShort() { SleepMs(1); }

void Beep() {
  fputc(7, stdout);
  fflush(stdout);
}

void SetClockHooks(ClockFn secondsFn, ClockFn millisecondsFn, SleepUsFn sleepFn) {
  gSeconds = secondsFn;
  gMilliseconds = millisecondsFn;
  gSleep = sleepFn;
}

bool SleepHooked() { return gSleep != nullptr; }
