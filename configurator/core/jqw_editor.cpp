#include "jqw_editor.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "bounded_text.h"
#include "ini/device_type.h"
#include "ini/ini_image.h"
#include "return_button.h"
#include "text_numbers.h"

namespace {

constexpr uint16_t kRuleDefault = 5;  // shown for a rule of a new system

const UpsConfig* Reference(const IniStructure& ini, int slot) {
  if (slot < 0 || slot >= kMaxModular || ini.Modular[slot].Name[0] == '\0') return nullptr;
  for (uint16_t entry : ini.Modular[slot].BPUIndex)
    if (entry != 0) return DeviceOfEntry(ini, entry);
  return nullptr;
}

uint16_t RuleValue(const UpsConfig& u, int rule) {
  switch (rule) {
    case kRuleDelay: return u.SystemShutdownDelay;
    case kRuleAutonomy: return u.SystemShutdownLead;
    default: return u.UPSShutdownDelay;
  }
}

std::string Name(const char* field, size_t width) { return StoredName(field, width); }

}  // namespace

std::vector<DevicePick> JqwCabinetDevices(const IniStructure& ini) {
  std::vector<DevicePick> out;
  for (int d = 0; d < kMaxDevices; ++d) {
    const UpsConfig& u = ini.Ups[d];
    if (u.Name[0] == '\0' || GetDeviceTypeFromId(u.Type, sizeof u.Type) != kDevJqw) continue;
    out.push_back({d, Name(u.Name, sizeof u.Name)});
  }
  return out;
}

int OpenJqwSystem(const IniStructure& ini, int index, JqwOpening* out) {
  JqwOpening o;
  if (index == kNewJqwSystem) {
    o.editIndex = FirstFreeSlot(ini.Modular);
    if (o.editIndex < 0) return 1;
    o.name = NewRecordName(kTextNewSystemName, o.editIndex);
    *out = o;
    return 0;
  }
  if (index < 0 || index >= kMaxModular) return 1;
  o.editIndex = index;
  const ModularConfig& m = ini.Modular[index];
  std::vector<DevicePick> offered = JqwCabinetDevices(ini);
  for (int c = 0; c < kJqwCabinets; ++c) {
    const UpsConfig* u = DeviceOfEntry(ini, m.BPUIndex[c]);
    if (u == nullptr) continue;
    // The entry of the cabinet's own slot; a device no longer of the family is
    // not offered and leaves the combo without selection.
    for (size_t r = 0; r < offered.size(); ++r)
      if (offered[r].slot == m.BPUIndex[c] - 1) o.cabinetRow[c] = static_cast<int>(r);
    // The last cabinet present decides the switches.
    o.rule[kRuleDelay] = u->SystemShutDelayAllow != 0;
    o.rule[kRuleAutonomy] = u->SystemShutLeadAllow != 0;
    o.rule[kRuleUpsOff] = u->UPSShutdown != 0;
  }
  o.name = Name(m.Name, sizeof m.Name);
  *out = o;
  return 0;
}

JqwField JqwRuleField(const IniStructure& ini, int slot, int rule, bool on) {
  if (!on) return {false, ""};
  const UpsConfig* ref = Reference(ini, slot);
  return {true, std::to_string(ref != nullptr ? RuleValue(*ref, rule) : kRuleDefault)};
}

std::vector<std::string> JqwSystemTree(const IniStructure& ini, int slot) {
  if (slot < 0 || slot >= kMaxModular || ini.Modular[slot].Name[0] == '\0') return {};
  const ModularConfig& m = ini.Modular[slot];
  return DeviceTree(ini, Name(m.Name, sizeof m.Name), m.BPUIndex, kJqwCabinets);
}

namespace {

bool RuleChanged(const JqwEntries& e, const JqwEntries* shown, int rule) {
  if (rule == kRuleUpsOff && e.upsOffByPage) return false;  // the page's doing, not the user's
  if (shown == nullptr) return true;
  if (e.rule[rule] != shown->rule[rule]) return true;
  return e.rule[rule] && e.ruleText[rule] != shown->ruleText[rule];
}

bool WasCabinet(const JqwEntries* shown, int slot) {
  if (shown == nullptr) return false;
  for (int s : shown->cabinetSlot)
    if (s == slot) return true;
  return false;
}

}  // namespace

