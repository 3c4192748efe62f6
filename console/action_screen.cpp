/*
 * Runs the console screen that edits one action of a job. A lookup maps the action number to
 * pointers into the job record, and a layout works out which rows the screen has and at which menu
 * positions. The menu loop then edits local copies of the switch, delay and interval, which reach
 * the record only through the leave row. The program text is the exception and is edited directly
 * in the record.
 */
#include "action_screen.h"

#include <initializer_list>

#include "brennet.h"
#include "console_input.h"
#include "ini/ini_image.h"
#include "menu.h"
#include "screen.h"

namespace {

constexpr uint16_t kDelayMax = 9999;
constexpr int kOffset = 11;

// The pointers lead into the JobRecord passed to Fields(), so they hold only as long as that
// record does.
struct ActionFields {
  uint16_t* on;
  uint16_t* delay;     // nullptr: none
  uint16_t* interval;  // nullptr: none
};

ActionFields Fields(JobRecord& job, int a) {
  switch (a) {
    case kActionLog: return {&job.Log, &job.LogDelay, nullptr};
    case kActionExecute: return {&job.Execute, &job.ExecuteDelay, &job.ExecuteInterval};
    case kActionLocalMessage:
      return {&job.LocalMessage, &job.LocalMessageDelay, &job.LocalMessageInterval};
    case kActionNetMessage: return {&job.NetMessage, &job.NetMessageDelay, &job.NetMessageInterval};
    case kActionShutdown: return {&job.Shutdown, &job.ShutdownDelay, nullptr};
    case kActionEmail: return {&job.Email, &job.EmailDelay, nullptr};
    case kActionSms: return {&job.SMS, &job.SMSDelay, nullptr};
    case kActionCall: return {&job.Call, &job.CallDelay, nullptr};
    // An unknown action yields null pointers throughout, which is how ActionSwitch comes to return
    // nullptr.
    default: return {nullptr, nullptr, nullptr};
  }
}

// Positions of the rows present on a screen; 0 for a row that is absent.
struct Layout {
  int delay;
  int interval;
  int file;
  int leave;
};

// Numbers the present rows upwards from the switch at 1. Execute with delay and interval gives
// delay 2, interval 3, file 4 and leave 6, the rule taking 5; an action with only a delay gives
// delay 2 and leave 4.
Layout MakeLayout(int a, bool hasDelay, bool hasInterval) {
  Layout l{0, 0, 0, 0};
  int pos = 1;
  if (hasDelay) l.delay = ++pos;
  if (hasInterval) l.interval = ++pos;
  if (a == kActionExecute) l.file = ++pos;
  l.leave = pos + 2;  // after a rule
  return l;
}

// Draws the values being edited, not the stored ones, except for the program, which is read from
// the job.
void Show(const char* firstTitle, const JobRecord& job, int a, const Layout& l, bool on,
          uint16_t delay, uint16_t interval) {
  MenuFrame(4, 0, firstTitle, kFrameDouble, T(106 + a));
  Out("\n\r      1 - %s:     [", T(106 + a));
  ShowSwitch(on);
  if (l.delay != 0) {
    Out("\n\r      2 - %s:", T(141));
    ShowNumber(delay);
  }
  if (l.interval != 0) {
    Out("\n\r      3 - %s:", T(157));
    ShowNumber(interval);
  }
  if (l.file != 0) {
    Out("\n\r      4 - %s:", T(105));
    ShowField(job.File, sizeof job.File);
  }
  LeaveRows(false);
}

}  // namespace

uint16_t* ActionSwitch(JobRecord& job, int a) { return Fields(job, a).on; }

void ActionScreen(const char* firstTitle, JobRecord& job, int a, bool evenEvent, bool withDelay) {
  // Also guarantees that f.on is not null when it is read below.
  if (a < kActionLog || a > kActionSms) return;
  ActionFields f = Fields(job, a);
  bool hasDelay = withDelay && f.delay != nullptr;
  bool hasInterval = evenEvent && f.interval != nullptr;
  Layout l = MakeLayout(a, hasDelay, hasInterval);
  uint16_t on = *f.on;
  uint16_t delay = f.delay != nullptr ? *f.delay : 0;
  uint16_t interval = f.interval != nullptr ? *f.interval : 0;

  // Five is the most there can be: switch, delay, interval, file and leave.
  int stops[5];
  int n = 0;
  stops[n++] = 1;
  for (int p : {l.delay, l.interval, l.file})
    if (p != 0) stops[n++] = p;
  stops[n++] = l.leave;

  // The lambdas capture the locals by reference, so each redraw shows the latest edits.
  RunMenu({kOffset, [&] { Show(firstTitle, job, a, l, on != 0, delay, interval); },
           [&] { return MenuStops{stops, n}; }, [&](int& pos) {
             if (pos == l.leave) {
               *f.on = on;
               // A row that was not offered is not written back, so its stored value stays. Absent
               // rows have position 0, which is not among the stops and so cannot match pos.
               if (hasDelay) *f.delay = delay;
               if (hasInterval) *f.interval = interval;
               return kMenuLeave;
             }
             if (pos == 1)
               on = on != 0 ? 0 : 1;
             else if (pos == l.delay)
               delay = EditNumber(T(141), delay, 0, kDelayMax);
             else if (pos == l.interval)
               interval = EditNumber(T(157), interval, 0, kDelayMax);
             else if (pos == l.file)
               EditText(T(107), job.File, sizeof job.File);
             return kMenuStay;
           }});
}
