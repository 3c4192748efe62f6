// The scheduler: the list of the 16 timed actions of dravel.ini, the editor of
// one entry, and the pages of the next due times.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "bounded_text.h"
#include "brennet.h"
#include "choice_screens.h"
#include "console_input.h"
#include "schedule_due.h"
#include "schedule_time.h"
#include "menu.h"
#include "screen.h"

namespace {

constexpr int kActionChoices = 6;  // action 7 is shown but not offered
constexpr int kDueLinesPerPage = 10;
constexpr int64_t kDueWindowSeconds = 8640000;  // 100 days
constexpr size_t kTextSize = 260;

const char* ActionKeyword(uint8_t action) {
  switch (action) {
    case 1: return "SYSSHUTDOWN";
    case 2: return "UPSSHUTDOWN";
    case 3: return "UPSREBOOT";
    case 4: return "UPSTEST";
    case 5: return "BATTERYTEST";
    case 6: return "PANELTEST";
    case 7: return "OSSHUTDOWN";
    default: return T(278);
  }
}

int ActionTextNumber(uint8_t action) {
  static const int kTexts[] = {273, 274, 142, 275, 276, 277, 110};
  if (action >= 1 && action <= 7) return kTexts[action - 1];
  return 278;
}

struct tm LocalTime(int64_t t) {
  time_t tt = static_cast<time_t>(t);
  struct tm lt {};
  localtime_r(&tt, &lt);
  return lt;
}

// The weekday name of a stored day, "?" for a day that is no weekday.
const char* WeekdayName(uint8_t day) { return day <= 6 ? T(227 + day) : "?"; }

void EntryDeviceName(const ScheduleEntry& e, char* out, size_t size) {
  DeviceSlotName(e.UpsIndex < kMaxDevices ? static_cast<int>(e.UpsIndex) : -1, out, size);
}

// The time of an entry as the schedule list shows it.
void ListTimeText(const ScheduleEntry& e, char* out, size_t size) {
  struct tm lt = LocalTime(e.Time);
  unsigned hour = static_cast<unsigned>(lt.tm_hour), minute = static_cast<unsigned>(lt.tm_min);
  switch (e.Recurrence) {
    case kOnce:
      snprintf(out, size, "[%02u.%02u.%04u - %02u:%02u]", static_cast<unsigned>(lt.tm_mday),
               static_cast<unsigned>(lt.tm_mon + 1), static_cast<unsigned>(lt.tm_year + 1900), hour,
               minute);
      break;
    case kDaily: snprintf(out, size, "[%c - %02u:%02u]", 'D', hour, minute); break;
    case kWeekly: {
      const char* name = WeekdayName(e.Day);
      char abbr[4] = {0, 0, 0, 0};
      for (int i = 0; i < 3 && name[i] != '\0'; ++i) abbr[i] = name[i];
      snprintf(out, size, "[%c - %s - %02u:%02u]", 'W', abbr, hour, minute);
      break;
    }
    case kMonthly: snprintf(out, size, "[%c - %d - %02u:%02u]", 'M', e.Day, hour, minute); break;
    default: CopyText(out, size, T(278)); break;
  }
}

// The recurrence of an entry as its editor shows it.
void EditorTimeText(const ScheduleEntry& e, char* out, size_t size) {
  struct tm lt = LocalTime(e.Time);
  unsigned hour = static_cast<unsigned>(lt.tm_hour), minute = static_cast<unsigned>(lt.tm_min);
  switch (e.Recurrence) {
    case kOnce:
      snprintf(out, size, "%s - %02u.%02u.%04u - %02u:%02u", T(223), static_cast<unsigned>(lt.tm_mday),
               static_cast<unsigned>(lt.tm_mon + 1), static_cast<unsigned>(lt.tm_year + 1900), hour,
               minute);
      break;
    case kDaily: snprintf(out, size, "%s - %02u:%02u", T(224), hour, minute); break;
    case kWeekly:
      snprintf(out, size, "%s - %s - %02u:%02u", T(225), WeekdayName(e.Day), hour, minute);
      break;
    case kMonthly: snprintf(out, size, "%s - %d - %02u:%02u", T(226), e.Day, hour, minute); break;
    default: CopyText(out, size, T(278)); break;
  }
}

// ---- Schedule list ----

constexpr int kListOffset = 3;
constexpr int kListTimes = 18;
constexpr int kListLeave = 20;

void ShowScheduleList() {
  ShowNumberedList({0, kFrameList, T(66), 1, kMaxSchedules, [](int n) {
                      const ScheduleEntry& e = INI1.Schedules[n - 1];
                      if (e.Action == 0) return false;
                      char name[48], what[kTextSize], when[kTextSize];
                      EntryDeviceName(e, name, sizeof name);
                      PadRight(name, sizeof name, 16, " ");
                      snprintf(what, sizeof what, "%s%s", name, ActionKeyword(e.Action));
                      PadRight(what, sizeof what, 25, " ");
                      ListTimeText(e, when, sizeof when);
                      PadRight(when, sizeof when, 25, " ");
                      Out("%s %s", what, when);
                      return true;
                    }});
  PrintLine(0);
  Out("\n\r      %u - %s", 17u, T(235));
  LeaveRows(true, false);
}

// ---- Due times ----

// One page of due times from the cursor on; advances the cursor and returns
// the number of lines shown.
int ShowScheduleTimes(DueCursor* cursor, int64_t end) {
  MenuFrame(2, 0, T(234), kFrameSingle);
  DueTime due[kDueLinesPerPage];
  int count = FindDueTimes(INI1, cursor, end, due, kDueLinesPerPage);
  for (int i = 0; i < count; ++i) {
    const ScheduleEntry& e = INI1.Schedules[due[i].entry];
    struct tm lt = LocalTime(due[i].minute);
    char name[48], line[kTextSize];
    EntryDeviceName(e, name, sizeof name);
    snprintf(line, sizeof line, "%02u.%02u.%04u %02u:%02u %s", static_cast<unsigned>(lt.tm_mday),
             static_cast<unsigned>(lt.tm_mon + 1), static_cast<unsigned>(lt.tm_year + 1900),
             static_cast<unsigned>(lt.tm_hour), static_cast<unsigned>(lt.tm_min), name);
    PadRight(line, sizeof line, 40, " ");
    Out("\n\r%s%s", line, T(ActionTextNumber(e.Action)));
  }
  PrintLine(0);
  Out("\n\r      %s", T(320));
  PrintLine(0);
  Out("\n\r      %s", T(318));
  Out("\n\r");
  PrintLine(1);
  return count;
}

void ScheduleTimesScreen() {
  static const int kStops[] = {1, 3};
  int64_t now = static_cast<int64_t>(time(nullptr));
  DueCursor cursor{now, 0};
  int64_t end = now + kDueWindowSeconds;
  for (;;) {
    // The page is drawn once; its length places the marker rows.
    int lines = ShowScheduleTimes(&cursor, end);
    int pos = RunMenu({lines + 6, [] {}, [] { return StopsOf(kStops); },
                       [](int&) { return kMenuLeave; }});
    if (pos != 1) return;
  }
}

// ---- Schedule editor ----

constexpr int kEditorOffset = 9;
constexpr int kEditorLeave = 6;

void ShowScheduleMenu(int s) {
  const ScheduleEntry& e = INI1.Schedules[s];
  char text[kTextSize];
  MenuFrame(4, 0, T(222));
  Out("\n\r      1 - %s", T(2));
  Out("\n\r      2 - %s:", T(68));
  EntryDeviceName(e, text, sizeof text);
  ShowValue(text);
  Out("\n\r      3 - %s:", T(102));
  ShowValue(T(ActionTextNumber(e.Action)));
  Out("\n\r      4 - %s:", T(51));
  EditorTimeText(e, text, sizeof text);
  ShowValue(text);
  LeaveRows(false);
}

// The time entry of a recurrence: a date and time for the one-time kind, a
// clock time for the others. Asked again until it is valid; 0 when the line
// was left empty or the input ended.
int64_t TimeEntry(bool withDate) {
  char title[kTextSize];
  snprintf(title, sizeof title, "%s [%s]", T(294), T(withDate ? 279 : 280));
  for (;;) {
    MenuFrame(7, 0, title);
    PrintLine(0);
    Out("\n\r");
    PutTermCode(kTermShowCursor);
    TermLineMode();
    char line[120];
    memset(line, 0, sizeof line);
    ReadTextColor(line, sizeof line, T(332));
    TermRawMode();
    PutTermCode(kTermHideCursor);
    PutTermCode(kTermBoldWhite);
    if (line[0] == '\0' || ConsoleInputEnded()) return 0;
    int64_t now = static_cast<int64_t>(time(nullptr));
    int64_t t = withDate ? ParseDateTime(line, now) : ParseTimeToday(line, now);
    if (t != 0) return t;
    Refuse(T(283));
  }
}

// The day of the month, 1 to 31. A monthly entry without one would never
// fire, so the day is asked again until one is given; 0 when the input ended.
uint8_t MonthDayEntry(uint8_t current) {
  for (;;) {
    MenuFrame(7, 0, T(328));
    PrintLine(0);
    Out("\n\r");
    PutTermCode(kTermShowCursor);
    TermLineMode();
    Out("\n\r%s [1-31] : ", T(328));
    PutTermCode(kTermBoldCyan);
    uint16_t day = ReadNumberDefault(1, 31, current, nullptr, T(333));
    TermRawMode();
    PutTermCode(kTermHideCursor);
    PutTermCode(kTermBoldWhite);
    if (day >= 1 && day <= 31) return static_cast<uint8_t>(day);
    if (ConsoleInputEnded()) return 0;
  }
}

// The recurrence choice and the entries it leads to. The entry changes only
// once everything its kind needs was given.
void RecurrenceChoice(ScheduleEntry& e) {
  static const int kKinds[] = {223, 224, 225, 226};
  static const int kWeekdays[] = {227, 228, 229, 230, 231, 232, 233};
  int kind = ChoiceScreen(T(51), kKinds, 4);
  if (kind < kOnce || kind > kMonthly) return;
  int64_t t = TimeEntry(kind == kOnce);
  if (t == 0) return;
  uint8_t day = e.Day;
  if (kind == kWeekly) {
    int pos = ChoiceScreen(T(328), kWeekdays, 7);
    if (pos == 0) return;
    day = static_cast<uint8_t>(pos - 1);
  } else if (kind == kMonthly) {
    day = MonthDayEntry(e.Day);
    if (day == 0) return;
  }
  e.Recurrence = static_cast<uint8_t>(kind);
  e.Time = t;
  e.Day = day;
}

void ScheduleMenu(int s) {
  if (s < 0 || s >= kMaxSchedules) return;
  static const int kStops[] = {1, 2, 3, 4, kEditorLeave};
  static const int kActions[kActionChoices] = {273, 274, 142, 275, 276, 277};
  RunMenu({kEditorOffset, [s] { ShowScheduleMenu(s); }, [] { return StopsOf(kStops); },
           [s](int& pos) {
             ScheduleEntry& e = INI1.Schedules[s];
             switch (pos) {
               case 1:
                 e.Action = 0;
                 e.Recurrence = 0;
                 return kMenuLeave;
               case 2: {
                 int d = ChooseScheduleDevice();
                 if (d >= 0) e.UpsIndex = static_cast<uint16_t>(d);
                 break;
               }
               case 3: {
                 int action = ChoiceScreen(T(102), kActions, kActionChoices);
                 if (action >= 1) e.Action = static_cast<uint8_t>(action);
                 break;
               }
               case 4: RecurrenceChoice(e); break;
               case kEditorLeave: return kMenuLeave;
               default: break;
             }
             return kMenuStay;
           }});
}

}  // namespace

void ScheduleListMenu() {
  static const int kStops[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, kListTimes, kListLeave};
  RunMenu({kListOffset, ShowScheduleList, [] { return StopsOf(kStops); }, [](int& pos) {
             if (pos == kListLeave) return kMenuLeave;
             if (pos == kListTimes)
               ScheduleTimesScreen();
             else if (pos >= 1 && pos <= kMaxSchedules)
               ScheduleMenu(pos - 1);
             return kMenuStay;
           }});
}
