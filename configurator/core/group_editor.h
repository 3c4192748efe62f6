// The parallel group editor: which devices may join a group, what the page
// shows for a group slot, the member rows (picks and removals go straight to
// the working copy), the three shutdown rules and the save button's checks.
#pragma once
#include <string>
#include <vector>

#include "editor_text.h"

struct IniStructure;

constexpr int kNewGroup = 255;
constexpr int kGroupRows = 8;  // member rows, one per member entry

enum GroupText {
  kTextGroupList = 149,
  kTextGroupsFull = 295,
  kTextMemberTwice = 296,
  kTextGroupName = 263,
  kTextFewMembers = 298,
  kTextNoLevel = 60,
  kTextLevelTooHigh = 515,
  kTextGroupRuntime = 253,
  kTextGroupOnBattery = 254,
  kTextGroupUpsDelay = 255,
  kTextMemberGone = 248,
};

// The three rules of the page: 0 all members on battery for a delay, 1 the
// group's battery runtime, 2 switch the members off.
enum GroupRule { kGroupRuleOnBattery = 0, kGroupRuleRuntime = 1, kGroupRuleUpsOff = 2 };

// The configured devices that may be members, in slot order: every named
// device but modular cabinets, transfer switches and distribution units.
std::vector<DevicePick> GroupMemberDevices(const IniStructure& ini);

struct GroupOpening {
  int editIndex = 0;
  std::string name;
  int level = -1;  // row of the redundancy combo, -1 = none
  // Per member row: shown, and the row of GroupMemberDevices (-1 = no
  // selection, also for a stored member that is no longer offered).
  bool rowShown[kGroupRows] = {true, false, false, false, false, false, false, false};
  int deviceRow[kGroupRows] = {-1, -1, -1, -1, -1, -1, -1, -1};
  bool rule[3] = {false, false, false};
};
// 0 ready, 1 all ten slots named (index 255 = a new group). A new group's
// slot is cleared whole, so it starts without members, rules or events
// whatever an earlier record left there.
int OpenGroup(IniStructure& ini, int index, GroupOpening* out);

// A device picked in member row (0-7) of group slot: 0 stored as the row's
// member; kTextMemberTwice when checkTwice and another row holds the device,
// kTextMemberGone when deviceSlot names no configured device (nothing stored).
int PickGroupMember(IniStructure& ini, int slot, int row, int deviceSlot, bool checkTwice);
// Removes the member of row: the members of the shown rows below it
// (lastShown the last shown row, 0-7) move up one row and the last one is
// cleared. Returns the row emptied.
int RemoveGroupMember(IniStructure& ini, int slot, int row, int lastShown);

// One rule's edit: enabled with the stored value (a new group offers 5);
// disabled and empty when its switch is off.
struct GroupRuleView {
  bool enabled;
  std::string text;
};
GroupRuleView GroupRuleField(const IniStructure& ini, int slot, int rule, bool on);
// Switching the members off exists only with a system shutdown rule.
inline bool GroupUpsOffAvailable(bool onBattery, bool runtime) { return onBattery || runtime; }

// The stored group: its name, then one line per member (empty when member
// entry 0 is empty).
std::vector<std::string> GroupTree(const IniStructure& ini, int slot);

struct GroupEntries {
  std::string name;
  int level = -1;
  bool rule[3] = {false, false, false};
  std::string ruleText[3];
  // The page greyed and unticked the UPS-off switch itself (no system shutdown
  // rule on): a stored group keeps its UPS-off switch and delay.
  bool upsOffByPage = false;
};
// 0 stored, else the text of the refusal (nothing stored).
int SaveGroup(IniStructure& ini, int slot, const GroupEntries& entries);
