// The section and key names of every INI file kind. The reader matches against
// them and the configuration writer prints from them, so both always agree.
#pragma once

enum IniFileKind {
  kIniDravel = 0,   // dravel.ini
  kIniJobs = 1,     // jobs.ini
  kIniGroup = 2,    // group_00.ini .. group_09.ini
  kIniSensor = 3,   // sensor.ini
  kIniJobsSTS = 4,  // jobsSTS.ini
  kIniModular = 5,  // modular.ini
  kIniJobsJQW = 6,  // jobsJQW.ini
  kIniJobsKZD = 7,  // jobsKZD.ini
  kIniKindCount = 8
};

constexpr int kIniSectionSlots = 120;
constexpr int kIniKeyGroups = 16;
constexpr int kIniKeySlots = 38;
constexpr int kIniNameSize = 50;  // up to 49 characters

// First section index of each numbered family in dravel.ini.
enum DravelSection {
  kSecSystem = 0, kSecSerial = 1, kSecNetwork = 2, kSecEmailConfig = 3, kSecSMSConfig = 4,
  kSecModemConfig = 5, kSecEmail0 = 6, kSecSMS0 = 16, kSecSchedule0 = 26, kSecMess0 = 46,
  kSecUPS0 = 56, kSecMessConfig = 88
};
// Group files: [Common], [UPS], [Event_00] .. [Event_63].
enum GroupSection { kSecCommon = 0, kSecGroupUPS = 1, kSecEvent0 = 2 };

// Section name of a slot; "" for an empty slot or an index out of range.
const char* IniSectionName(int kind, int section);
// Key group that serves a section of a file kind; -1 when the section does not exist.
int IniKeyGroup(int kind, int section);
// Key name of a slot; "" for an empty slot or an index out of range.
const char* IniKeyName(int kind, int group, int slot);
// Number of sections / keys in use, for writers and tests.
int IniSectionCount(int kind);
int IniKeyCount(int kind, int group);
