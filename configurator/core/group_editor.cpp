/*
 * Carries one group from page to working copy and back, in a slot of ini.Groups. OpenGroup chooses
 * or clears the slot and gives the page its starting state; PickGroupMember and RemoveGroupMember
 * then write the member entries at once, while name, level and rules wait for SaveGroup. A member
 * entry is the device slot plus one, so zero means empty. An empty name marks a slot as new, which
 * GroupRuleField and SaveGroup both rely on.
 */
#include "group_editor.h"

#include <cstring>

#include "ini/ini_image.h"
#include "text_numbers.h"

namespace {

constexpr uint16_t kRuleDefault = 5;

bool GroupSlot(int slot) { return slot >= 0 && slot < kMaxGroups; }

// Cabinets of modular systems, distribution units and transfer switches feed
// no load of their own and never join a group.
bool MayJoinGroup(const UpsConfig& u) {
  static const char* const kNotMembers[] = {"VARKO5", "VARKO4", "VARKO3"};
  for (const char* prefix : kNotMembers)
    if (strncmp(u.Type, prefix, strlen(prefix)) == 0) return false;
  return true;
}

// Any rule number other than the first two yields the UPS-off delay.
uint16_t RuleValue(const GroupConfig& g, int rule) {
  switch (rule) {
    case kGroupRuleOnBattery: return g.SystemShutdownDelay;
    case kGroupRuleRuntime: return g.BatteryRuntimeShutdown;
    default: return g.UPSShutdownDelay;
  }
}

}  // namespace

// Rows and device slots differ once a device is skipped: with slots 0 and 2 offered, slot 2 is row
// 1. That is why the slot travels with the name.
std::vector<DevicePick> GroupMemberDevices(const IniStructure& ini) {
  std::vector<DevicePick> out;
  for (int d = 0; d < kMaxDevices; ++d) {
    const UpsConfig& u = ini.Ups[d];
    if (u.Name[0] == '\0' || !MayJoinGroup(u)) continue;
    out.push_back({d, StoredName(u.Name, sizeof u.Name)});
  }
  return out;
}

int OpenGroup(IniStructure& ini, int index, GroupOpening* out) {
  GroupOpening o;
  if (index == kNewGroup) {
    o.editIndex = FirstFreeSlot(ini.Groups);
    if (o.editIndex < 0) return 1;
    // Picks go into the slot before the group has a name, so an abandoned new group can leave
    // members in a slot that still counts as free.
    memset(&ini.Groups[o.editIndex], 0, sizeof ini.Groups[o.editIndex]);
    // The proposed name goes to the page alone; the slot stays unnamed until SaveGroup.
    o.name = NewRecordName(kTextNewGroupName, o.editIndex);
    *out = o;
    return 0;
  }
  if (!GroupSlot(index)) return 1;
  o.editIndex = index;
  const GroupConfig& g = ini.Groups[index];
  std::vector<DevicePick> offered = GroupMemberDevices(ini);
  for (int m = 0; m < kGroupRows; ++m) {
    if (g.Members[m] == 0) continue;
    o.rowShown[m] = true;
    // Entry 3 means device slot 2; if slots 0, 2 and 5 are offered, the combo row becomes 1.
    for (size_t r = 0; r < offered.size(); ++r)
      if (offered[r].slot == g.Members[m] - 1) o.deviceRow[m] = static_cast<int>(r);
  }
  // A stored level above 3 opens as no selection, which SaveGroup refuses until a level is chosen.
  o.level = g.RedundancyLevel <= 3 ? g.RedundancyLevel : -1;
  o.rule[kGroupRuleOnBattery] = g.AllowedSystemShutdown != 0;
  o.rule[kGroupRuleRuntime] = g.AllowedBatteryShutdown != 0;
  o.rule[kGroupRuleUpsOff] = g.AllowedUPSShutdown != 0;
  o.name = StoredName(g.Name, sizeof g.Name);
  *out = o;
  return 0;
}

int PickGroupMember(IniStructure& ini, int slot, int row, int deviceSlot, bool checkTwice) {
  if (!GroupSlot(slot) || row < 0 || row >= kGroupRows) return kTextMemberGone;
  if (deviceSlot < 0 || deviceSlot >= kMaxDevices || ini.Ups[deviceSlot].Name[0] == '\0') return kTextMemberGone;
  uint16_t* members = ini.Groups[slot].Members;
  // The row itself is left out of the search, so picking its present device again is accepted.
  if (checkTwice) {
    for (int m = 0; m < kGroupRows; ++m)
      if (m != row && members[m] == deviceSlot + 1) return kTextMemberTwice;
  }
  members[row] = static_cast<uint16_t>(deviceSlot + 1);
  return 0;
}

