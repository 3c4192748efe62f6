/*
 * Answers index lookups for the section and key names of each file kind from text tables built on
 * the first call. Sections that share a key list are mapped to one key group, so a caller turns a
 * section into a group with IniKeyGroup and then asks IniKeyName or IniKeyCount. Indexes follow
 * from the order of the AddSection and AddNumbered calls and of the names in the lists, and the
 * section order must agree with the enums of section indexes.
 */
#include "ini/ini_names.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// A name's position is its key slot, so a new key moves those behind it. The nullptr ends the list
// for SetKeys, which has no other way to know its length.
const char* const kSystemKeys[] = {
    "Name", "Location", "Contact", "Language", "EventLog", "DataLog", "DataLogRate",
    "DataLogMin", "DataLogMax", "IgnoreMouseMove", "EnabledGroups", "DeviceActions",
    "LostCommRaiseAlarm", "DisableShutdownForSingleUPS", "AutoClose", "DisableJobs",
    "IgnoreRemoteUPSCommands", "OEMMode", "DebugMode", "PasswordProtection", "ShutdownType",
    "HibernateSupport", "DebugLog", "DelayOfAlarm", "DelayApplication", "Nodemon", "Tooltip",
    nullptr};
const char* const kSerialKeys[] = {"Device", "Baudrate", "Bits", "Stop", "Parity", "CheckRate",
                                   nullptr};
const char* const kNetworkKeys[] = {"CheckRate", "Server", "Port", "SNMP", "HTTP", "HTTPPath",
                                    "RemoteIPAddress", "RemoteDevice", "RemoteConnection",
                                    "RemoteAutoStart", nullptr};
const char* const kEmailConfigKeys[] = {"Allowed", "Server", "Domain", "Port", "Name", "Address",
                                        "Timeout", "Subject", "AuthAllowed", "Login", "Password",
                                        "Crypto", nullptr};
const char* const kSmsConfigKeys[] = {"Allowed", "Port", "SMSCentre", "Type", nullptr};
const char* const kModemConfigKeys[] = {"Allowed", "Port", "Number1", "Number2", "Repeat",
                                        "Delay", "InitString", "DialString", "IncommingAllowed",
                                        nullptr};
const char* const kEmailKeys[] = {"Name", "EmailAddress", nullptr};
const char* const kSmsKeys[] = {"Name", "TelNumber", nullptr};
const char* const kScheduleKeys[] = {"Data", nullptr};
const char* const kMessKeys[] = {"Name", nullptr};
const char* const kUpsKeys[] = {
    "Name", "Type", "Serial", "Connection", "Port", "Address", "IPAddress", "Device", "Message",
    "MessageDelay", "MessageRate", "MessageType", "SystemShutdown", "SystemShutDelayAllow",
    "SystemShutLeadAllow", "SystemShutdownDelay", "SystemShutdownLead", "UPSShutdown",
    "UPSShutdownDelay", "UPSReboot", "Password", "HaveSensor", "RTGConnTime", "RTGTimeout",
    "SNMPGetComm", "SNMPSetComm", nullptr};
const char* const kMessConfigKeys[] = {"Type", nullptr};
// Used for the four job files and, behind the types and priorities, for group events.
const char* const kJobKeys[] = {
    "Log", "LogDelay", "Execute", "ExecuteDelay", "ExecuteInterval", "File", "LocalMessage",
    "LocalMessageDelay", "LocalMessageInterval", "NetMessage", "NetMessageDelay",
    "NetMessageInterval", "Shutdown", "ShutdownDelay", "Email", "EmailDelay", "SMS", "SMSDelay",
    "Call", "CallDelay", "Fax", "FaxDelay", "Voice", "VoiceDelay", "Message", "FileParameter",
    nullptr};
const char* const kCommonKeys[] = {"Name", "AllowedBatteryShutdown", "AllowedSystemShutdown",
                                   "AllowedUPSShutdown", "AllowedUPSReboot",
                                   "BatteryRuntimeShutdown", "SystemShutdownDelay",
                                   "UPSShutdownDelay", "RedundancyLevel", nullptr};
