// Every section and key of the INI file family, one row per key holding both
// its name and the field of the image it fills. The reader matches against these
// rows, the store writes through them and the configuration writer prints from
// them, so a name and its field always travel together.
#pragma once
#include <cstddef>
#include <cstdint>

struct IniStructure;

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
constexpr int kIniNameSize = 50;  // up to 49 characters

// First section index of each numbered family in dravel.ini.
enum DravelSection {
  kSecSystem = 0, kSecSerial = 1, kSecNetwork = 2, kSecEmailConfig = 3, kSecSMSConfig = 4,
  kSecModemConfig = 5, kSecEmail0 = 6, kSecSMS0 = 16, kSecSchedule0 = 26, kSecMess0 = 46,
  kSecUPS0 = 56, kSecMessConfig = 88
};
// Group files: [Common], [UPS], [Event_00] .. [Event_63].
enum GroupSection { kSecCommon = 0, kSecGroupUPS = 1, kSecEvent0 = 2 };

enum IniValueType : uint8_t { kIniText = 1, kIniNumber = 2 };

// One key: its name and where its value lives inside the record that its
// section selects.
struct IniKey {
  const char* name;
  uint32_t offset;
  uint8_t type;    // IniValueType
  uint16_t width;  // text width in bytes, or 1 / 2 for numbers
};

struct IniKeyList {
  const IniKey* keys;
  int count;
};

// Section name of a slot; "" for an empty slot or an index out of range.
const char* IniSectionName(int kind, int section);
// Number of sections in use, for writers and tests.
int IniSectionCount(int kind);
// The keys of a section, in the order the writer prints them; an empty list
// when the section does not exist.
IniKeyList IniSectionKeys(int kind, int section);
// Slot of the key named by the len bytes at name in a section; -1 when none.
int IniKeySlot(int kind, int section, const char* name, size_t len);
// The record of the image a section fills (group picks the group record for
// group files, 0..9); nullptr for a section without one (Schedule_16 .., UPS_16 ..).
unsigned char* IniSectionRecord(IniStructure& ini, int kind, int section, int group);
