// The parallel groups: the four group switches of [System], the ten groups with
// their rules and members, and the export and import of a group's events.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "atomic_file.h"
#include "bounded_text.h"
#include "brennet.h"
#include "choice_screens.h"
#include "console_input.h"
#include "group_event_rules.h"
#include "ini/group_events_file.h"
#include "menu.h"
#include "screen.h"

namespace {

constexpr size_t kPathSize = 260;
// Text of a refused import (the graphical configurator shows text 209 as a
// member caption).
constexpr int kTextNoValidEvents = 530;

// Any non-zero value counts as on and becomes 0, so a switch read as 5 goes to 0 and then to 1.
uint8_t Toggle(uint8_t v) { return v == 0 ? 1 : 0; }

// The first byte of the name is the sole mark of a group in use. Clearing the name is therefore
// enough to delete a group, and the other fields of an unnamed group may still hold old values.
bool GroupInUse(int g) { return INI1.Groups[g].Name[0] != '\0'; }

// ---- Group settings ----

constexpr int kSettingsOffset = 9;
// Positions count screen lines, not row numbers. The separator after row 4 takes position 5, so
// the row shown as 5 is position 6. Moving a row or separator in ShowGroupSettingsMenu means
// changing these constants and the cases of GroupSettingsMenu too.
constexpr int kSettingsList = 6;
constexpr int kSettingsLeave = 8;

void ShowGroupSettingsMenu() {
  const SystemBlock& sys = INI1.System;
  MenuFrame(4, 0, T(47));
  Out("\n\r      1 - %s:     [", T(144));
  ShowSwitch(sys.EnabledGroups != 0);
  Out("\n\r      2 - %s:     [", T(146));
  ShowSwitch(sys.DeviceActions != 0);
  Out("\n\r      3 - %s:     [", T(147));
  ShowSwitch(sys.LostCommRaiseAlarm != 0);
  Out("\n\r      4 - %s:     [", T(148));
  ShowSwitch(sys.DisableShutdownForSingleUPS != 0);
  PrintLine(0);
  // Both branches print one line, so the leave row keeps its position whether or not the groups
  // are enabled.
  if (sys.EnabledGroups != 0)
    Out("\n\r      5 - %s", T(149));
  else
    PlainRow("\n\r      5 - ", T(149), "");
  LeaveRows(false);
}

// ---- Group list ----

constexpr int kListOffset = 7;
// The ten groups take positions 1 to 10, and one separator line follows them.
constexpr int kListLeave = 12;

void ShowGroupList() {
  ShowNumberedList({2, kFrameDouble, T(149), 1, kMaxGroups, [](int n) {
                      // The list numbers groups from 1 while the table counts from 0, so row 1
                      // shows Groups[0]. Returning false reports an unused group, for which no
                      // name is printed.
                      if (!GroupInUse(n - 1)) return false;
                      char name[80];
                      FIELD_TO_STRING(INI1.Groups[n - 1].Name, name);
                      Out("%s", name);
                      return true;
                    }});
  LeaveRows(false);
}

void GroupListMenu() {
  static const int kStops[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, kListLeave};
  RunMenu({kListOffset, ShowGroupList, [] { return StopsOf(kStops); }, [](int& pos) {
             if (pos == kListLeave) return kMenuLeave;
             // Position 10 opens index 9. Unused groups can be opened as well, since that is how a
             // new group is made.
             if (pos >= 1 && pos <= kMaxGroups) GroupMenu(pos - 1);
             return kMenuStay;
           }});
}

// ---- Group editor ----

constexpr int kEditorOffset = 4;
constexpr int kEditorLeave = 18;

const char* LevelText(uint8_t level) {
  static const char* const kLevels[] = {"N", "N+1", "N+2", "N+3"};
  // A level above 3 can come from a file. It shows as an empty text instead of reading past the
  // table.
  return level < 4 ? kLevels[level] : "";
}

// A switch row and its number row; the number only while the switch is on.
void SwitchWithNumber(const char* row, int caption, bool on, const char* subRow, int subCaption,
                      unsigned value) {
  OutText(row);
  Out("%s:     [", T(caption));
  ShowSwitch(on, 324, 340);
  // The number row is printed in either case, because the rows below must stay on the lines that
  // GroupEditorStops expects.
  if (on) {
    OutText(subRow);
    Out("%s:", T(subCaption));
    ShowNumber(value);
  } else {
    PlainRow(subRow, T(subCaption), ":");
  }
}

// Draws the ten rows for a group in use, or rows 3 to 10 without values for an unnamed one. Both
// forms must print the same number of lines, since the cursor positions in GroupEditorStops and
// GroupMenuRow are fixed.
void ShowGroupMenu(int g) {
  const GroupConfig& group = INI1.Groups[g];
  MenuFrame(1, 0, T(162), kFrameSingle);
  Out("\n\r       1 - %s", T(2));
  Out("\n\r       2 - %s", T(49));
  if (GroupInUse(g)) {
    ShowField(group.Name, sizeof group.Name);
    Out("\n\r       3 - %s:     [", T(310));
    PutTermCode(kTermBoldCyan);
    Out("%s", LevelText(group.RedundancyLevel));
    PutTermCode(kTermBoldWhite);
    Out("]");
    PrintLine(0);
    SwitchWithNumber("\n\r       4 - ", 152, group.AllowedBatteryShutdown != 0, "\n\r           4.1 - ", 153,
                     group.BatteryRuntimeShutdown);
    SwitchWithNumber("\n\r       5 - ", 154, group.AllowedSystemShutdown != 0, "\n\r           5.1 - ", 155,
                     group.SystemShutdownDelay);
    SwitchWithNumber("\n\r       6 - ", 156, group.AllowedUPSShutdown != 0, "\n\r           6.1 - ", 141,
                     group.UPSShutdownDelay);
  } else {
    PlainRow("\n\r       3 - ", T(310), ":");
    PrintLine(0);
    PlainRow("\n\r       4 - ", T(152), ":");
    PlainRow("\n\r           4.1 - ", T(153), ":");
    PlainRow("\n\r       5 - ", T(154), ":");
    PlainRow("\n\r           5.1 - ", T(155), ":");
    PlainRow("\n\r       6 - ", T(156), ":");
    PlainRow("\n\r           6.1 - ", T(141), ":");
  }
  PrintLine(0);
  if (GroupInUse(g)) {
    Out("\n\r       7 - %s", T(150));
    PrintLine(0);
    Out("\n\r       8 - %s", T(163));
    Out("\n\r       9 - %s", T(165));
    Out("\n\r      10 - %s", T(166));
  } else {
    PlainRow("\n\r       7 - ", T(150), "");
    PrintLine(0);
    PlainRow("\n\r       8 - ", T(163), "");
    PlainRow("\n\r       9 - ", T(165), "");
    PlainRow("\n\r      10 - ", T(166), "");
  }
  LeaveRows(true, false);
}

// Fills stops with the positions the cursor may rest on and returns their count. An unnamed group
// gets 1, 2 and 18; a named one with all three switches on gets 14 entries, which the caller's
// array must hold. Separators take positions 4, 11 and 13, so row 4 is position 5, its number row
// 4.1 is 6, and row 7 is 12.
int GroupEditorStops(int g, int* stops) {
  int n = 0;
  stops[n++] = 1;
  stops[n++] = 2;
  if (GroupInUse(g)) {
    const GroupConfig& group = INI1.Groups[g];
    stops[n++] = 3;
    stops[n++] = 5;
    // A number row can be reached only while its switch is on.
    if (group.AllowedBatteryShutdown != 0) stops[n++] = 6;
    stops[n++] = 7;
    if (group.AllowedSystemShutdown != 0) stops[n++] = 8;
    stops[n++] = 9;
    if (group.AllowedUPSShutdown != 0) stops[n++] = 10;
    for (int s : {12, 14, 15, 16}) stops[n++] = s;
  }
  stops[n++] = kEditorLeave;
  return n;
}

// ---- Members ----

constexpr int kMembersOffset = 9;
constexpr int kMembersLeave = 10;

void ShowGroupUpsList(int g) {
  const GroupConfig& group = INI1.Groups[g];
  MenuFrame(4, 0, T(150));
  for (int m = 0; m < kGroupMembers; ++m) {
    Out("\n\r      %u - ", static_cast<unsigned>(m + 1));
    PutTermCode(kTermBoldCyan);
    uint16_t member = group.Members[m];
    // Members hold the device number counted from 1, with 0 for an empty place. Member 3 therefore
    // names Ups[2]. Values above kMaxDevices are shown like an empty place, which keeps the index
    // inside the table.
    if (member >= 1 && member <= kMaxDevices) {
      char name[48];
      FIELD_TO_STRING(INI1.Ups[member - 1].Name, name);
      Out("%s", name);
    } else {
      Out("%s", T(335));
    }
    PutTermCode(kTermBoldWhite);
  }
  LeaveRows(false);
}

void GroupUpsListMenu(int g) {
  // The eight member positions are written out here, so this list and kMembersLeave must follow
  // any change of kGroupMembers.
  static const int kStops[] = {1, 2, 3, 4, 5, 6, 7, 8, kMembersLeave};
  RunMenu({kMembersOffset, [g] { ShowGroupUpsList(g); }, [] { return StopsOf(kStops); },
           [g](int& pos) {
             if (pos == kMembersLeave) return kMenuLeave;
             if (pos >= 1 && pos <= kGroupMembers) {
               int choice = ChooseGroupMember();
               uint16_t& member = INI1.Groups[g].Members[pos - 1];
               // The chooser returns an index from 0, stored one higher: choice 4 becomes member
               // 5. Any other negative result leaves the member as it was.
               if (choice == kDeviceChoiceRemove)
                 member = 0;
               else if (choice >= 0)
                 member = static_cast<uint16_t>(choice + 1);
             }
             return kMenuStay;
           }});
}

// ---- Export and import ----

// The path entry of the two file screens; false when the line was left empty.
// The path is typed in line mode with echo, so the user sees it and can
// correct it before Enter.
bool FilePathEntry(int title, char* path, size_t size) {
  MenuFrame(7, 0, T(title));
  Out("\n\r");
  Out("%s :", T(title));
  PutTermCode(kTermBoldCyan);
  PutTermCode(kTermShowCursor);
  TermLineMode();
  memset(path, 0, size);
  ReadTextColor(path, static_cast<int>(size), "");
  // The menus read single keys, so raw mode and the hidden cursor must be back before returning,
  // also when the entry is empty.
  TermRawMode();
  PutTermCode(kTermHideCursor);
  PutTermCode(kTermBoldWhite);
  // When the console input has ended, a path already typed is dropped too, so neither caller
  // touches a file.
  return path[0] != '\0' && !ConsoleInputEnded();
}

// The events are read whole into a table of their own and checked; only a
// file of sound group events replaces the group's events.
void ImportGroupEvents(int g) {
  char path[kPathSize];
  if (!FilePathEntry(165, path, sizeof path)) return;
  // The target is the working copy INI1, so imported events reach the configuration files only
  // when the user saves.
  int err = ImportGroupEventsFile(path, INI1.Groups[g].Events);
  if (err == kGroupEventsInvalid)
    Refuse(T(kTextNoValidEvents));
  else if (err != 0)
    Refuse(T(8));
}

void ExportGroupEvents(int g) {
  char path[kPathSize];
  if (!FilePathEntry(166, path, sizeof path)) return;
  const int err = WriteGroupEventsFile(path, INI1.Groups[g].Events);
  if (err == 0) return;
  // Which file and why: a refused link must not read like a full disk.
  char why[kPathSize + 128];
  DescribeWriteFailure(why, sizeof why, path, err);
  // The extra 256 bytes hold text 8 and the space before the reason. A longer text is cut by
  // snprintf, not written past the end.
  char message[sizeof why + 256];
  snprintf(message, sizeof message, "%s %s", T(8), why);
  Refuse(message);
}

}  // namespace

