// What the main, language, network and information pages show of INI1 when
// the window is built: the state of each of their switches.
#pragma once
#include <vector>

struct IniStructure;

struct SwitchSetting {
  const char* widget;
  bool on;  // the field is not 0
};

// The switches the window sets from the configuration, in the order it sets
// them. The password switch comes last and apart, as the window sets it with
// its slot disarmed (PasswordSwitchOn).
std::vector<SwitchSetting> InitialSwitchSettings(const IniStructure& ini);
bool PasswordSwitchOn(const IniStructure& ini);
