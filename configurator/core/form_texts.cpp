/*
 * Ties the widget names of the configurator's form to language text numbers and turns those
 * numbers into strings on request. The tables hold numbers, and the wording is fetched from
 * LangText when a caption or a combo's entries are asked for. The fixed combo lists are built
 * once, on first use, and then shared by the functions that look them up by name. FormTextNumbers
 * walks the same tables, so a number added to a caption, tool tip or combo table also appears in
 * its result.
 */
#include "form_texts.h"

#include <cstdio>
#include <cstring>

#include "lang.h"
#include "lang_format.h"
#include "startup_report.h"

namespace {

// The narrow delay, interval and program labels of the jobs and group-event
// action rows have short texts of their own, so the wider places that say
// the same (the editors, Brennet's menus) keep their whole wording.
constexpr int kDelayText = 539;
constexpr int kIntervalText = 540;
// Used by labelCalloutFileParallelGroup and labelCalloutExecuteFile; the action labels of the same
// rows keep text 107.
constexpr int kProgramText = 541;

}  // namespace

// Each row holds a widget name, the number of its text and the number of a second text, or -1 for
// none. One number may serve several widgets: 158 heads the shutdown boxes of the device, JQW
// system, group and jobs pages, so rewording that language text changes all four. The names are
// plain strings, so the compiler does not notice when a widget is renamed in the form. The first
// texts of the four scheduler radio buttons, 223 to 226, also open the schedule rows of
// config_lists.cpp.
const CaptionText kCaptionTexts[] = {
    // Main page
    {"labelMainConfig", 16, -1},
    {"labelMainInfo", 64, -1},
    {"labelMainMail", 52, -1},
    {"labelMainLanguage", 21, -1},
    {"labelMainNetwork", 30, -1},
    {"labelMainScheduler", 65, -1},
    {"labelMainJobs", 77, -1},
    // Device lists and their upper panels
    {"labelListUps", 300, -1},
    {"labelListJqw", 300, -1},
    {"labelListSts", 300, -1},
    {"groupBoxUpdateDevice", 347, -1},
    {"labelUpdateDevice", 34, -1},
    {"groupBoxCheckParallelGroup", 145, -1},
    {"labelDisableActions", 146, -1},
    {"labelCommunicationAlarm", 147, -1},
    {"labelDisableSystemShutdown", 148, -1},
    // Device editor and its password callout
    {"groupBoxDeviceIdentification", 128, -1},
    {"labelDeviceName", 68, -1},
    {"labelPRTKCode", 50, -1},
    {"labelSerialNumber", 129, -1},
    {"groupBoxDeviceConnection", 130, -1},
    {"radioButtonLocal", 131, -1},
    {"labelSerialPortDevice", 132, -1},
    {"radioButtonRemote", 134, -1},
    {"labelIpAddressDevice", 135, -1},
    {"labelNumberDevice", 136, -1},
    {"labelPasswordDevice", 124, -1},
    {"labelRemoteSensorDevice", 352, -1},
    {"radioButtonSNMPDevice", 422, -1},
    {"labelIpAddressSNMPDevice", 135, -1},
    {"labelNumberSNMPDevice", 136, -1},
    {"labelGetCommunityDevice", 423, -1},
    {"labelSetCommunityDevice", 424, -1},
    {"groupBoxSystemShutdownDevice", 158, -1},
    {"labelDelayAfterAcFailDevice", 137, -1},
    {"labelAutonomyDevice", 138, -1},
    {"groupBoxDeviceShutdown", 139, -1},
    {"labelEnableDeviceShutdown", 140, -1},
    {"labelDelayDeviceShutdown", 141, -1},
    {"labelNewPasswordCalloutDevice", 125, -1},
    {"labelRetypePasswordCalloutDevice", 126, -1},
    // JQW system editor
    {"labelJqwSystemConfiguration", 430, -1},
    {"groupBoxJqwSystemSetup", 432, -1},
    {"labelJqwSystemName", 429, -1},
    {"labelJqwSystemCabinetA", 425, -1},
    {"labelJqwSystemCabinetB", 426, -1},
    {"labelJqwSystemCabinetC", 427, -1},
    {"labelJqwSystemCabinetD", 428, -1},
    {"groupBoxSystemShutdownJqwSystem", 158, -1},
    {"labelDelayAfterAcFailJqwSystem", 137, -1},
    {"labelAutonomyJqwSystem", 138, -1},
    {"groupBoxJqwSystemShutdown", 435, -1},
    {"labelEnableJqwShutdown", 140, -1},
    {"labelDelayJqwShutdown", 141, -1},
    // Parallel-group editor
    {"labelParalleGroupConfiguration", 301, -1},
    {"groupBoxParallelGroup", 433, -1},
    {"groupBoxParallelGroupSetup", 150, -1},
    {"labelParallelGroupName", 151, -1},
    {"labelAddUps1ParallelGroup", 204, -1},
    {"labelAddUps2ParallelGroup", 205, -1},
    {"labelAddUps3ParallelGroup", 206, -1},
    {"labelAddUps4ParallelGroup", 207, -1},
    {"labelAddUps5ParallelGroup", 208, -1},
    {"labelAddUps6ParallelGroup", 209, -1},
    {"labelAddUps7ParallelGroup", 210, -1},
    {"labelAddUps8ParallelGroup", 211, -1},
    {"labelRedundancyLevel", 310, -1},
    {"groupBoxParallelGroupShutdown", 158, -1},
    {"labelOnBatteryParallelGroup", 154, -1},
    {"labelDelayOnBatteryParallelGroup", 155, -1},
    {"labelAutonomyParallelGroup", 152, -1},
    {"labelThresholdAutonomyParallelGroup", 153, -1},
    {"labelUpsShutdownParallelGroup", 156, -1},
    {"labelDelayUpsShutdownParallelGroup", 141, -1},
    // Parallel-group events
    {"labelParalleJobsConfiguration", 301, -1},
    {"groupBoxJobsParallelGroup", 163, -1},
    {"groupBoxParallelJobs", 160, -1},
    {"labelEvent1ParallelGroup", 212, -1},
    {"labelEvent2ParallelGroup", 213, -1},
    {"labelEvent3ParallelGroup", 214, -1},
    {"labelEvent4ParallelGroup", 215, -1},
    {"labelEvent5ParallelGroup", 216, -1},
    {"labelEvent6ParallelGroup", 217, -1},
    {"groupBoxJobsParallelGroupSetup", 160, -1},
    {"labelLogEventParallelGroup", 106, -1},
    {"labelLocalMessageParallelGroup", 108, -1},
    {"labelBroadcastMessageParallelGroup", 109, -1},
    {"labelSMSParallelGroup", 112, -1},
    {"labelSystemShutdownParallelGroup", 110, -1},
    {"labelFileParallelGroup", 107, -1},
    {"labelEmailParallelGroup", 111, -1},
    {"labelMessageParallelGroup", 101, -1},
    {"labelDelayLogEventParallelGroup", kDelayText, -1},
    {"labelDelayLocalMessageParallelGroup", kDelayText, -1},
    {"labelDelayBroadcastMessageParallelGroup", kDelayText, -1},
    {"labelDelayEmailParallelGroup", kDelayText, -1},
    {"labelDelayFileParallelGroup", kDelayText, -1},
    {"labelDelaySMSParallelGroup", kDelayText, -1},
    {"labelIntervalBroadcastMessageParallelGroup", kIntervalText, -1},
    {"labelIntervalFileParallelGroup", kIntervalText, -1},
    {"labelIntervalLocalMessageParallelGroup", kIntervalText, -1},
    {"labelCalloutFileParallelGroup", kProgramText, -1},
    // Sensor editor
    {"groupBoxSensorIdentification", 360, -1},
    {"labelSensorName", 49, -1},
    {"labelSensorType", 354, -1},
    {"groupBoxSensorConnection", 355, -1},
    {"labelSensorIndex", 356, -1},
    {"groupBoxSensorTemperatureThreshold", 362, -1},
    {"labelSensorTempUpThreshold", 364, -1},
    {"labelSensorTempDownThreshold", 365, -1},
    {"groupBoxSensorHumidityThreshold", 363, -1},
    {"labelSensorHumUpThreshold", 364, -1},
    {"labelSensorHumDownThreshold", 365, -1},
    {"groupBoxSensorDigitalInput", 366, -1},
    {"radioButtonNormallyOpen", 367, -1},
    {"radioButtonNormallyClose", 368, -1},
    {"groupBoxSensorDigitalOutput", 369, -1},
    {"labelOutputSensorAlarm", 370, -1},
    {"labelOutputUpsAlarm", 371, -1},
    // Jobs
    {"groupBoxSystemShutdown", 158, -1},
    // labelEditSystemShutdown: the shutdown script's state, set with the page.
    {"groupBoxJobsConfiguration", 104, -1},
    {"labelDisableAllJobs", 78, -1},
    {"labelGenerationDelay", 312, -1},
    {"groupBoxActionConfiguration", 103, -1},
    {"labelLogEvent", 106, -1},
    {"labelLocalMessage", 108, -1},
    {"labelBroadcastMessage", 109, -1},
    {"labelSystemShutdown", 110, -1},
    {"labelEmail", 111, -1},
    {"labelSMS", 112, -1},
    {"labelExecuteFile", 107, -1},
    {"labelDelayLogEvent", kDelayText, -1},
    {"labelDelayLocalMessage", kDelayText, -1},
    {"labelDelayBroadcastMessage", kDelayText, -1},
    {"labelDelaySystemShutdown", kDelayText, -1},
    {"labelDelayEmail", kDelayText, -1},
    {"labelDelaySMS", kDelayText, -1},
    {"labelDelayExecuteFile", kDelayText, -1},
    {"labelIntervalLocalMessage", kIntervalText, -1},
    {"labelIntervalBroadcastMessage", kIntervalText, -1},
    {"labelIntervalExecuteFile", kIntervalText, -1},
    {"labelCalloutExecuteFile", kProgramText, -1},
    {"labelMessage", 101, -1},
    // Scheduler and its callout
    {"labelListScheduler", 66, -1},
    {"labelDeviceNameScheduler", 68, -1},
    {"labelActionScheduler", 69, -1},
    {"groupBoxTimeParameters", 70, -1},
    {"radioButtonOneTime", 223, 279},
    {"radioButtonDaily", 224, 280},
    {"radioButtonWeekly", 225, 280},
    {"radioButtonMonthly", 226, 280},
    // E-mail and SMS
    {"labelListEmail", 53, -1},
    {"labelNoActionEmail", 596, -1},
    {"labelNoActionSMS", 597, -1},
    {"groupBoxEmailConfig", 176, -1},
    {"labelSMTPEnabled", 178, -1},
    {"labelSMTPCrypto", 442, -1},
    {"labelSMTPServerName", 179, -1},
    {"labelSMTPDomainName", 180, -1},
    {"labelSMTPSenderName", 181, -1},
    {"labelSMTPSenderAddress", 182, -1},
    {"labelSMTPSubject", 313, -1},
    {"groupBoxSMTPAuthentication", 392, -1},
    {"labelSMTPAuthentication", 140, -1},
    {"labelSMTPUsername", 393, -1},
    {"labelSMTPPassword", 394, -1},
    {"labelCalloutNameEmail", 220, -1},
    {"labelCalloutAddressEmail", 56, -1},
    {"groupBoxSMSConfig", 185, -1},
    {"labelSMSEnabled", 186, -1},
    {"labelSMSConnectionPort", 187, -1},
    {"labelSMSCentreNumber", 188, -1},
    {"labelCalloutNameSMS", 190, -1},
    {"labelCalloutNumberSMS", 183, -1},
    // Network
    {"groupBoxTCPIP", 31, -1},
    {"labelTCPIPEnabled", 35, -1},
    {"labelCalloutUDPPort", 33, -1},
    {"groupBoxHTTP", 39, -1},
    {"labelHTTPEnabled", 41, -1},
    {"labelHTTPPath", 42, -1},
    {"groupBoxNetworkSecurity", 36, -1},
    {"labelIgnoreUPSRemoteCommands", 37, -1},
    {"labelPasswordProtection", 38, -1},
    {"labelNewPasswordCalloutNetwork", 125, -1},
    {"labelRetypePasswordCalloutNetwork", 126, -1},
    // Information
    {"groupBoxLogfile", 22, -1},
    {"labelEventLogfile", 23, -1},
    {"labelDataLogfile", 24, -1},
    {"labelCalloutLograte", 25, -1},
    {"labelCalloutMinsize", 26, -1},
    {"labelCalloutMaxsize", 27, -1},
    {"groupBoxAbout", 118, -1},
    {"labelSoftwareVersion", 119, -1},
    {"labelLanguageVersion", 115, -1},
    {"groupBoxTooltip", 511, -1},
    {"labelTooltip", 324, -1},
};
// Computed from the array, so adding or removing a row needs no second edit.
const int kCaptionTextCount = static_cast<int>(sizeof kCaptionTexts / sizeof kCaptionTexts[0]);

