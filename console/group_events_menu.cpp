// The 64 events of a parallel group: the paged list, the event editor, its six
// conditions with type and quantity, and the screens of its actions.
#include <cstdio>
#include <cstring>

#include "action_screen.h"
#include "bounded_text.h"
#include "brennet.h"
#include "choice_screens.h"
#include "console_input.h"
#include "group_event_rules.h"
#include "lang_format.h"
#include "menu.h"
#include "screen.h"

namespace {

constexpr int kTextEventNumber = 557;  // "Event %02d", the message of a new group event
constexpr int kConditionSlots = 6;
// The 64 events make eight pages, from 1 to 8 up to 57 to 64.
constexpr int kEventsPerPage = 8;
constexpr size_t kTextSize = 260;

// Only the first condition decides: an event whose first slot is empty counts as free, whatever
// its later slots, message or actions hold.
bool EventInUse(const GroupEventRecord& ev) { return ev.Type[0] != 0; }

// ---- Event list ----

constexpr int kListOffset = 9;
// Position 9 is a rule, so the row printed as 65 stands at 10.
constexpr int kListNext = 10;
constexpr int kListLeave = 12;

// first and last are event numbers from 1.
void ShowGroupEventList(int g, int first, int last) {
  ShowNumberedList({4, kFrameDouble, T(163), first, last, [g](int n) {
                      const GroupEventRecord& ev = INI1.Groups[g].Events[n - 1];
                      if (!EventInUse(ev)) return false;
                      char message[160], row[kTextSize];
                      FIELD_TO_STRING(ev.Job.Message, message);
                      snprintf(row, sizeof row, "%s - %s", T(164), message);
                      PadRight(row, sizeof row, 50, " ");
                      Out("%s", row);
                      return true;
                    }});
  PrintLine(0);
  // The last page has nothing to go on to: row 65 is drawn plain, and GroupEventListMenu takes it
  // out of the stops.
  if (last < kGroupEvents)
    Out("\n\r      %u - %s", 65u, T(320));
  else
    PlainRow("\n\r      65 - ", T(320), "");
  LeaveRows(true);
}

// ---- Conditions ----

constexpr int kTypeListOffset = 7;
constexpr int kTypeListLeave = 8;
constexpr int kTypeOffset = 9;
constexpr int kTypeLeave = 5;
constexpr int kChoicesOffset = 6;
// Eleven types and a rule come before this row. On the second page the same position 13 is a type.
constexpr int kChoicesNext = 13;
constexpr int kChoicesLeave = 15;
constexpr int kFirstPageTypes = 11;  // device events 0 to 10 on the first page

void ShowEventTypeList(int g, int e) {
  const GroupEventRecord& ev = INI1.Groups[g].Events[e];
  MenuFrame(2, 0, T(167));
  for (int k = 0; k < kConditionSlots; ++k) {
    char text[kTextSize];
    FormatEventType(ev, k, text, sizeof text);
    Out("\n\r      %u - ", static_cast<unsigned>(k + 1));
    PutTermCode(kTermBoldCyan);
    Out("%s", text);
    PutTermCode(kTermBoldWhite);
  }
  LeaveRows(false);
}

void ShowEventTypeMenu(int g, int e, int k) {
  const GroupEventRecord& ev = INI1.Groups[g].Events[e];
  uint16_t type = ev.Type[k];
  MenuFrame(4, 0, T(164));
  Out("\n\r      1 - %s", T(2));
  Out("\n\r      2 - %s:", T(164));
  ShowValue(T(EventTypeText(type)));
  // For the two group kinds the stored value is a plain number and is shown as such; for the
  // others it holds a rule, which FormatQuantity takes apart.
  if (type == kTypeRedundancyLost || type == kTypeRedundancyKept) {
    Out("\n\r      3 - %s:", T(310));
    ShowNumber(ev.Priority[k]);
  } else {
    char text[kTextSize];
    FormatQuantity(ev.Priority[k], text, sizeof text);
    Out("\n\r      3 - %s:", T(170));
    ShowValue(text);
  }
  LeaveRows(false);
}

// One page of the type choice: device events first to last (0-based).
void ShowEventTypeChoices(int first, int last) {
  MenuFrame(1, 0, T(168));
  for (int i = first; i <= last; ++i) {
    NumberedRow(static_cast<unsigned>(i + 1));
    // Row i + 1 offers type i + 1, which EventTypeText names by text type + 78, hence i + 79 here.
    Out("%s", T(i + 79));
  }
  if (first == 0) {
    PrintLine(0);
    Out("\n\r      12 - %s", T(339));
  } else {
    // The printed numbers are the types themselves. These two rows stand at positions 12 and 13,
    // which EventTypeChoice turns into 23 and 24.
    Out("\n\r      %u - %s", 23u, T(303));
    Out("\n\r      %u - %s", 24u, T(304));
  }
  LeaveRows(true);
}

// The type choice over its two pages; the type chosen, or 0 when it was left.
uint16_t EventTypeChoice() {
  static const int kFirstStops[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, kChoicesNext, kChoicesLeave};
  static const int kSecondStops[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, kChoicesLeave};
  bool second = false;
  uint16_t chosen = 0;
  auto show = [&] {
    if (second)
      ShowEventTypeChoices(kFirstPageTypes, kLastDeviceEventType - 1);
    else
      ShowEventTypeChoices(0, kFirstPageTypes - 1);
  };
  RunMenu({kChoicesOffset, show,
           [&] { return second ? StopsOf(kSecondStops) : StopsOf(kFirstStops); },
           [&](int& pos) {
             if (pos == kChoicesLeave) return kMenuLeave;
             // The page has to be tested as well, because position 13 on the second page is a type
             // and not the way on.
             if (!second && pos == kChoicesNext) {
               second = true;
               pos = 1;
               return kMenuStay;
             }
             // On the first page the position is the type. The second page starts at type 12:
             // position 1 gives 1 + 11 = 12, and position 13 gives 24.
             chosen = static_cast<uint16_t>(second ? pos + kFirstPageTypes : pos);
             return kMenuLeave;
           }});
  return chosen;
}

// The quantity of condition slot k by its type.
void QuantityEntry(GroupEventRecord& ev, int k) {
  uint16_t type = ev.Type[k];
  uint16_t quantity = ev.Priority[k];
  // An empty slot or an unknown type has no quantity to edit, so Enter does nothing.
  if (type == 0 || type > kLastEventType) return;
  if (type == kTypeRedundancyLost || type == kTypeRedundancyKept) {
    ev.Priority[k] = EditNumber(T(310), quantity, 0, kMaxCount);
    return;
  }
  static const int kRules[] = {171, 172, 173, 174};
  // The 0 returned at the end of input matches no branch below, so the quantity stays.
  int rule = ChoiceScreen(T(170), kRules, 4, true);
  if (rule == 1 || rule == 2) {
    // The prompt starts from the count in the old value, or from 0 when the old rule had none. A
    // count of 3 is stored as 3 for the exact rule and as kQuantityAtLeast + 3 for the other;
    // QuantityCount reads both back as 3.
    uint16_t count = EditNumber(T(175), QuantityCount(quantity), 0, kMaxCount);
    ev.Priority[k] = rule == 1 ? count : static_cast<uint16_t>(count + kQuantityAtLeast);
  } else if (rule == 3) {
    ev.Priority[k] = kQuantityAllButOne;
  } else if (rule == 4) {
    ev.Priority[k] = kQuantityAll;
  }
}

// Edits condition slot k of an event. Removing closes the gap: types 3, 5, 7 with k = 1 become 3,
// 7 and an empty slot. This matters because EventInUse looks at slot 0 alone; removing the only
// condition makes the event free.
void EventTypeMenu(int g, int e, int k) {
  static const int kStops[] = {1, 2, 3, kTypeLeave};
  GroupEventRecord& ev = INI1.Groups[g].Events[e];
  RunMenu({kTypeOffset, [=] { ShowEventTypeMenu(g, e, k); }, [] { return StopsOf(kStops); },
           [&ev, k](int& pos) {
             switch (pos) {
               case 1:
                 // The later slots move up; the last slot's quantity stays as it was.
                 for (int j = k; j + 1 < kConditionSlots; ++j) {
                   ev.Type[j] = ev.Type[j + 1];
                   ev.Priority[j] = ev.Priority[j + 1];
                 }
                 ev.Type[kConditionSlots - 1] = 0;
                 // Slot k now holds the next condition or none, so the menu closes instead of
                 // going on with a different one.
                 return kMenuLeave;
               case 2: {
                 uint16_t type = EventTypeChoice();
                 // A result of 0 means the choice was left, and the old type stays. A new type
                 // does not touch the quantity already stored in the slot.
                 if (type != 0) ev.Type[k] = type;
                 break;
               }
               case 3: QuantityEntry(ev, k); break;
               case kTypeLeave: return kMenuLeave;
               default: break;
             }
             return kMenuStay;
           }});
}

void EventTypeListMenu(int g, int e) {
  static const int kStops[] = {1, 2, 3, 4, 5, 6, kTypeListLeave};
  RunMenu({kTypeListOffset, [=] { ShowEventTypeList(g, e); }, [] { return StopsOf(kStops); },
           [=](int& pos) {
             if (pos == kTypeListLeave) return kMenuLeave;
             if (pos >= 1 && pos <= kConditionSlots) EventTypeMenu(g, e, pos - 1);
             return kMenuStay;
           }});
}

// ---- Event editor ----

constexpr int kEventOffset = 7;
// Action a stands at position a + 3 but is printed as a + 2, because the rule under row 1 takes
// position 2.
constexpr int kEventFirstAction = 3;
constexpr int kEventMessage = 11;
constexpr int kEventRemove = 13;
constexpr int kEventLeave = 15;

void ShowGroupEventMenu(int g, int e) {
  GroupEventRecord& ev = INI1.Groups[g].Events[e];
  MenuFrame(2, 0, T(160));
  Out("\n\r       1 - %s", T(167));
  PrintLine(0);
  for (int a = 0; a < kJobActions; ++a) {
    Out("\n\r       %u - %s:     [", static_cast<unsigned>(a + 2), T(106 + a));
    ShowSwitch(*ActionSwitch(ev.Job, a) != 0);
  }
  Out("\n\r      10 - %s:", T(101));
  ShowField(ev.Job.Message, sizeof ev.Job.Message);
  PrintLine(0);
  Out("\n\r      11 - %s", T(2));
  LeaveRows(true);
}

// The action screen of a group event: the event has no name of its own, so
// the first title is its list row.
void GroupActionMenu(int g, int e, int a) {
  GroupEventRecord& ev = INI1.Groups[g].Events[e];
  char message[160], title[kTextSize];
  FIELD_TO_STRING(ev.Job.Message, message);
  snprintf(title, sizeof title, "%s - %s", T(164), message);
  ActionScreen(title, ev.Job, a, e % 2 == 0, a != kActionShutdown);
}

void GroupEventMenu(int g, int e) {
  if (g < 0 || g >= kMaxGroups || e < 0 || e >= kGroupEvents) return;
  static const int kStops[] = {1, 3, 4, 5, 6, 7, 8, 9, 10, kEventMessage, kEventRemove, kEventLeave};
  GroupEventRecord& ev = INI1.Groups[g].Events[e];
  if (!EventInUse(ev)) {
    // A free record can still hold the message and actions of a removed event, so it is wiped
    // first. Until a first condition is chosen the event stays free, and opening it again starts
    // over from here.
    memset(&ev, 0, sizeof ev);
    ev.Job.Log = 1;
    // A new event's message names it in the configured language: "Event 07".
    char number[12], message[sizeof ev.Job.Message + 1];
    snprintf(number, sizeof number, "%02d", e);
    LangFormat(message, sizeof message, kTextEventNumber, number);
    StoreField(ev.Job.Message, sizeof ev.Job.Message, message);
  }
  RunMenu({kEventOffset, [=] { ShowGroupEventMenu(g, e); }, [] { return StopsOf(kStops); },
           [&ev, g, e](int& pos) {
             if (pos == kEventLeave) return kMenuLeave;
             if (pos == kEventRemove) {
               // Emptying the first type is enough for EventInUse; the rest of the record stays
               // until the slot is next opened.
               ev.Type[0] = 0;
               return kMenuLeave;
             }
             if (pos == 1) {
               EventTypeListMenu(g, e);
             } else if (pos >= kEventFirstAction && pos < kEventMessage) {
               // Positions 3 to 10 give actions 0 to 7.
               int a = pos - kEventFirstAction;
               // Call is a switch alone: the daemon places no calls.
               if (a == kActionCall)
                 ev.Job.Call = ev.Job.Call == 0 ? 1 : 0;
               else
                 GroupActionMenu(g, e, a);
             } else if (pos == kEventMessage) {
               EditText(T(101), ev.Job.Message, sizeof ev.Job.Message);
             }
             return kMenuStay;
           }});
}

}  // namespace