// Runs the settings screen on INI1. The stops come from a function rather than a fixed list,
// because toggling EnabledGroups on this same screen adds or removes position 6.
void GroupSettingsMenu() {
  static const int kEnabled[] = {1, 2, 3, 4, kSettingsList, kSettingsLeave};
  static const int kDisabled[] = {1, 2, 3, 4, kSettingsLeave};
  auto stops = [] {
    return INI1.System.EnabledGroups != 0 ? StopsOf(kEnabled) : StopsOf(kDisabled);
  };
  RunMenu({kSettingsOffset, ShowGroupSettingsMenu, stops, [](int& pos) {
             SystemBlock& sys = INI1.System;
             switch (pos) {
               case 1: sys.EnabledGroups = Toggle(sys.EnabledGroups); break;
               case 2: sys.DeviceActions = Toggle(sys.DeviceActions); break;
               case 3: sys.LostCommRaiseAlarm = Toggle(sys.LostCommRaiseAlarm); break;
               case 4:
                 sys.DisableShutdownForSingleUPS = Toggle(sys.DisableShutdownForSingleUPS);
                 break;
               case kSettingsList:
                 if (sys.EnabledGroups != 0) GroupListMenu();
                 break;
               case kSettingsLeave: return kMenuLeave;
               default: break;
             }
             return kMenuStay;
           }});
}