const char* const kSensorKeys[] = {"Name", "SensorType", "IndexUPS", "IndexSensor", "HumThrUp",
                                   "HumThrDown", "TempThrUp", "TempThrDown", "DgInputNormalOpen",
                                   "DgOutputEnableUps", "DgOutputUps", "DgOutputEnableSensor",
                                   "DgOutputSensor", nullptr};
const char* const kModularKeys[] = {"Name", "BPUIndex1", "BPUIndex2", "BPUIndex3", "BPUIndex4",
                                    nullptr};

struct NameTables {
  char sections[kIniKindCount][kIniSectionSlots][kIniNameSize];
  // Indexed by kind, key group and slot; a group is shared by sections with the same keys.
  char keys[kIniKindCount][kIniKeyGroups][kIniKeySlots][kIniNameSize];
  int sectionCount[kIniKindCount];
  int keyCount[kIniKindCount][kIniKeyGroups];
};

void AddSection(NameTables& t, int kind, const char* name) {
  int& n = t.sectionCount[kind];
  // A section beyond the table is dropped without notice; the count stays at the limit.
  if (n >= kIniSectionSlots) return;
  snprintf(t.sections[kind][n], kIniNameSize, "%s", name);
  ++n;
}

void AddNumbered(NameTables& t, int kind, const char* prefix, int count) {
  char name[kIniNameSize];
  for (int i = 0; i < count; ++i) {
    snprintf(name, sizeof name, "%s_%02d", prefix, i);
    AddSection(t, kind, name);
  }
}

void SetKeys(NameTables& t, int kind, int group, const char* const* names) {
  int n = 0;
  // names[n] is read before the limit is tested, so a list of kIniKeySlots names still needs its
  // terminator. The texts are copied, so names may be a local array.
  for (; names[n] != nullptr && n < kIniKeySlots; ++n)
    snprintf(t.keys[kind][group][n], kIniNameSize, "%s", names[n]);
  t.keyCount[kind][group] = n;
}

