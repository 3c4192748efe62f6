// The scheduler page without its widgets: the list rows, the time fields of
// the entry editor and the storing of an entry into the working copy.
#pragma once
#include <cstdint>
#include <string>

#include "ini/ini_image.h"

enum ScheduleRecurrence : uint8_t {
  kRecurNone = 0,  // no radio button checked
  kRecurOnce = 1,
  kRecurDaily = 2,
  kRecurWeekly = 3,
  kRecurMonthly = 4,
};

enum SchedulerText {
  kTextSchedNoDevice = 248,
  kTextSchedFull = 281,
  kTextSchedBadTime = 283,
  kTextSchedUnknown = 278,
  kTextSchedOnce = 223,
  kTextSchedDaily = 224,
  kTextSchedWeekly = 225,
  kTextSchedMonthly = 226,
  kTextSunday = 227,  // 227 to 233: Sunday to Saturday
};

// The entry a new schedule takes, or kMaxSchedules when all are used.
int FirstFreeSchedule(const IniStructure& ini);

// The list row of a used entry: device name ("?" when empty), action text and
// time text, joined by "<br>".
std::string SchedulerRowText(const IniStructure& ini, int entry);

// What the editor's time fields show for the checked recurrence: the entry's
// own time when the entry is used, else now plus a minute. weekday is -1 where
// the weekday list has no current row.
struct SchedulerTimeFields {
  std::string once, daily, weekly, monthly;
  int weekday = -1;
  int monthDay = 1;
};
SchedulerTimeFields FillSchedulerTimeFields(const IniStructure& ini, int editIndex, int recurrence,
                                            int64_t now);

// The editor's inputs when its store button is pressed.
struct ScheduleForm {
  int deviceSlot = -1;  // the device slot the picked list entry carries, -1 none
  int actionRow = 0;   // row of the action list: action - 1
  int recurrence = kRecurNone;
  std::string onceText, dailyText, weeklyText, monthlyText;
  int weekdayRow = 0;
  int monthDay = 1;
};
// Writes entry editIndex of ini from the form: 0 stored, else the language text
// of the notice (no device, or a time that is malformed, out of range or past).
int StoreScheduleEntry(IniStructure& ini, int editIndex, const ScheduleForm& form, int64_t now);
