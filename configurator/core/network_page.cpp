/*
 * Copies the network and information settings from IniStructure into editable forms and back, with
 * numbers travelling as text. Both store functions finish their checks before the first write, so
 * a refusal returns a language text number and leaves ini as it was. The password goes its own
 * way: NetworkFormOf only reports whether one is set, and ConfirmNetworkPassword stores it, so
 * StoreNetworkSettings does not use that member of the form.
 */
#include "network_page.h"

#include "bounded_text.h"
#include "ini/remote_commands.h"
#include "return_button.h"
#include "string_sum.h"

namespace {

// A decimal text of 1 to 5 digits up to 65535.
bool ReadNumber(const std::string& text, uint16_t* value) {
  // The length limit keeps v at 99999 or less, so the sum cannot overflow before the range test;
  // "70000" gets through the loop and is refused there. *value is written only on success.
  if (text.empty() || text.size() > 5) return false;
  unsigned v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  if (v > 65535) return false;
  *value = static_cast<uint16_t>(v);
  return true;
}

std::string Number(unsigned v, unsigned shownForZero) { return std::to_string(v == 0 ? shownForZero : v); }

// A field left unchecked (its switch is off) keeps the stored value unless it
// holds a number that fits.
void StoreUnchecked(uint16_t* field, const std::string& text, uint16_t forEmpty) {
  uint16_t v = 0;
  if (text.empty())
    *field = forEmpty;
  else if (ReadNumber(text, &v))
    *field = v;
}

}  // namespace

NetworkForm NetworkFormOf(const IniStructure& ini) {
  NetworkForm f;
  f.tcpip = ini.Network.Server != 0;
  f.udpPort = std::to_string(ini.Network.Port);
  f.http = ini.Network.HTTP != 0;
  f.httpPath = std::string(ini.Network.HTTPPath, FieldLength(ini.Network.HTTPPath, sizeof ini.Network.HTTPPath));
  f.ignoreRemoteCommands = ini.System.IgnoreRemoteUPSCommands != 0;
  f.passwordProtection = ini.System.PasswordProtection != 0;
  return f;
}

int StoreNetworkSettings(IniStructure& ini, const NetworkForm& form) {
  uint16_t port = 0;
  // An empty port passes even with the server on and is stored as 33000 below. With the server off
  // the limit of 1000 is not applied: "80" is stored, while "70000" keeps the old port.
  if (form.tcpip && !form.udpPort.empty() && (!ReadNumber(form.udpPort, &port) || port < 1000))
    return kTextUdpPortRange;
  if (RemoteCommandsRefused(ini.System, form.ignoreRemoteCommands)) return kTextRemoteCommandsNeedPassword;
  StoreUnchecked(&ini.Network.Port, form.udpPort, kDefaultUdpPort);
  StoreSwitch(&ini.Network.Server, form.tcpip);
  StoreSwitch(&ini.System.IgnoreRemoteUPSCommands, form.ignoreRemoteCommands);
  StoreSwitch(&ini.Network.HTTP, form.http);
  StoreFieldN(ini.Network.HTTPPath, sizeof ini.Network.HTTPPath, form.httpPath.data(), form.httpPath.size());
  return 0;
}

InfoForm InfoFormOf(const IniStructure& ini) {
  InfoForm f;
  f.eventLog = ini.System.EventLog != 0;
  f.dataLog = ini.System.DataLog != 0;
  f.rate = Number(ini.System.DataLogRate, 5);
  f.minSize = Number(ini.System.DataLogMin, 1);
  f.maxSize = std::to_string(ini.System.DataLogMax);  // 0: the log is never cut
  f.tooltip = ini.System.Tooltip != 0;
  return f;
}

int StoreInfoSettings(IniStructure& ini, const InfoForm& form) {
  if (form.dataLog) {
    uint16_t rate = 0, low = 0, high = 0;
    if (!ReadNumber(form.rate, &rate) || rate < 1) return kTextLogRateRange;
    if (!ReadNumber(form.minSize, &low) || low < 1) return kTextLogMinRange;
    // A maximum of 0 goes with any minimum; otherwise it must be the larger one, so 5 and 5 is
    // refused.
    if (!ReadNumber(form.maxSize, &high) || (high != 0 && low >= high)) return kTextLogMaxRange;
  }
  StoreSwitch(&ini.System.EventLog, form.eventLog);
  StoreSwitch(&ini.System.DataLog, form.dataLog);
  // With the data log off its callout is hidden; an entry left as shown (5
  // and 1 stand for stored zeros) keeps the stored size.
  const InfoForm shown = InfoFormOf(ini);
  if (form.dataLog) {
    // A stored rate of 0 shows as "5"; if the form still says "5" the texts match and the 0 stays.
    // The checks above already refused empty text, so the 0 passed for it is not used here.
    if (form.rate != shown.rate) StoreUnchecked(&ini.System.DataLogRate, form.rate, 0);
    if (form.minSize != shown.minSize) StoreUnchecked(&ini.System.DataLogMin, form.minSize, 0);
    if (form.maxSize != shown.maxSize) StoreUnchecked(&ini.System.DataLogMax, form.maxSize, 0);
  }
  StoreSwitch(&ini.System.Tooltip, form.tooltip);
  return 0;
}

int ConfirmNetworkPassword(IniStructure& ini, const std::string& password, const std::string& retyped,
                           bool* switchOn) {
  bool on = true;
  if (password.empty() && retyped.empty()) {
    ini.System.PasswordProtection = 0;
    on = false;
  } else if (password != retyped) {
    if (switchOn) *switchOn = true;
    return kTextPasswordsDiffer;
  } else {
    ini.System.PasswordProtection = StringSum(password.c_str());
    // Read back from the field, because NetworkFormOf takes a nonzero value there as protection
    // on.
    on = ini.System.PasswordProtection != 0;
  }
  if (switchOn) *switchOn = on;
  return 0;
}
