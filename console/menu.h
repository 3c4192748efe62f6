// The two pieces every menu of the console configurator is built from: the
// key loop that moves the "-->" marker and runs the chosen row, and the
// numbered-list screen of the menus that list records.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "screen.h"

// The rows the marker may stop on in a menu's current state, ascending.
struct MenuStops {
  const int* stops;
  int count;
};
template <size_t N>
MenuStops StopsOf(const int (&stops)[N]) {
  return MenuStops{stops, static_cast<int>(N)};
}

// What Enter on a row did to its menu.
enum MenuStep { kMenuStay = 0, kMenuLeave = 1 };

// What a lone Esc does: Enter on the last stop (every menu's "0 - Return"
// row is its last), or leave a choice screen with no choice (0).
enum MenuBack { kBackLastStop = 0, kBackNoChoice = 1 };

struct MenuSpec {
  int offset;                               // screen row of marker position 0
  std::function<void()> show;               // the whole screen, without the marker
  std::function<MenuStops()> stops;         // asked again before every move
  std::function<MenuStep(int& pos)> enter;  // may move the marker
  MenuBack back = kBackLastStop;
};

// The key loop: draws the screen with the marker on pos; the arrow keys move the
// marker over the stops, Enter runs the row and draws the screen again, Esc
// goes back as the menu's back says. Ends
// when a row leaves the menu (the position it left on is returned) or the input
// ends (0 is returned).
int RunMenu(const MenuSpec& menu, int pos = 1);

// "n - " at the start of a new row, one- and two-digit numbers right-aligned.
void NumberedRow(unsigned n);

// The numbered-list screen: the title block (MenuFrame), then rows
// first..last (numbered from 1); each row writes its entry in bold cyan and
// says whether there was one, else the row shows the text for a free entry.
// The rows after them are the caller's.
struct NumberedList {
  unsigned row;
  FrameStyle frame;
  const char* title;
  int first;
  int last;
  std::function<bool(int n)> entry;
};
void ShowNumberedList(const NumberedList& list);

// The closing rows of a menu: a rule, "0 - " and the leave text, the end rule.
// aligned: the 0 lines up with the two-digit numbers of a list; spaced: an
// empty row before the end rule.
void LeaveRows(bool aligned, bool spaced = true);

// Enter on the password row under a password switch: the sum of the new
// password; an empty one turns the switch off and the marker goes back to it.
void PasswordRow(uint16_t* password, int width, int& pos, int switchRow);
