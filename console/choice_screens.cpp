/*
 * Offers the console's one-shot choices: a list of texts, a two-way confirmation and the picking
 * of a device slot. Each screen supplies a drawing function and its marker stops to a shared
 * picker, which returns the chosen position or 0 for no choice. Positions count from 1 and device
 * slots from 0, so the device screens subtract 1 and then check that the slot is in use.
 */
#include "choice_screens.h"

#include "bounded_text.h"
#include "brennet.h"
#include "console_input.h"
#include "menu.h"
#include "screen.h"

namespace {

// Sizes the stops array in ChoiceScreen, which turns down longer lists.
constexpr int kMaxChoiceRows = 20;

// The screen, then the marker moves over the stops until Enter; the position,
// or 0 when the input ended or Esc gave up the choice.
int PickPosition(const std::function<void()>& show, const int* stops, int count, int offset) {
  // The Enter handler leaves the menu at once, so the first Enter settles the choice. The marker
  // starts on the first stop.
  return RunMenu({offset, show, [=] { return MenuStops{stops, count}; },
                  [](int&) { return kMenuLeave; }, kBackNoChoice},
                 stops[0]);
}

}  // namespace

// Returns 1 for texts[0], 2 for texts[1] and so on. A count outside the limits returns 0, which
// callers cannot tell from a choice given up.
int ChoiceScreen(const char* title, const int* texts, int count, bool ruleAfter) {
  if (count < 1 || count > kMaxChoiceRows) return 0;
  constexpr int kOffset = 9;
  int stops[kMaxChoiceRows];
  for (int i = 0; i < count; ++i) stops[i] = i + 1;
  auto show = [&] {
    MenuFrame(4, 0, title);
    for (int i = 0; i < count; ++i)
      Out("\n\r      %u - %s", static_cast<unsigned>(i + 1), T(texts[i]));
    if (ruleAfter) PrintLine(0);
    Out("\n\r");
    PrintLine(1);
  };
  return PickPosition(show, stops, count, kOffset);
}

// Returns 1 or 2 for the two rows and 0 when no choice was made. The note is optional; nullptr
// leaves it out.
int ConfirmScreen(const char* title, const char* note) {
  constexpr int kOffset = 12;
  static const int kStops[] = {1, 2};
  auto show = [&] {
    MenuFrame(7, 0, title);
    Out("\n\r      1 - %s", T(316));
    Out("\n\r      2 - %s", T(317));
    PrintLine(1);
    if (note != nullptr) {
      Out("\n\r");
      Out("\n\r%s", note);
    }
  };
  return PickPosition(show, kStops, 2, kOffset);
}

// The range is tested before the array is read, so callers may pass -1, as they do when position 0
// comes back.
bool DeviceSlotInUse(int d) { return d >= 0 && d < kMaxDevices && INI1.Ups[d].Name[0] != '\0'; }

// Takes the list number, one above the slot. An empty slot prints nothing and returns false.
bool DeviceSlotEntry(int n) {
  if (!DeviceSlotInUse(n - 1)) return false;
  char line[160];
  DeviceDescription(n - 1, line, sizeof line);
  Out("%s", line);
  return true;
}

void DeviceSlotName(int d, char* out, size_t outSize) {
  if (DeviceSlotInUse(d))
    FieldToString(INI1.Ups[d].Name, sizeof INI1.Ups[d].Name, out, outSize);
  else
    CopyText(out, outSize, "?");
}

// The device slots as a numbered list.
void ShowDeviceSlots(FrameStyle frame) {
  ShowNumberedList({1, frame, T(330), 1, kMaxDevices, DeviceSlotEntry});
}

int ChooseScheduleDevice() {
  constexpr int kOffset = 6;
  int stops[kMaxDevices];
  for (int i = 0; i < kMaxDevices; ++i) stops[i] = i + 1;
  auto show = [] {
    ShowDeviceSlots(kFrameDouble);
    PrintLine(1);
  };
  int pos = PickPosition(show, stops, kMaxDevices, kOffset);
  // Position 3 gives slot 2. No choice (0 becomes -1) and an empty slot both end as
  // kDeviceChoiceNone.
  return DeviceSlotInUse(pos - 1) ? pos - 1 : kDeviceChoiceNone;
}

int ChooseGroupMember() {
  constexpr int kOffset = 4;
  // The rule after the slots takes up a position of its own, so the row labelled 17 is reached at
  // 18.
  constexpr int kRemove = 18;
  int stops[kMaxDevices + 1];
  for (int i = 0; i < kMaxDevices; ++i) stops[i] = i + 1;
  stops[kMaxDevices] = kRemove;
  auto show = [] {
    ShowDeviceSlots(kFrameSingle);
    PrintLine(0);
    Out("\n\r      %u - %s", 17u, T(2));
    Out("\n\r");
    PrintLine(1);
  };
  int pos = PickPosition(show, stops, kMaxDevices + 1, kOffset);
  // Tested first because this position stands for no device slot.
  if (pos == kRemove) return kDeviceChoiceRemove;
  return DeviceSlotInUse(pos - 1) ? pos - 1 : kDeviceChoiceNone;
}
