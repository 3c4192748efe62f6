// The jobs of the device events of jobs.ini (Job_00 to Job_21): what the daemon
// does when an event of a single UPS occurs, and the shutdown script.
#include <cstdio>

#include "action_screen.h"
#include "atomic_file.h"
#include "brennet.h"
#include "choice_screens.h"
#include "console_input.h"
#include "editor_start.h"
#include "ini/default_job.h"
#include "ini/record_delete.h"
#include "prog_dir.h"
#include "menu.h"
#include "screen.h"
#include "trusted_file.h"

namespace {

constexpr int kDeviceEvents = 22;
constexpr int kFirstEventText = 79;
constexpr int kEventPageSplit = 10;  // events 0 to 9, then 10 to 21
constexpr int kTextTemplateRefused = 535;

const char* EventName(int e) { return T(kFirstEventText + e); }

// The reader of jobs.ini keeps a Shutdown action only for event 0 and the even
// events from 6 on; offering it elsewhere would lose the choice at the next load.
bool ShutdownKept(int e) { return e == 0 || (e >= 6 && e % 2 == 0); }

void SetDefaultEvents(int first, int last) {
  SetDefaultJobs(INI1, kDefaultJobsUps, first, last < kDeviceEvents ? last : kDeviceEvents - 1);
}

// ---- Jobs menu ----

constexpr int kJobsOffset = 7;
constexpr int kJobsLeave = 10;

void ShowJobsMenu() {
  MenuFrame(2, 0, T(77));
  Out("\n\r      1 - %s:     [", T(78));
  ShowSwitch(INI1.System.DisableJobs != 0);
  PrintLine(0);
  Out("\n\r      2 - %s", T(338));
  Out("\n\r      3 - %s", T(339));
  PrintLine(0);
  Out("\n\r      4 - %s", T(117));
  PrintLine(0);
  Out("\n\r      5 - %s", T(73));
  PrintLine(0);
  Out("\n\r      6 - %s", T(318));
  Out("\n\r");
  PrintLine(1);
}

// The program directory's ups_shut.scr in the editor; the editor is started
// directly, so neither the current directory nor a shell decides what runs.
void EditShutdownScript() {
  if (ConfirmScreen(T(73), T(74)) != 1) return;
  char path[kProgramDirSize + 32];
  char templ[kProgramDirSize + 32];
  if (ProgramFilePath(path, sizeof path, "ups_shut.scr") == 0 &&
      ProgramFilePath(templ, sizeof templ, "ups_shut.tpl") == 0) {
    // A missing script starts from the commented template, executable for the
    // daemon (root) and the operators' group: a script the editor would create
    // could not be run.
    const int made = CreateFromTemplate(path, templ, kModeScript);
    if (made == kTrustedLink || made == kTrustedNotOwn || made == kTrustedNotRegular) Refuse(T(kTextTemplateRefused));
    PutTermCode(kTermClear);
    GotoXY(0, 0, 0);
    PutTermCode(kTermShowCursor);
    TermLineMode();
    RunEditor(path);
  }
  TermRawMode();
  PutTermCode(kTermHideCursor);
  PutTermCode(kTermBoldWhite);
}

// ---- Event list ----

constexpr int kListOffset = 7;

void ShowEventList(int last, int first) {
  static const char kLetters[] = {'L', 'E', 'O', 'B', 'S', 'E', 'M'};
  MenuFrame(2, 0, T(338));
  for (int e = first; e <= last; ++e) {
    unsigned row = static_cast<unsigned>(e - first + 1);
    NumberedRow(row);
    Out("%s     [", EventName(e));
    JobRecord& job = INI1.Jobs[e];
    for (int a = 0; a < kActionCall; ++a) {
      const uint16_t* on = ActionSwitch(job, a);
      PutTermCode(on != nullptr && *on != 0 ? kTermBoldGreen : kTermRedOff);
      Out("%c", kLetters[a]);
    }
    PutTermCode(kTermBoldWhite);
    Out("]");
  }
  LeaveRows(true);
}

// ---- Event editor ----

constexpr int kEventOffset = 7;
constexpr int kEventMessage = 8;
constexpr int kEventDefaults = 10;
constexpr int kEventLeave = 12;

void ShowEventMenu(int e) {
  JobRecord& job = INI1.Jobs[e];
  MenuFrame(2, 0, EventName(e));
  for (int a = 0; a < kActionCall; ++a) {
    if (a == kActionShutdown && !ShutdownKept(e)) {
      PutTermCode(kTermPlainWhite);
      Out("\n\r       %u - %s:", static_cast<unsigned>(a + 1), T(106 + a));
      PutTermCode(kTermBoldWhite);
      continue;
    }
    Out("\n\r       %u - %s:     [", static_cast<unsigned>(a + 1), T(106 + a));
    ShowSwitch(*ActionSwitch(job, a) != 0, 316, 317);
  }
  Out("\n\r       8 - %s:", T(101));
  ShowField(job.Message, sizeof job.Message);
  PrintLine(0);
  Out("\n\r       9 - %s", T(116));
  LeaveRows(true);
}

void EventMenu(int e) {
  if (e < 0 || e >= kDeviceEvents) return;
  int stops[12];
  int n = 0;
  for (int p = 1; p <= kEventMessage; ++p)
    if (p != kActionShutdown + 1 || ShutdownKept(e)) stops[n++] = p;
  stops[n++] = kEventDefaults;
  stops[n++] = kEventLeave;

  RunMenu({kEventOffset, [e] { ShowEventMenu(e); }, [&] { return MenuStops{stops, n}; },
           [e](int& pos) {
             JobRecord& job = INI1.Jobs[e];
             if (pos == kEventLeave) return kMenuLeave;
             if (pos >= 1 && pos <= kActionCall) {
               ActionScreen(EventName(e), job, pos - 1, e % 2 == 0, true);
             } else if (pos == kEventMessage) {
               EditText(T(101), job.Message, sizeof job.Message);
             } else if (pos == kEventDefaults) {
               // The question stays until it is answered with no.
               while (ConfirmScreen(T(284)) == 1) SetDefaultEvents(e, e);
             }
             return kMenuStay;
           }});
}

void EventListMenu(int first, int last) {
  int count = last - first + 1;
  int stops[kDeviceEvents + 1];
  for (int i = 0; i < count; ++i) stops[i] = i + 1;
  stops[count] = count + 2;
  RunMenu({kListOffset, [=] { ShowEventList(last, first); },
           [&] { return MenuStops{stops, count + 1}; }, [=](int& pos) {
             if (pos == count + 2) return kMenuLeave;
             if (pos >= 1 && pos <= count) EventMenu(first + pos - 1);
             return kMenuStay;
           }});
}

}  // namespace

void JobsMenu() {
  static const int kStops[] = {1, 3, 4, 6, 8, kJobsLeave};
  RunMenu({kJobsOffset, ShowJobsMenu, [] { return StopsOf(kStops); }, [](int& pos) {
             switch (pos) {
               case 1: INI1.System.DisableJobs = INI1.System.DisableJobs == 0 ? 1 : 0; break;
               case 3: EventListMenu(0, kEventPageSplit - 1); break;
               case 4: EventListMenu(kEventPageSplit, kDeviceEvents - 1); break;
               case 6:
                 if (ConfirmScreen(T(117)) == 1) SetDefaultEvents(0, kDeviceEvents - 1);
                 break;
               case 8: EditShutdownScript(); break;
               case kJobsLeave: return kMenuLeave;
               default: break;
             }
             return kMenuStay;
           }});
}
