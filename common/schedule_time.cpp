#include "schedule_time.h"

#include <cctype>
#include <ctime>

#include "ini/ini_image.h"
#include "schedule_due.h"

namespace {

// The schedule text stores the time as eight hexadecimal digits.
constexpr int64_t kLargestStoredTime = 0xFFFFFFFFll;

// Reads 1 to maxDigits decimal digits at *p.
bool ReadNumber(const char** p, int maxDigits, int* value) {
  int digits = 0;
  int v = 0;
  while (isdigit(static_cast<unsigned char>(**p)) && digits < maxDigits) {
    v = v * 10 + (**p - '0');
    ++*p;
    ++digits;
  }
  *value = v;
  return digits > 0 && !isdigit(static_cast<unsigned char>(**p));
}

bool Expect(const char** p, char c) {
  if (**p != c) return false;
  ++*p;
  return true;
}

void SkipBlanks(const char** p) {
  while (**p == ' ' || **p == '\t') ++*p;
}

// "hh:mm" with nothing but blanks after it.
bool ReadClock(const char** p, int* hour, int* minute) {
  if (!ReadNumber(p, 2, hour) || !Expect(p, ':') || !ReadNumber(p, 2, minute)) return false;
  SkipBlanks(p);
  return **p == '\0' && *hour <= 23 && *minute <= 59;
}

struct tm LocalTime(int64_t t) {
  time_t tt = static_cast<time_t>(t);
  struct tm lt {};
  localtime_r(&tt, &lt);
  return lt;
}

bool SameClock(const struct tm& a, const struct tm& b) {
  return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday &&
         a.tm_hour == b.tm_hour && a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

// Local clock fields to a moment, for any year the 64-bit clock holds from
// 1970 on; callers apply their own upper limit.
int64_t ConvertLocal(const struct tm& local) {
  if (local.tm_hour < 0 || local.tm_hour > 23 || local.tm_min > 59 || local.tm_mday > 31 ||
      local.tm_mon < 0 || local.tm_mon > 11)
    return 0;
  if (local.tm_year < 70) return -1;
  struct tm fields {};
  fields.tm_sec = local.tm_sec;
  fields.tm_min = local.tm_min;
  fields.tm_hour = local.tm_hour;
  fields.tm_mday = local.tm_mday;
  fields.tm_mon = local.tm_mon;
  fields.tm_year = local.tm_year;
  struct tm probe = fields;
  probe.tm_isdst = -1;
  time_t t = mktime(&probe);
  if (t == static_cast<time_t>(-1)) return -1;
  // The one correction: where the clock shows the time twice, mktime may take
  // either moment; each daylight-saving flag is tried once and the earlier
  // moment showing the same clock time is kept. Three conversions, no walk.
  int64_t best = static_cast<int64_t>(t);
  for (int dst = 0; dst <= 1; ++dst) {
    struct tm other = fields;
    other.tm_isdst = dst;
    time_t c = mktime(&other);
    if (c == static_cast<time_t>(-1) || !SameClock(other, probe)) continue;
    if (static_cast<int64_t>(c) < best) best = static_cast<int64_t>(c);
  }
  return best > 0 ? best : -1;
}

// The local time of the fields, or -1 when the calendar has no such moment
// (the fields would run over into another day or hour).
int64_t LocalMoment(int year, int month, int day, int hour, int minute) {
  struct tm want {};
  want.tm_year = year;
  want.tm_mon = month;
  want.tm_mday = day;
  want.tm_hour = hour;
  want.tm_min = minute;
  int64_t t = ConvertLocal(want);
  if (t <= 0) return -1;
  struct tm got = LocalTime(t);
  if (got.tm_year != year || got.tm_mon != month || got.tm_mday != day || got.tm_hour != hour ||
      got.tm_min != minute)
    return -1;
  return t;
}

}  // namespace

int64_t LocalTimeToTime(const struct tm& local) {
  // The scheduler's own fields end with 2038.
  int64_t t = ConvertLocal(local);
  return t > 0 && local.tm_year > 138 ? -1 : t;
}

int64_t ParseDateTime(const char* text, int64_t now) {
  if (text == nullptr) return 0;
  const char* p = text;
  SkipBlanks(&p);
  int day = 0, month = 0, year = 0, hour = 0, minute = 0;
  if (!ReadNumber(&p, 2, &day) || !Expect(&p, '.') || !ReadNumber(&p, 2, &month) ||
      !Expect(&p, '.') || !ReadNumber(&p, 4, &year))
    return 0;
  if (*p != ' ' && *p != '\t') return 0;
  SkipBlanks(&p);
  if (!ReadClock(&p, &hour, &minute)) return 0;
  if (day < 1 || day > 31 || month < 1 || month > 12) return 0;
  int tmYear = year > 255 ? year - 1900 : year;
  int64_t t = LocalMoment(tmYear, month - 1, day, hour, minute);
  if (t <= now || t > kLargestStoredTime) return 0;
  return t;
}

int64_t ParseTimeToday(const char* text, int64_t now) {
  if (text == nullptr) return 0;
  const char* p = text;
  SkipBlanks(&p);
  int hour = 0, minute = 0;
  if (!ReadClock(&p, &hour, &minute)) return 0;
  struct tm today = LocalTime(now);
  for (int extra = 0; extra < 2; ++extra) {
    // Noon of the day normalises the date (the day after the 31st is the 1st).
    struct tm day {};
    day.tm_year = today.tm_year;
    day.tm_mon = today.tm_mon;
    day.tm_mday = today.tm_mday + extra;
    day.tm_hour = 12;
    day.tm_isdst = -1;
    if (mktime(&day) == static_cast<time_t>(-1)) return 0;
    int64_t t = LocalMoment(day.tm_year, day.tm_mon, day.tm_mday, hour, minute);
    if (t > 0) return t;
  }
  return 0;
}

int FindDueTimes(const IniStructure& ini, DueCursor* cursor, int64_t end, DueTime* out,
                 int maxCount) {
  if (cursor == nullptr || out == nullptr || maxCount <= 0) return 0;
  // The due test never fires an entry outside the hour and minute of its Time,
  // so it is asked only in those minutes: one local time per minute instead of
  // two per entry keeps a page of the 100-day window well under a second.
  struct Wanted {
    bool used;
    int hour;
    int minute;
  } wanted[kMaxSchedules];
  bool any = false;
  for (int i = 0; i < kMaxSchedules; ++i) {
    const ScheduleEntry& e = ini.Schedules[i];
    wanted[i].used = e.Action != 0;
    if (!wanted[i].used) continue;
    struct tm at = LocalTime(e.Time);
    wanted[i].hour = at.tm_hour;
    wanted[i].minute = at.tm_min;
    any = true;
  }
  int count = 0;
  int64_t t = cursor->minute - ((cursor->minute % 60) + 60) % 60;
  int first = cursor->entry < 0 ? 0 : cursor->entry;
  for (; any && t < end; t += 60, first = 0) {
    struct tm lt = LocalTime(t);
    for (int i = first; i < kMaxSchedules; ++i) {
      if (!wanted[i].used || wanted[i].hour != lt.tm_hour || wanted[i].minute != lt.tm_min) continue;
      if (!ScheduleDueInMinute(ini.Schedules[i], t)) continue;
      out[count].minute = t;
      out[count].entry = i;
      if (++count == maxCount) {
        cursor->minute = t;
        cursor->entry = i + 1;
        return count;
      }
    }
  }
  cursor->minute = end;
  cursor->entry = 0;
  return count;
}