// Joins the two texts with one space: radioButtonDaily gives text 224, a space and text 280. The
// result is a copy and has to be built again to show other wording.
std::string CaptionString(const CaptionText& caption) {
  std::string s = LangText(caption.text);
  // The test is >= 0 rather than > 0 because 0 is a text number too, the one TitleLine uses.
  if (caption.secondText >= 0) s += std::string(" ") + LangText(caption.secondText);
  return s;
}

// Several widgets share a text here: 518 stands on return and cancel buttons, 520 on save and
// modify buttons. The tabs tabMailMail and tabMailSMS reuse 111 and 112, which are also the
// captions of the e-mail and SMS action labels, so those two texts must fit both places.
const ToolTipText kToolTipTexts[] = {
    {"tabMailMail", 111},
    {"tabMailSMS", 112},
    {"buttonDefaultOne", 116},
    {"buttonDefaultAll", 117},
    {"buttonEmailSend", 203},
    {"buttonMainSave", 512},
    {"buttonMainExit", 513},
    {"buttonConfigReturn", 518},
    {"buttonPasswordCalloutDevice", 518},
    {"buttonConfigDeviceReturn", 518},
    {"buttonInfoReturn", 518},
    {"buttonJobsReturn", 518},
    {"buttonLanguageReturn", 518},
    {"buttonEmailReturn", 518},
    {"buttonCalloutCancelEmail", 518},
    {"buttonCalloutCancelSMS", 518},
    {"buttonConfigDeviceJqwSystemReturn", 518},
    {"buttonSavePasswordCalloutNetwork", 518},
    {"buttonNetworkReturn", 518},
    {"buttonConfigParallelJobsReturn", 518},
    {"buttonConfigParallelGroupReturn", 518},
    {"buttonSchedulerReturn", 518},
    {"buttonCancelScheduler", 518},
    {"buttonConfigSensorReturn", 518},
    {"buttonConfigAdd", 519},
    {"buttonEmailAdd", 519},
    {"buttonAddEventParallelGroup", 519},
    {"buttonSchedulerAdd", 519},
    {"buttonPasswordCalloutDeviceOk", 520},
    {"buttonConfigDeviceSave", 520},
    {"buttonCalloutModifyEmail", 520},
    {"buttonCalloutModifySMS", 520},
    {"buttonConfigDeviceJqwSystemSave", 520},
    {"buttonSavePasswordCalloutNetworkOk", 520},
    {"buttonConfigParallelJobsSave", 520},
    {"buttonEditEventParallelGroup", 520},
    {"buttonConfigParallelGroupSave", 520},
    {"buttonModifyScheduler", 520},
    {"buttonConfigSensorSave", 520},
    {"buttonPasswordCalloutDeviceWaste", 521},
    {"buttonSavePasswordCalloutNetworkWaste", 521},
    {"buttonCancelEventParallelGroup", 521},
    {"buttonCalloutExecuteFile", 523},
    {"buttonHTTPPath", 523},
    {"buttonCalloutFileParallelGroup", 523},
    {"tabConfigUps", 524},
    {"tabConfigParallelGroup", 525},
    {"tabConfigJqw", 526},
    {"tabConfigJqwSystem", 527},
    {"tabConfigSts", 528},
    {"tabConfigSensor", 529},
};
const int kToolTipTextCount = static_cast<int>(sizeof kToolTipTexts / sizeof kToolTipTexts[0]);