namespace {

// Carries out Enter on one editor position. The cases are the positions from GroupEditorStops, not
// the printed row numbers: case 5 is row 4 and case 12 is row 7.
MenuStep GroupMenuRow(int g, int& pos) {
  GroupConfig& group = INI1.Groups[g];
  switch (pos) {
    case 1: {
      // A whole group goes at one key press: ask first, naming it.
      char name[sizeof group.Name + 1];
      FIELD_TO_STRING(group.Name, name);
      if (ConfirmScreen(T(327), name) != 1) break;
      // Only the name and AllowedUPSReboot are cleared. The rules, members and events stay in the
      // record until GroupMenu next opens the unnamed group and zeroes it.
      memset(group.Name, 0, sizeof group.Name);
      group.AllowedUPSReboot = 0;
      break;
    }
    // Giving an unused group a name here puts it in use, which opens rows 3 to 10.
    case 2: EditText(T(49), group.Name, sizeof group.Name); break;
    // Each Enter moves one level up and wraps round: 2 becomes 3, and 3 becomes 0.
    case 3:
      // A level outside N to N+3 (from a file) starts again at N.
      group.RedundancyLevel =
          group.RedundancyLevel < 3 ? static_cast<uint8_t>(group.RedundancyLevel + 1) : 0;
      break;
    // Switching off keeps the number of the row below, so it reappears when the switch is turned
    // on again.
    case 5: group.AllowedBatteryShutdown = Toggle(group.AllowedBatteryShutdown); break;
    case 6:
      group.BatteryRuntimeShutdown = EditNumber(T(153), group.BatteryRuntimeShutdown, 0, 65535);
      break;
    case 7: group.AllowedSystemShutdown = Toggle(group.AllowedSystemShutdown); break;
    case 8:
      group.SystemShutdownDelay = EditNumber(T(155), group.SystemShutdownDelay, 0, 65535);
      break;
    case 9: group.AllowedUPSShutdown = Toggle(group.AllowedUPSShutdown); break;
    case 10: group.UPSShutdownDelay = EditNumber(T(141), group.UPSShutdownDelay, 0, 65535); break;
    case 12: GroupUpsListMenu(g); break;
    case 14: GroupEventListMenu(g); break;
    case 15: ImportGroupEvents(g); break;
    case 16: ExportGroupEvents(g); break;
    case kEditorLeave: return kMenuLeave;
    default: break;
  }
  return kMenuStay;
}

}  // namespace

void GroupMenu(int g) {
  // The index counts from 0, and one outside the table returns before any record is touched.
  if (g < 0 || g >= kMaxGroups) return;
  GroupConfig& group = INI1.Groups[g];
  if (!GroupInUse(g)) {
    // Remains of a deleted group must not come back under a new name, so an unnamed record is
    // zeroed before editing and then given its starting values. Level 0 shows as N.
    memset(&group, 0, sizeof group);
    group.AllowedUPSReboot = 1;
    group.RedundancyLevel = 0;
  }
  // The array belongs to this call and is refilled whenever the stops are asked for, so changed
  // switches or a cleared name take effect.
  int stops[20];
  RunMenu({kEditorOffset, [g] { ShowGroupMenu(g); },
           [&] { return MenuStops{stops, GroupEditorStops(g, stops)}; },
           [g](int& pos) { return GroupMenuRow(g, pos); }});
}