void GroupEventListMenu(int g) {
  if (g < 0 || g >= kMaxGroups) return;
  static const int kStops[] = {1, 2, 3, 4, 5, 6, 7, 8, kListNext, kListLeave};
  static const int kLastPageStops[] = {1, 2, 3, 4, 5, 6, 7, 8, kListLeave};
  // The lambdas capture first by reference, so a new page needs no more than a new value here.
  int first = 1;
  auto last = [&] { return first + kEventsPerPage - 1; };
  RunMenu({kListOffset, [&] { ShowGroupEventList(g, first, last()); },
           [&] { return last() < kGroupEvents ? StopsOf(kStops) : StopsOf(kLastPageStops); },
           [&](int& pos) {
             if (pos == kListLeave) return kMenuLeave;
             // first goes 1, 9, 17 and so on up to 57; there last() is 64 and the test fails, so
             // no page starts beyond the table.
             if (pos == kListNext && last() < kGroupEvents) {
               first += kEventsPerPage;
               pos = 1;
             } else if (pos >= 1 && pos <= kEventsPerPage) {
               // Row pos shows event number first + pos - 1, and the index is one less: on the
               // page that starts at 9, row 3 is number 11 and index 10.
               GroupEventMenu(g, first + pos - 2);
             }
             return kMenuStay;
           }});
}