namespace {

// An entry is a language text, or a fixed text when literal is set.
struct ComboEntry {
  // Ignored when literal is set; such entries hold -1 here, which is no text number and must not
  // reach LangText.
  int text;
  const char* literal;
};

// The order of entries is the order in which they are returned, so inserting one in the middle
// shifts the position of those after it. combo is the name FixedComboEntries compares with.
struct FixedCombo {
  const char* combo;
  std::vector<ComboEntry> entries;
};

std::vector<ComboEntry> Texts(std::initializer_list<int> texts) {
  std::vector<ComboEntry> v;
  for (int t : texts) v.push_back({t, nullptr});
  return v;
}

constexpr int kTextPortOther = 550;  // the entry in words for a port typed in

// The port names, then the entry in words for a port typed in.
std::vector<ComboEntry> PortEntries() {
  // These names are literals because the device editor works with the chosen text itself:
  // StoreDeviceEntries copies it into Port, and BinaryOnUsb compares it with "USB". Changing a
  // spelling here changes what is stored and can keep that check from matching.
  static const char* const kPorts[] = {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "USB"};
  std::vector<ComboEntry> v;
  for (const char* p : kPorts) v.push_back({-1, p});
  // Comes after the nine port names, as entry 9 counted from 0. Unlike them it is a language text,
  // so its wording can differ between languages.
  v.push_back({kTextPortOther, nullptr});
  return v;
}

// Gives 24 text numbers: 79 to 100 become entries 0 to 21, and 303 and 304 follow as entries 22
// and 23. Those two lie outside the run, so the loop cannot produce them.
std::vector<int> EventComboTexts() {
  std::vector<int> v;
  for (int t = 79; t <= 100; ++t) v.push_back(t);
  v.push_back(303);
  v.push_back(304);
  return v;
}

// Shared by the six priority combos, with text 171 as entry 0; adding a number here lengthens all
// six lists.
constexpr int kPriorityTexts[] = {171, 172, 173, 174};

// Builds the combo list on the first call and returns the same object afterwards; C++ runs the
// initialiser of a local static once, even when several threads call. Only numbers and literals go
// in and LangText is not called, so the list does not depend on the language in use and need not
// be rebuilt when that changes.
const std::vector<FixedCombo>& Combos() {
  static const std::vector<FixedCombo> combos = [] {
    std::vector<FixedCombo> c = {
        {"comboBoxTypeSTS", {{-1, "ATS/STS"}, {-1, "KZD"}}},
        {"comboBoxSerialPortDevice", PortEntries()},
        {"comboBoxRedundancyLevel", {{-1, "N"}, {-1, "N+1"}, {-1, "N+2"}, {-1, "N+3"}}},
    };
    // The first name is also written out in EventComboEntries, so renaming it here alone makes
    // that function return an empty list. The first priority combo and PriorityComboEntries are
    // tied in the same way.
    static const char* const kEventCombos[] = {
        "comboBoxEvent1ParallelGroup", "comboBoxEvent2ParallelGroup", "comboBoxEvent3ParallelGroup",
        "comboBoxEvent4ParallelGroup", "comboBoxEvent5ParallelGroup", "comboBoxEvent6ParallelGroup"};
    static const char* const kPriorityCombos[] = {
        "comboBoxPriority1ParallelGroup", "comboBoxPriority2ParallelGroup", "comboBoxPriority3ParallelGroup",
        "comboBoxPriority4ParallelGroup", "comboBoxPriority5ParallelGroup", "comboBoxPriority6ParallelGroup"};
    // Each event combo gets its own copy of the same 24 entries, so a lookup by any of the six
    // names gives the same list.
    for (const char* name : kEventCombos) {
      FixedCombo f{name, {}};
      for (int t : EventComboTexts()) f.entries.push_back({t, nullptr});
      c.push_back(f);
    }
    for (const char* name : kPriorityCombos) {
      FixedCombo f{name, {}};
      for (int t : kPriorityTexts) f.entries.push_back({t, nullptr});
      c.push_back(f);
    }
    // Same numbers in the same order as kKinds in SensorRow, where SensorType is the index.
    c.push_back({"comboBoxSensorType", Texts({357, 358, 359})});
    // Entry 0 is the text the schedule rows show for action 1, and entry 6, text 72, the one for
    // action 7. Action 0, which marks a free schedule, is not offered.
    c.push_back({"comboBoxActionScheduler", Texts({273, 274, 142, 275, 276, 277, 72})});
    // The texts 227 + Day that ScheduleTime prints: entry 2 is text 229, the one shown for Day 2.
    c.push_back({"comboBoxWeekly", Texts({227, 228, 229, 230, 231, 232, 233})});
    c.push_back({"comboBoxCrypto", Texts({194, 195, 196})});
    // Built by the same function as the device's serial port combo, so both offer the same ports.
    c.push_back({"comboBoxSMSSerialPort", PortEntries()});
    return c;
  }();
  return combos;
}

std::vector<std::string> Entries(const std::vector<ComboEntry>& entries) {
  std::vector<std::string> v;
  // literal decides, not the number, so an entry holding -1 and a literal never reaches LangText.
  // The words are copied into strings at each call, so a caller that wants them in another
  // language has to ask again.
  for (const ComboEntry& e : entries) v.push_back(e.literal ? e.literal : LangText(e.text));
  return v;
}


}  // namespace

