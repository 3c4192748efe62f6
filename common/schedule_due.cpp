/*
 * Compares local clock fields, not elapsed seconds, so a repeated entry keeps its wall-clock time
 * across daylight-saving changes.
 */
#include "schedule_due.h"

#include <ctime>

#include "ini/ini_image.h"

namespace {
struct tm LocalTime(int64_t t) {
  time_t tt = static_cast<time_t>(t);
  struct tm lt {};
  localtime_r(&tt, &lt);
  return lt;
}
}  // namespace

bool ScheduleDueInMinute(const ScheduleEntry& e, int64_t t) {
  if (e.Action == 0) return false;
  // Rounds down before 1970 as well: t = -1 has remainder 59 and gives -60, where a plain % would
  // give 0.
  int64_t minute = t - ((t % 60) + 60) % 60;
  struct tm now = LocalTime(minute);
  struct tm at = LocalTime(e.Time);
  if (now.tm_hour != at.tm_hour || now.tm_min != at.tm_min) return false;
  switch (e.Recurrence) {
    case kOnce: return now.tm_mday == at.tm_mday && now.tm_mon == at.tm_mon && now.tm_year == at.tm_year;
    case kDaily: return true;
    case kWeekly: return now.tm_wday == e.Day;
    case kMonthly: return now.tm_mday == e.Day;
    default: return false;
  }
}