int SaveJqwSystem(IniStructure& ini, int slot, const JqwEntries& e, const JqwEntries* shown) {
  if (slot < 0 || slot >= kMaxModular) return kTextJqwFull;
  std::string name = CleanTypedName(e.name);
  if (name.empty()) return kTextJqwName;
  if (name.find('"') != std::string::npos) return kTextNoQuotes;
  bool any = false;
  bool newCabinet = false;
  for (int c = 0; c < kJqwCabinets; ++c) {
    int d = e.cabinetSlot[c];
    if (d < 0) continue;
    if (d >= kMaxDevices || ini.Ups[d].Name[0] == '\0') return kTextJqwCabinetGone;
    any = true;
    if (!WasCabinet(shown, d)) newCabinet = true;
  }
  if (!any) return kTextJqwNoCabinet;
  // Each rule's number in the full width of its 16-bit key; the autonomy left
  // must be at least a minute. A rule as shown is checked only when it goes
  // into a cabinet new to the system.
  static const struct {
    int rule;
    unsigned long minimum;
    int text;
  } kChecks[] = {{kRuleDelay, 0, kTextJqwDelay},
                 {kRuleAutonomy, 1, kTextJqwAutonomy},
                 {kRuleUpsOff, 0, kTextJqwUpsDelay}};
  uint16_t value[3] = {0, 0, 0};
  bool changed[3];
  // With both computer rules off the UPS-off switch is greyed: its number is
  // neither shown nor stored, so it is not judged either.
  const bool upsOffOpen = JqwUpsOffAvailable(e.rule[kRuleDelay], e.rule[kRuleAutonomy]);
  for (const auto& check : kChecks) {
    changed[check.rule] = RuleChanged(e, shown, check.rule);
    if (!e.rule[check.rule] || (!changed[check.rule] && !newCabinet)) continue;
    if (check.rule == kRuleUpsOff && !upsOffOpen) continue;
    // Text that is no number counts as 0, as typed numbers do everywhere here.
    uint16_t v = 0;
    if (!ReadTypedValue(e.ruleText[check.rule], &v) || v < check.minimum) return check.text;
    value[check.rule] = v;
  }
  ModularConfig& m = ini.Modular[slot];
  StoreName(m.Name, sizeof m.Name, name);
  for (int c = 0; c < kJqwCabinets; ++c)
    m.BPUIndex[c] = static_cast<uint16_t>(e.cabinetSlot[c] < 0 ? 0 : e.cabinetSlot[c] + 1);
  const bool upsOff = e.rule[kRuleUpsOff] && upsOffOpen;
  for (uint16_t entry : m.BPUIndex) {
    if (entry == 0) continue;
    UpsConfig& u = ini.Ups[entry - 1];
    const bool fresh = !WasCabinet(shown, entry - 1);
    if (fresh || changed[kRuleDelay]) {
      u.SystemShutDelayAllow = e.rule[kRuleDelay] ? 1 : 0;
      if (e.rule[kRuleDelay]) u.SystemShutdownDelay = value[kRuleDelay];
    }
    if (fresh || changed[kRuleAutonomy]) {
      u.SystemShutLeadAllow = e.rule[kRuleAutonomy] ? 1 : 0;
      if (e.rule[kRuleAutonomy]) u.SystemShutdownLead = value[kRuleAutonomy];
    }
    if (fresh || changed[kRuleDelay] || changed[kRuleAutonomy])
      u.SystemShutdown = u.SystemShutDelayAllow != 0 || u.SystemShutLeadAllow != 0 ? 1 : 0;
    if (fresh || changed[kRuleUpsOff]) {
      u.UPSShutdown = upsOff ? 1 : 0;
      if (upsOff) u.UPSShutdownDelay = value[kRuleUpsOff];
    }
  }
  return 0;
}
