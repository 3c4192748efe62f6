// The modular system editor: a system's name and cabinets (devices of the
// modular family), and the shutdown rules it copies into every cabinet.
#pragma once
#include <string>
#include <vector>

#include "editor_text.h"

struct IniStructure;

constexpr int kNewJqwSystem = 255;
constexpr int kJqwCabinets = 4;

enum JqwText {
  kTextJqwName = 437,
  kTextJqwNoCabinet = 438,
  kTextJqwDelay = 253,
  kTextJqwAutonomy = 254,
  kTextJqwFull = 440,
  kTextJqwUpsDelay = 441,
  kTextJqwCabinetGone = 248,
};

// The configured devices of the modular family, in slot order.
std::vector<DevicePick> JqwCabinetDevices(const IniStructure& ini);

// The three shutdown rules of the page: 0 after a mains failure, 1 on the
// autonomy left, 2 switch the UPS off.
enum JqwRule { kRuleDelay = 0, kRuleAutonomy = 1, kRuleUpsOff = 2 };

struct JqwOpening {
  int editIndex = 0;
  std::string name;
  int cabinetRow[kJqwCabinets] = {-1, -1, -1, -1};  // rows of JqwCabinetDevices
  bool rule[3] = {true, false, false};
};
// 0 ready, 1 all 10 slots in use (index 255 = a new system).
int OpenJqwSystem(const IniStructure& ini, int index, JqwOpening* out);

// One rule's edit: enabled with the value the reference cabinet (the first one
// present) holds, or 5; disabled and empty when its switch is off.
struct JqwField {
  bool enabled;
  std::string text;
};
JqwField JqwRuleField(const IniStructure& ini, int slot, int rule, bool on);
// The UPS switch-off group is open only while a computer shutdown rule is on.
inline bool JqwUpsOffAvailable(bool delayOn, bool autonomyOn) { return delayOn || autonomyOn; }

// The stored composition: the system name, then one line per cabinet present.
std::vector<std::string> JqwSystemTree(const IniStructure& ini, int slot);

struct JqwEntries {
  std::string name;
  int cabinetSlot[kJqwCabinets] = {-1, -1, -1, -1};  // device slot, -1 = none
  bool rule[3] = {false, false, false};
  std::string ruleText[3];
  // The page greyed and unticked the UPS-off switch because both computer
  // rules are off: rule and ruleText of kRuleUpsOff then hold what the switch
  // showed before, and the switch stores nothing into a cabinet that has it.
  bool upsOffByPage = false;
};
// 0 stored, else the text of the refusal (nothing stored). shown is the page
// as it opened: a rule whose switch and number are as shown is checked and
// stored only for a cabinet new to the system, so a confirm without a change
// keeps every cabinet's keys, including ones the page cannot show (rules that
// differ between cabinets, UPS-off without a computer rule). A rule switched
// off keeps its stored numbers; UPSReboot is never touched. Without shown,
// every cabinet counts as new. A UPS-off switch the page unticked by itself
// (upsOffByPage) is no change: each cabinet keeps its UPS-off switch and delay,
// so a cabinet whose own rules still shut its computer down never loses them.
int SaveJqwSystem(IniStructure& ini, int slot, const JqwEntries& entries, const JqwEntries* shown = nullptr);
