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

constexpr uint16_t kRuleDefault = 5;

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

int SaveJqwSystem(IniStructure& ini, int slot, const JqwEntries& e) {
  if (slot < 0 || slot >= kMaxModular) return kTextJqwFull;
  std::string name = CleanTypedName(e.name);
  if (name.empty()) return kTextJqwName;
  if (name.find('"') != std::string::npos) return kTextNoQuotes;
  bool any = false;
  for (int c = 0; c < kJqwCabinets; ++c) {
    int d = e.cabinetSlot[c];
    if (d < 0) continue;
    if (d >= kMaxDevices || ini.Ups[d].Name[0] == '\0') return kTextJqwCabinetGone;
    any = true;
  }
  if (!any) return kTextJqwNoCabinet;
  // Each rule's number in the full width of its 16-bit key; the autonomy left
  // must be at least a minute.
  static const struct {
    int rule;
    unsigned long minimum;
    int text;
  } kChecks[] = {{kRuleDelay, 0, kTextJqwDelay},
                 {kRuleAutonomy, 1, kTextJqwAutonomy},
                 {kRuleUpsOff, 0, kTextJqwUpsDelay}};
  uint16_t value[3] = {kRuleDefault, kRuleDefault, kRuleDefault};
  for (const auto& check : kChecks) {
    if (!e.rule[check.rule]) continue;
    // Text that is no number counts as 0, as typed numbers do everywhere here.
    uint16_t v = 0;
    if (!ReadTypedValue(e.ruleText[check.rule], &v) || v < check.minimum) return check.text;
    value[check.rule] = v;
  }
  ModularConfig& m = ini.Modular[slot];
  StoreName(m.Name, sizeof m.Name, name);
  for (int c = 0; c < kJqwCabinets; ++c)
    m.BPUIndex[c] = static_cast<uint16_t>(e.cabinetSlot[c] < 0 ? 0 : e.cabinetSlot[c] + 1);
  bool upsOff = e.rule[kRuleUpsOff] && JqwUpsOffAvailable(e.rule[kRuleDelay], e.rule[kRuleAutonomy]);
  for (uint16_t entry : m.BPUIndex) {
    if (entry == 0) continue;
    UpsConfig& u = ini.Ups[entry - 1];
    u.SystemShutdown = e.rule[kRuleDelay] || e.rule[kRuleAutonomy] ? 1 : 0;
    u.SystemShutDelayAllow = e.rule[kRuleDelay] ? 1 : 0;
    u.SystemShutLeadAllow = e.rule[kRuleAutonomy] ? 1 : 0;
    u.SystemShutdownDelay = value[kRuleDelay];
    u.SystemShutdownLead = value[kRuleAutonomy];
    u.UPSShutdown = upsOff ? 1 : 0;
    u.UPSShutdownDelay = upsOff ? value[kRuleUpsOff] : kRuleDefault;
    u.UPSReboot = 0;
  }
  return 0;
}
