#include "choice_screens.h"

#include "bounded_text.h"
#include "brennet.h"
#include "console_input.h"
#include "screen.h"

namespace {

constexpr int kMaxChoiceRows = 20;

// Moves the marker over the stops until Enter; the position, or 0 when the
// input ended.
int PickPosition(const int* stops, int count, int offset) {
  int pos = stops[0];
  DrawMarker(pos, offset);
  for (;;) {
    MenuKey key = ReadMenuKey();
    if (key == kKeyEnd) return 0;
    if (key == kKeyEnter) return pos;
    MoveMarker(key, stops, count, &pos, offset);
  }
}

void DeviceRows() {
  char line[160];
  for (int d = 0; d < kMaxDevices; ++d) {
    Out(d < 9 ? "\n\r       %u - " : "\n\r      %u - ", static_cast<unsigned>(d + 1));
    PutTermCode(kTermBoldCyan);
    if (DeviceSlotInUse(d)) {
      DeviceDescription(d, line, sizeof line);
      Out("%s", line);
    } else {
      Out("%s", T(335));
    }
    PutTermCode(kTermBoldWhite);
  }
}

}  // namespace

int ChoiceScreen(const char* title, const int* texts, int count, bool ruleAfter) {
  if (count < 1 || count > kMaxChoiceRows) return 0;
  constexpr int kOffset = 9;
  PutTermCode(kTermClear);
  GotoXY(4, 0, 0);
  PrintLine(1);
  PrintLine(3);
  PrintTitle(title);
  PrintLine(3);
  PrintLine(1);
  int stops[kMaxChoiceRows];
  for (int i = 0; i < count; ++i) {
    Out("\n\r      %u - %s", static_cast<unsigned>(i + 1), T(texts[i]));
    stops[i] = i + 1;
  }
  if (ruleAfter) PrintLine(0);
  Out("\n\r");
  PrintLine(1);
  return PickPosition(stops, count, kOffset);
}

int ConfirmScreen(const char* title, const char* note) {
  constexpr int kOffset = 12;
  static const int kStops[] = {1, 2};
  PutTermCode(kTermClear);
  GotoXY(7, 0, 0);
  PrintLine(1);
  PrintLine(3);
  PrintTitle(title);
  PrintLine(3);
  PrintLine(1);
  Out("\n\r      1 - %s", T(316));
  Out("\n\r      2 - %s", T(317));
  PrintLine(1);
  if (note != nullptr) {
    Out("\n\r");
    Out("\n\r%s", note);
  }
  return PickPosition(kStops, 2, kOffset);
}

bool DeviceSlotInUse(int d) { return d >= 0 && d < kMaxDevices && INI1.Ups[d].Name[0] != '\0'; }

void DeviceSlotName(int d, char* out, size_t outSize) {
  if (DeviceSlotInUse(d))
    FieldToString(INI1.Ups[d].Name, sizeof INI1.Ups[d].Name, out, outSize);
  else
    CopyText(out, outSize, "?");
}

int ChooseScheduleDevice() {
  constexpr int kOffset = 6;
  PutTermCode(kTermClear);
  GotoXY(1, 0, 0);
  PrintLine(1);
  PrintLine(3);
  PrintTitle(T(330));
  PrintLine(3);
  PrintLine(1);
  DeviceRows();
  PrintLine(1);
  int stops[kMaxDevices];
  for (int i = 0; i < kMaxDevices; ++i) stops[i] = i + 1;
  int pos = PickPosition(stops, kMaxDevices, kOffset);
  return DeviceSlotInUse(pos - 1) ? pos - 1 : kDeviceChoiceNone;
}

int ChooseGroupMember() {
  constexpr int kOffset = 4;
  constexpr int kRemove = 18;
  PutTermCode(kTermClear);
  GotoXY(1, 0, 0);
  PrintLine(1);
  PrintTitle(T(330));
  PrintLine(1);
  DeviceRows();
  PrintLine(0);
  Out("\n\r      %u - %s", 17u, T(2));
  Out("\n\r");
  PrintLine(1);
  int stops[kMaxDevices + 1];
  for (int i = 0; i < kMaxDevices; ++i) stops[i] = i + 1;
  stops[kMaxDevices] = kRemove;
  int pos = PickPosition(stops, kMaxDevices + 1, kOffset);
  if (pos == kRemove) return kDeviceChoiceRemove;
  return DeviceSlotInUse(pos - 1) ? pos - 1 : kDeviceChoiceNone;
}
