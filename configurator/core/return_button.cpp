#include "return_button.h"

#include <cctype>

#include "ini/ini_image.h"
#include "text_numbers.h"

namespace {

const LeaveStep kLeaveSteps[] = {
    kLeavePlain,         // main
    kLeaveApplyTexts,    // language
    kLeaveStoreConfig,   // configuration
    kLeaveAskDiscard,    // device editor
    kLeaveAskDiscard,    // JQW system editor
    kLeaveAskDiscard,    // parallel group editor
    kLeaveAskDiscard,    // group events
    kLeaveAskDiscard,    // sensor editor
    kLeaveStoreJobs,     // jobs
    kLeaveScheduler,     // scheduler
    kLeaveStoreMail,     // e-mail and SMS
    kLeaveStoreNetwork,  // network
    kLeaveStoreInfo,     // information
};

// Poll periods in seconds as the 8-bit CheckRate holds them.
constexpr unsigned long kMaxPollPeriod = 255;
constexpr unsigned long kMaxAlarmDelay = 255;

}  // namespace

LeaveStep LeaveStepOfPage(int page) {
  if (page < 0 || page >= static_cast<int>(sizeof kLeaveSteps / sizeof kLeaveSteps[0])) return kLeavePlain;
  return kLeaveSteps[page];
}

DecimalRead ReadDecimal(const char* text, unsigned long max, unsigned long* value) {
  if (text == nullptr) return kNoNumber;
  while (*text == ' ' || *text == '\t') ++text;
  if (*text == '+') ++text;
  if (!isdigit(static_cast<unsigned char>(*text))) return kNoNumber;
  unsigned long v = 0;
  for (; isdigit(static_cast<unsigned char>(*text)); ++text) {
    v = v * 10 + static_cast<unsigned long>(*text - '0');
    if (v > max) return kNumberTooLarge;  // before the next digit could wrap
  }
  // The whole entry is the number: "1x" or "1e3" is none, never its prefix.
  while (*text == ' ' || *text == '\t') ++text;
  if (*text != '\0') return kNoNumber;
  *value = v;
  return kNumberRead;
}

int StoreConfigPage(IniStructure& ini, const ConfigPageEntries& entries) {
  if (!entries.updateEnabled) return 0;
  unsigned long period = 0;
  if (ReadDecimal(entries.updateText, kMaxPollPeriod, &period) != kNumberRead || period < 1)
    return kTextPollPeriodRefused;
  ini.Network.CheckRate = static_cast<uint8_t>(period);
  const bool group = ini.Groups[0].Name[0] != '\0';
  if (group != entries.groupAtLoad) ini.System.EnabledGroups = group ? 1 : 0;
  StoreSwitch(&ini.System.DeviceActions, entries.disableActions);
  StoreSwitch(&ini.System.LostCommRaiseAlarm, entries.communicationAlarm);
  StoreSwitch(&ini.System.DisableShutdownForSingleUPS, entries.disableSystemShutdown);
  return 0;
}

int StoreJobsPage(IniStructure& ini, const char* delayText) {
  unsigned long delay = 0;
  if (ReadDecimal(delayText, kMaxAlarmDelay, &delay) == kNumberTooLarge) return kTextOutOfRange;
  ini.System.DelayOfAlarm = static_cast<uint8_t>(delay);
  return 0;
}
