// Small screens that several menus share: a numbered choice, a yes/no
// confirmation and the choice of a device slot.
#pragma once
#include <cstddef>

// The frame at row 4 with the title and the rows "1 - " to "<count> - " of
// the language texts; the marker starts on 1 (row offset 9). A rule of type 0
// closes the rows when ruleAfter is set. Returns the row chosen with Enter, or 0
// when the input ended.
int ChoiceScreen(const char* title, const int* texts, int count, bool ruleAfter = false);

// The frame at row 7 with the title, "1 - " yes and "2 - " no, and the note
// under them when one is given; the marker starts on 1 (row offset 12).
// Returns 1 or 2, 0 when the input ended.
int ConfirmScreen(const char* title, const char* note = nullptr);

// True when device slot d holds a configured device.
bool DeviceSlotInUse(int d);
// The row of device slot n (from 1) in a numbered list: its description;
// false for a free slot.
bool DeviceSlotEntry(int n);
// The name of device slot d for lists, or "?" when d is no slot in use.
void DeviceSlotName(int d, char* out, size_t outSize);

enum DeviceChoice { kDeviceChoiceNone = -1, kDeviceChoiceRemove = -2 };
// The device choice of the schedule editor: the 16 slot rows; Enter on a slot
// in use gives its number (0 to 15), on a free slot kDeviceChoiceNone.
int ChooseScheduleDevice();
// The member choice of a group: the 16 slot rows and a remove row (17).
// A slot in use gives its number, the remove row kDeviceChoiceRemove, a free
// slot kDeviceChoiceNone.
int ChooseGroupMember();