std::vector<std::string> FixedComboNames() {
  std::vector<std::string> v;
  for (const FixedCombo& c : Combos()) v.push_back(c.combo);
  return v;
}

// The six event combos have equal entries, so the first can stand for all of them.
std::vector<std::string> EventComboEntries() { return FixedComboEntries("comboBoxEvent1ParallelGroup"); }

std::vector<std::string> PriorityComboEntries() { return FixedComboEntries("comboBoxPriority1ParallelGroup"); }

// Searches the list from the front by exact, case-sensitive name. A null pointer and an unknown
// name both give an empty vector, so a misspelled name shows up only as a combo without entries.
std::vector<std::string> FixedComboEntries(const char* combo) {
  if (combo == nullptr) return {};
  for (const FixedCombo& c : Combos())
    if (strcmp(combo, c.combo) == 0) return Entries(c.entries);
  return {};
}

const char* const kCalloutFrames[] = {
    "frameCalloutRemotePassword", "frameCalloutFileParallelGroup", "frameCalloutExecuteFile",
    "frameAddScheduler",          "frameCalloutEmail",             "frameCalloutSMS",
    "frameCalloutNetwork",        "frameCalloutHTTP",              "frameCalloutTCPIP",
    "frameCalloutLogfile",
};
const int kCalloutFrameCount = static_cast<int>(sizeof kCalloutFrames / sizeof kCalloutFrames[0]);