// The static pointer makes the lambda run once, even with several threads at the first call;
// afterwards the tables are only read.
const NameTables& Tables() {
  static const NameTables* tables = [] {
    static NameTables t;
    memset(&t, 0, sizeof t);
    // dravel.ini: the order fixes the section indexes.
    for (const char* s : {"System", "Serial", "Network", "EmailConfig", "SMSConfig", "ModemConfig"})
      AddSection(t, kIniDravel, s);
    // With six single sections first, Email takes 6 to 15, SMS 16 to 25, Schedule 26 to 45, Mess
    // 46 to 55 and UPS 56 to 87, which leaves 88 for MessConfig, as in DravelSection.
    AddNumbered(t, kIniDravel, "Email", 10);
    AddNumbered(t, kIniDravel, "SMS", 10);
    AddNumbered(t, kIniDravel, "Schedule", 20);
    AddNumbered(t, kIniDravel, "Mess", 10);
    AddNumbered(t, kIniDravel, "UPS", 32);
    AddSection(t, kIniDravel, "MessConfig");
    // The position here is the group number that IniKeyGroup returns: 0 to 5 for the single
    // sections, 6 for Email, up to 11 for MessConfig.
    const char* const* dravelGroups[] = {kSystemKeys, kSerialKeys,   kNetworkKeys, kEmailConfigKeys,
                                         kSmsConfigKeys, kModemConfigKeys, kEmailKeys, kSmsKeys,
                                         kScheduleKeys, kMessKeys, kUpsKeys, kMessConfigKeys};
    for (int g = 0; g < 12; ++g) SetKeys(t, kIniDravel, g, dravelGroups[g]);

    AddSection(t, kIniGroup, "Common");
    AddSection(t, kIniGroup, "UPS");
    AddNumbered(t, kIniGroup, "Event", 64);
    SetKeys(t, kIniGroup, 0, kCommonKeys);
    {
      // Group events: the six types and priorities, then the job keys.
      char names[kIniKeySlots][kIniNameSize];
      const char* ptrs[kIniKeySlots + 1];
      int n = 0;
      for (int i = 1; i <= 6; ++i) snprintf(names[n++], kIniNameSize, "Type%d", i);
      for (int i = 1; i <= 6; ++i) snprintf(names[n++], kIniNameSize, "Priority%d", i);
      // The job keys follow six types and six priorities, so Log gets slot 6 + 6 = 12.
      for (int i = 0; kJobKeys[i] != nullptr && n < kIniKeySlots; ++i)
        snprintf(names[n++], kIniNameSize, "%s", kJobKeys[i]);
      for (int i = 0; i < n; ++i) ptrs[i] = names[i];
      ptrs[n] = nullptr;
      SetKeys(t, kIniGroup, 2, ptrs);
      char members[8][kIniNameSize];
      const char* memberPtrs[9];
      for (int i = 0; i < 8; ++i) {
        snprintf(members[i], kIniNameSize, "UPS_%02d", i);
        memberPtrs[i] = members[i];
      }
      memberPtrs[8] = nullptr;
      // Group 1 is the [UPS] section of a group file: one key per member, UPS_00 to UPS_07.
      SetKeys(t, kIniGroup, 1, memberPtrs);
    }

    AddNumbered(t, kIniJobs, "Job", 30);
    AddNumbered(t, kIniJobsSTS, "Job", 32);
    AddNumbered(t, kIniJobsJQW, "Job", 12);
    AddNumbered(t, kIniJobsKZD, "Job", 36);
    for (int k : {kIniJobs, kIniJobsSTS, kIniJobsJQW, kIniJobsKZD}) SetKeys(t, k, 0, kJobKeys);
    AddNumbered(t, kIniSensor, "Sensor", 32);
    SetKeys(t, kIniSensor, 0, kSensorKeys);
    AddNumbered(t, kIniModular, "Mod", 10);
    SetKeys(t, kIniModular, 0, kModularKeys);
    return &t;
  }();
  return *tables;
}

bool KindOk(int kind) { return kind >= 0 && kind < kIniKindCount; }

}  // namespace

const char* IniSectionName(int kind, int section) {
  if (!KindOk(kind) || section < 0 || section >= kIniSectionSlots) return "";
  return Tables().sections[kind][section];
}

int IniSectionCount(int kind) { return KindOk(kind) ? Tables().sectionCount[kind] : 0; }

int IniKeyGroup(int kind, int section) {
  if (!KindOk(kind) || section < 0 || section >= IniSectionCount(kind)) return -1;
  if (kind == kIniDravel) {
    // The first six sections are their own groups, so the index is the answer.
    if (section <= kSecModemConfig) return section;
    // Each bound is the first index of the next family. Section 60 is UPS_04: it is not below
    // kSecUPS0 (56) but below kSecMessConfig (88), so its group is 10.
    if (section < kSecSMS0) return 6;
    if (section < kSecSchedule0) return 7;
    if (section < kSecMess0) return 8;
    if (section < kSecUPS0) return 9;
    if (section < kSecMessConfig) return 10;
    return 11;
  }
  // [Common] is group 0 and [UPS] group 1; all 64 events share group 2.
  if (kind == kIniGroup) return section < kSecEvent0 ? section : 2;
  return 0;
}

const char* IniKeyName(int kind, int group, int slot) {
  if (!KindOk(kind) || group < 0 || group >= kIniKeyGroups || slot < 0 || slot >= kIniKeySlots)
    return "";
  // A slot past the end of a list holds an empty string, so a scan may stop there or at
  // IniKeyCount.
  return Tables().keys[kind][group][slot];
}

// Group -1, which IniKeyGroup gives for a section that does not exist, counts as no keys.
int IniKeyCount(int kind, int group) {
  if (!KindOk(kind) || group < 0 || group >= kIniKeyGroups) return 0;
  return Tables().keyCount[kind][group];
}
