#include "initial_view.h"

#include "ini/ini_image.h"

namespace {

struct SwitchField {
  const char* widget;
  unsigned (*value)(const IniStructure&);
};

const SwitchField kSwitchFields[] = {
    {"switchEventLogfile", [](const IniStructure& i) -> unsigned { return i.System.EventLog; }},
    {"switchDataLogfile", [](const IniStructure& i) -> unsigned { return i.System.DataLog; }},
    {"switchTooltip", [](const IniStructure& i) -> unsigned { return i.System.Tooltip; }},
    {"switchIgnoreUPSRemoteCommands", [](const IniStructure& i) -> unsigned { return i.System.IgnoreRemoteUPSCommands; }},
    {"switchDisableAllJobs", [](const IniStructure& i) -> unsigned { return i.System.DisableJobs; }},
    {"switchTCPIPEnabled", [](const IniStructure& i) -> unsigned { return i.Network.Server; }},
    {"switchHTTPEnabled", [](const IniStructure& i) -> unsigned { return i.Network.HTTP; }},
    {"switchSMTPEnabled", [](const IniStructure& i) -> unsigned { return i.EmailConfig.Allowed; }},
    {"switchSMSEnabled", [](const IniStructure& i) -> unsigned { return i.SMSConfig.Allowed; }},
    // The configuration page stores these three when it is left: they show
    // the loaded values, so looking at the page changes nothing. Disabling
    // the actions turns the next switch on, so that one is set last.
    {"switchDisableActions", [](const IniStructure& i) -> unsigned { return i.System.DeviceActions; }},
    {"switchCommunicationAlarm", [](const IniStructure& i) -> unsigned { return i.System.LostCommRaiseAlarm; }},
    {"switchDisableSystemShutdown", [](const IniStructure& i) -> unsigned { return i.System.DisableShutdownForSingleUPS; }},
};

}  // namespace

std::vector<SwitchSetting> InitialSwitchSettings(const IniStructure& ini) {
  std::vector<SwitchSetting> v;
  for (const SwitchField& f : kSwitchFields) v.push_back({f.widget, f.value(ini) != 0});
  return v;
}

bool PasswordSwitchOn(const IniStructure& ini) { return ini.System.PasswordProtection != 0; }