// The captions for which no wording fits their label in some language (the
// delay and interval labels are 31 pixels wide): they are drawn elided, the
// whole text as tool tip.
const char* const kElidedCaptions[] = {
    "labelAddUps1ParallelGroup",
    "labelAddUps2ParallelGroup",
    "labelAddUps3ParallelGroup",
    "labelAddUps4ParallelGroup",
    "labelAddUps5ParallelGroup",
    "labelAddUps6ParallelGroup",
    "labelAddUps7ParallelGroup",
    "labelAddUps8ParallelGroup",
    "labelAutonomyDevice",
    "labelAutonomyJqwSystem",
    "labelAutonomyParallelGroup",
    "labelCalloutExecuteFile",
    "labelCalloutFileParallelGroup",
    "labelCalloutLograte",
    "labelCalloutMaxsize",
    "labelCalloutMinsize",
    "labelDelayAfterAcFailDevice",
    "labelDelayAfterAcFailJqwSystem",
    "labelDelayBroadcastMessage",
    "labelDelayBroadcastMessageParallelGroup",
    "labelDelayDeviceShutdown",
    "labelDelayEmail",
    "labelDelayEmailParallelGroup",
    "labelDelayExecuteFile",
    "labelDelayFileParallelGroup",
    "labelDelayJqwShutdown",
    "labelDelayLocalMessage",
    "labelDelayLocalMessageParallelGroup",
    "labelDelayLogEvent",
    "labelDelayLogEventParallelGroup",
    "labelDelayOnBatteryParallelGroup",
    "labelDelaySMS",
    "labelDelaySMSParallelGroup",
    "labelDelaySystemShutdown",
    "labelDelayUpsShutdownParallelGroup",
    "labelExecuteFile",
    "labelFileParallelGroup",
    "labelGenerationDelay",
    "labelHTTPEnabled",
    "labelHTTPPath",
    "labelIgnoreUPSRemoteCommands",
    "labelIntervalBroadcastMessage",
    "labelIntervalBroadcastMessageParallelGroup",
    "labelIntervalExecuteFile",
    "labelIntervalFileParallelGroup",
    "labelIntervalLocalMessage",
    "labelIntervalLocalMessageParallelGroup",
    "labelLanguageVersion",
    "labelLocalMessage",
    "labelLocalMessageParallelGroup",
    "labelLogEvent",
    "labelLogEventParallelGroup",
    "labelMainJobs",
    "labelMessage",
    "labelMessageParallelGroup",
    "labelNewPasswordCalloutDevice",
    "labelNewPasswordCalloutNetwork",
    "labelNumberDevice",
    "labelNumberSNMPDevice",
    "labelParalleGroupConfiguration",
    "labelParalleJobsConfiguration",
    "labelRedundancyLevel",
    "labelRetypePasswordCalloutDevice",
    "labelRetypePasswordCalloutNetwork",
    "labelSMTPPassword",
    "labelSMTPUsername",
    "labelSensorHumDownThreshold",
    "labelSensorHumUpThreshold",
    "labelSensorTempDownThreshold",
    "labelSensorTempUpThreshold",
    "labelSerialPortDevice",
    "labelSystemShutdown",
    "labelSystemShutdownParallelGroup",
    "labelThresholdAutonomyParallelGroup",
};
// Each name above also has a row in kCaptionTexts, which supplies its wording, so renaming a label
// means changing both tables. The names are in byte order, capitals before small letters, which
// puts labelSMTPUsername before labelSensorHumDownThreshold.
const int kElidedCaptionCount = static_cast<int>(sizeof kElidedCaptions / sizeof kElidedCaptions[0]);

