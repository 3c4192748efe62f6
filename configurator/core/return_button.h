// The return button of every page: what leaving each page involves, and the
// settings of the configuration and jobs pages that leaving stores.
#pragma once

struct IniStructure;

// Pages of the window's stacked widget.
enum ConfiguratorPage {
  kPageMain = 0,
  kPageLanguage = 1,
  kPageConfig = 2,
  kPageConfigDevice = 3,
  kPageConfigJqwSystem = 4,
  kPageConfigParallelGroup = 5,
  kPageConfigParallelJobs = 6,
  kPageConfigSensor = 7,
  kPageJobs = 8,
  kPageScheduler = 9,
  kPageEmail = 10,
  kPageNetwork = 11,
  kPageInfo = 12,
};

enum LeaveStep {
  kLeavePlain,         // back to the main page
  kLeaveAskDiscard,    // editor pages: ask before discarding (DiscardEditorQuestion)
  kLeaveStoreConfig,   // StoreConfigPage; a refusal keeps the page
  kLeaveApplyTexts,    // language page: apply the texts again
  kLeaveScheduler,     // clear the scheduler's view flag
  kLeaveStoreMail,     // store the SMTP, then the SMS settings; a refusal keeps the page
  kLeaveStoreNetwork,  // store the network page; a refusal keeps the page
  kLeaveStoreInfo,     // store the information page; a refusal keeps the page
  kLeaveStoreJobs,     // StoreJobsPage; a refusal keeps the page
};
LeaveStep LeaveStepOfPage(int page);

// The entries of the configuration page that its return button stores.
struct ConfigPageEntries {
  bool updateEnabled;      // lineEditUpdateDevice enabled
  const char* updateText;  // its text (UTF-8)
  bool disableActions;
  bool communicationAlarm;
  bool disableSystemShutdown;
  bool groupAtLoad;  // the loaded configuration has a first parallel group
};
// Stores [Network] CheckRate, [System] DeviceActions, LostCommRaiseAlarm and
// DisableShutdownForSingleUPS when the poll-period entry is enabled; with it
// disabled nothing is stored. EnabledGroups has no switch: it follows the
// first group only where that group came or went since the load, so groups
// switched off elsewhere stay off. Returns 0, or the text of the
// refusal (288) for an entry that is empty, not a number, or outside 1 to 255:
// a period that does not fit the 8-bit field is refused, not cut.
int StoreConfigPage(IniStructure& ini, const ConfigPageEntries& entries);

// Stores the jobs page's alarm generation delay in [System] DelayOfAlarm: an
// empty or non-numeric entry stores 0. Returns 0, or the text of the refusal
// (333) for a number above 255.
int StoreJobsPage(IniStructure& ini, const char* delayText);

// A switch stores 0 or 1 when it was changed; a loaded value that already
// says the same (any non-zero for on) stays as it was.
template <typename T>
void StoreSwitch(T* field, bool on) {
  if ((*field != 0) != on) *field = on ? 1 : 0;
}

// Reads a decimal number into *value: blanks around it and a leading '+'
// allowed, any other character makes the text no number.
enum DecimalRead { kNoNumber, kNumberRead, kNumberTooLarge };
DecimalRead ReadDecimal(const char* text, unsigned long max, unsigned long* value);
