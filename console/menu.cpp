/*
 * Runs a menu as a loop over callbacks: the spec draws the screen, lists the marker stops and
 * carries out the chosen row, while the loop holds the position. The list and closing rows here
 * are drawn from such show callbacks. Positions are screen rows counted from the spec's offset, so
 * the drawn rows and the stops have to agree.
 */
#include "menu.h"

#include "console_input.h"
#include "screen.h"

namespace {
constexpr int kFreeEntryText = 335;
constexpr int kLeaveText = 318;
}  // namespace

int RunMenu(const MenuSpec& menu, int pos) {
  menu.show();
  DrawMarker(pos, menu.offset);
  for (;;) {
    MenuKey key = ReadMenuKey();
    if (key == kKeyEnd) return 0;
    if (key == kKeyBack) {
      if (menu.back == kBackNoChoice) return 0;
      MenuStops stops = menu.stops();
      if (stops.count < 1) continue;
      pos = stops.stops[stops.count - 1];
      DrawMarker(pos, menu.offset);
      // Goes on as Enter on the last stop: with stops 1, 2, 3, 4 and 6, Esc runs enter(6).
      key = kKeyEnter;
    }
    if (key != kKeyEnter) {
      MenuStops stops = menu.stops();
      MoveMarker(key, stops.stops, stops.count, &pos, menu.offset);
      continue;
    }
    if (menu.enter(pos) == kMenuLeave) return pos;
    if (ConsoleInputEnded()) return 0;
    menu.show();
    DrawMarker(pos, menu.offset);
  }
}

void NumberedRow(unsigned n) { Out(n <= 9 ? "\n\r       %u - " : "\n\r      %u - ", n); }

void ShowNumberedList(const NumberedList& list) {
  MenuFrame(list.row, 0, list.title, list.frame);
  for (int n = list.first; n <= list.last; ++n) {
    NumberedRow(static_cast<unsigned>(n));
    PutTermCode(kTermBoldCyan);
    if (!list.entry(n)) Out("%s", T(kFreeEntryText));
    PutTermCode(kTermBoldWhite);
  }
}

void LeaveRows(bool aligned, bool spaced) {
  PrintLine(0);
  Out(aligned ? "\n\r       0 - %s" : "\n\r      0 - %s", T(kLeaveText));
  if (spaced) Out("\n\r");
  PrintLine(1);
}

void PasswordRow(uint16_t* password, int width, int& pos, int switchRow) {
  *password = PasswordEntry(width);
  if (*password == 0) pos = switchRow;
}