std::string VersionLine() {
  char line[kLanguageTextSize];
  LangFormat(line, sizeof line, kVersionLineText, kSuiteVersionNumber);
  return line;
}

// Both forms end in language text 0 and differ in the name before it; the escape in the second is
// a superscript three, two bytes long in UTF-8. snprintf cuts a longer title at 299 bytes and
// still terminates it.
std::string TitleLine(bool neutralBranding) {
  char line[300];
  if (neutralBranding)
    snprintf(line, sizeof line, "%s %s", "DRAVEL", LangText(0));
  else
    snprintf(line, sizeof line, "%s\u00b3 %s", "STORMWARDEN", LangText(0));
  return line;
}

// Collects text numbers without fetching a word. Duplicates stay in, so a caller that needs each
// number once has to remove repeats: 79 appears six times, once per event combo.
std::vector<int> FormTextNumbers() {
  // 0 is the text TitleLine reads; no table holds it, so it is entered by hand.
  std::vector<int> v = {0, kLicencePageTitle};
  for (const CaptionText& c : kCaptionTexts) {
    v.push_back(c.text);
    // -1 means no second text and is left out; the four scheduler radio buttons add 279 once and
    // 280 three times.
    if (c.secondText >= 0) v.push_back(c.secondText);
  }
  for (const ToolTipText& t : kToolTipTexts) v.push_back(t.text);
  // Literal entries are skipped, since their number is only -1. The combos add 190 numbers in all,
  // each of the two serial port combos giving just 550 for its last entry.
  for (const FixedCombo& c : Combos())
    for (const ComboEntry& e : c.entries)
      if (e.literal == nullptr) v.push_back(e.text);
  return v;
}