int RemoveGroupMember(IniStructure& ini, int slot, int row, int lastShown) {
  if (!GroupSlot(slot) || row < 0 || row >= kGroupRows) return row;
  // The shift reads members[m + 1], so the last row must not exceed 7. Example: members 4, 7, 2, 9
  // with row 1 and lastShown 3 become 4, 2, 9, 0, and 3 is returned. If lastShown lies above row,
  // nothing moves and row itself is cleared.
  if (lastShown >= kGroupRows) lastShown = kGroupRows - 1;
  uint16_t* members = ini.Groups[slot].Members;
  int m = row;
  for (; m < lastShown; ++m) members[m] = members[m + 1];
  members[m] = 0;
  return m;
}

GroupRuleView GroupRuleField(const IniStructure& ini, int slot, int rule, bool on) {
  if (!on) return {false, ""};
  if (!GroupSlot(slot) || ini.Groups[slot].Name[0] == '\0') return {true, std::to_string(kRuleDefault)};
  return {true, std::to_string(RuleValue(ini.Groups[slot], rule))};
}

std::vector<std::string> GroupTree(const IniStructure& ini, int slot) {
  if (!GroupSlot(slot)) return {};
  const GroupConfig& g = ini.Groups[slot];
  if (g.Name[0] == '\0' || g.Members[0] == 0) return {};
  return DeviceTree(ini, StoredName(g.Name, sizeof g.Name), g.Members, kGroupMembers);
}

// Every refusal returns before the first write to the group, so a refused save leaves it as it
// was. The members are not in the entries: they are checked as the picks left them in the slot.
int SaveGroup(IniStructure& ini, int slot, const GroupEntries& e) {
  if (!GroupSlot(slot)) return kTextGroupsFull;
  std::string name = CleanTypedName(e.name);
  if (name.empty()) return kTextGroupName;
  if (name.find('"') != std::string::npos) return kTextNoQuotes;
  GroupConfig& g = ini.Groups[slot];
  int members = 0;
  for (uint16_t entry : g.Members) {
    if (entry == 0) continue;
    // An entry read from a file may name no device; it is never stored again.
    if (DeviceOfEntry(ini, entry) == nullptr) return kTextMemberGone;
    ++members;
  }
  if (members < 2) return kTextFewMembers;
  // Level -1 must be caught here, because it would pass the comparison with the member count. With
  // two members, levels 0 and 1 are accepted.
  if (e.level < 0 || e.level > 3) return kTextNoLevel;
  // The group may lose only fewer members than it has.
  if (e.level >= members) return kTextLevelTooHigh;
  bool upsOff = e.rule[kGroupRuleUpsOff] && GroupUpsOffAvailable(e.rule[kGroupRuleOnBattery], e.rule[kGroupRuleRuntime]);
  static const struct {
    int rule;
    int text;
  } kChecks[] = {{kGroupRuleUpsOff, kTextGroupUpsDelay},
                 {kGroupRuleRuntime, kTextGroupRuntime},
                 {kGroupRuleOnBattery, kTextGroupOnBattery}};
  uint16_t value[3] = {0, 0, 0};
  // The table's order decides which refusal shows when several numbers are bad: UPS-off first,
  // then runtime, then on battery. A rule that is off is not read, so its text may be empty.
  for (const auto& check : kChecks) {
    bool on = check.rule == kGroupRuleUpsOff ? upsOff : e.rule[check.rule];
    if (on && !ReadTypedValue(e.ruleText[check.rule], &value[check.rule])) return check.text;
  }
  // A rule switched off keeps its stored number for when it is on again; the
  // restart flag is on no page: a new group gets it, a stored one keeps its own.
  const bool fresh = g.Name[0] == '\0';
  // A new group has no earlier UPS-off setting to keep, so its switch is written even when the
  // page greyed it.
  const bool keepUpsOff = e.upsOffByPage && !fresh;
  g.AllowedBatteryShutdown = e.rule[kGroupRuleRuntime] ? 1 : 0;
  if (e.rule[kGroupRuleRuntime]) g.BatteryRuntimeShutdown = value[kGroupRuleRuntime];
  g.AllowedSystemShutdown = e.rule[kGroupRuleOnBattery] ? 1 : 0;
  if (e.rule[kGroupRuleOnBattery]) g.SystemShutdownDelay = value[kGroupRuleOnBattery];
  if (!keepUpsOff) {
    g.AllowedUPSShutdown = upsOff ? 1 : 0;
    if (upsOff) g.UPSShutdownDelay = value[kGroupRuleUpsOff];
  }
  g.RedundancyLevel = static_cast<uint8_t>(e.level);
  if (fresh) g.AllowedUPSReboot = 1;
  // Storing the name is what turns a new slot into a taken one; fresh had to be read before this.
  StoreName(g.Name, sizeof g.Name, name);
  return 0;
}
