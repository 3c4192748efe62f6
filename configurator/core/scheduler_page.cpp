/*
 * Turns schedule records into editor time fields and writes the editor's form back into a record.
 * FirstFreeSchedule picks a slot for a new entry, FillSchedulerTimeFields prepares the text for
 * the checked recurrence, and StoreScheduleEntry validates the form against the device table
 * before it touches the record. Times are shown in local time, and a non-zero Action is what marks
 * a slot as used.
 */
#include "scheduler_page.h"

#include <cstdio>
#include <ctime>

#include "bounded_text.h"
#include "config_lists.h"
#include "lang.h"
#include "schedule_time.h"

namespace {

struct tm Local(int64_t t) {
  time_t tt = static_cast<time_t>(t);
  struct tm lt {};
  localtime_r(&tt, &lt);
  return lt;
}

std::string Clock(const struct tm& lt) {
  char buf[16];
  snprintf(buf, sizeof buf, "%02u:%02u", static_cast<unsigned>(lt.tm_hour),
           static_cast<unsigned>(lt.tm_min));
  return buf;
}

std::string DateClock(const struct tm& lt) {
  char buf[32];
  snprintf(buf, sizeof buf, "%02u.%02u.%04u %02u:%02u", static_cast<unsigned>(lt.tm_mday),
           static_cast<unsigned>(lt.tm_mon + 1), static_cast<unsigned>(lt.tm_year + 1900),
           static_cast<unsigned>(lt.tm_hour), static_cast<unsigned>(lt.tm_min));
  return buf;
}

}  // namespace

int FirstFreeSchedule(const IniStructure& ini) {
  for (int i = 0; i < kMaxSchedules; ++i)
    if (ini.Schedules[i].Action == 0) return i;
  return kMaxSchedules;
}

std::string SchedulerRowText(const IniStructure& ini, int entry) {
  return ListRowText(ini, kRowSchedule, entry);
}

SchedulerTimeFields FillSchedulerTimeFields(const IniStructure& ini, int editIndex, int recurrence,
                                            int64_t now) {
  SchedulerTimeFields f;
  bool used = editIndex >= 0 && editIndex < kMaxSchedules && ini.Schedules[editIndex].Action != 0;
  const ScheduleEntry* e = used ? &ini.Schedules[editIndex] : nullptr;
  // A minute ahead, cut to the minute, is still later than now: at 10:15:40 the field shows 10:16.
  struct tm lt = Local(used ? e->Time : now + 60);
  switch (recurrence) {
    case kRecurOnce: f.once = DateClock(lt); break;
    case kRecurDaily: f.daily = Clock(lt); break;
    case kRecurWeekly:
      f.weekly = Clock(lt);
      // A stored day outside 0 to 6 falls back to row 0, Sunday.
      f.weekday = used && e->Day <= 6 ? e->Day : 0;
      break;
    case kRecurMonthly:
      f.monthly = Clock(lt);
      f.monthDay = used && e->Day > 1 && e->Day <= 31 ? e->Day : 1;
      break;
    default: break;
  }
  return f;
}

int StoreScheduleEntry(IniStructure& ini, int editIndex, const ScheduleForm& form, int64_t now) {
  // A pick that names no device is refused, never stored as a slot.
  if (form.deviceSlot < 0 || form.deviceSlot >= kMaxDevices || ini.Ups[form.deviceSlot].Name[0] == '\0')
    return kTextSchedNoDevice;
  // FirstFreeSchedule returns kMaxSchedules when every slot is used; that index is refused here,
  // before it can reach past the array.
  if (editIndex < 0 || editIndex >= kMaxSchedules) return kTextSchedBadTime;
  int64_t t = 0;
  int day = 0;
  switch (form.recurrence) {
    case kRecurOnce: t = ParseDateTime(form.onceText.c_str(), now); break;
    case kRecurDaily: t = ParseTimeToday(form.dailyText.c_str(), now); break;
    case kRecurWeekly:
      t = ParseTimeToday(form.weeklyText.c_str(), now);
      day = form.weekdayRow;
      // Zeroing t sends a bad day into the same refusal as a bad time. With no recurrence chosen,
      // t also stays 0.
      if (day < 0 || day > 6) t = 0;
      break;
    case kRecurMonthly:
      t = ParseTimeToday(form.monthlyText.c_str(), now);
      day = form.monthDay;
      if (day < 1 || day > 31) t = 0;
      break;
    default: break;
  }
  if (t <= 0 || form.actionRow < 0 || form.actionRow > 6) return kTextSchedBadTime;
  ScheduleEntry& e = ini.Schedules[editIndex];
  e.Time = t;
  // Rows 0 to 6 become actions 1 to 7, because Action 0 would leave the slot counted as free.
  e.Action = static_cast<uint8_t>(form.actionRow + 1);
  e.UpsIndex = static_cast<uint16_t>(form.deviceSlot);
  e.Recurrence = static_cast<uint8_t>(form.recurrence);
  e.Day = static_cast<uint8_t>(day);
  return 0;
}
