// The group event editor: the events of one parallel group (up to 64, each
// with up to six conditions on its members and a job), how a condition is
// shown in a row and stored back, and the export and import of a group's
// events through the group-events file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "editor_text.h"

struct GroupConfig;
struct GroupEventRecord;
struct IniStructure;

constexpr int kConditionRows = 6;
constexpr int kMemberEventRows = 22;   // event combo rows 0-21: the members' device events
constexpr int kEventComboRows = 24;    // then 22 redundancy overloaded, 23 not overloaded

enum GroupEventText {
  kTextEventsFull = 302,
  kTextEventName = 305,
  kTextEventsFileFailed = 8,
  kTextNoFirstCondition = 538,  // an event without a first condition is not kept by the file
};

// The quantifier combo's rows.
enum Quantifier { kExactly = 0, kAtLeast = 1, kAllButOne = 2, kAllMembers = 3 };

// One condition row as the page shows it.
struct ConditionRow {
  int event = -1;       // event combo row, -1 = no condition
  int quantifier = -1;  // quantifier combo row, -1 = none chosen
  int count = 1;
  bool countShown = false;
};
// Condition k (0-5) of an event, decoded as the daemon reads the stored values.
ConditionRow LoadCondition(const GroupEventRecord& event, int k);
// Stores a row into condition k. A redundancy event carries level, the
// group's redundancy level; a member event without a chosen quantifier keeps
// the stored one.
void StoreCondition(GroupEventRecord& event, int k, const ConditionRow& row, uint8_t level);

// The names of group slot's members in entry order (empty when the group is
// unnamed or its first entry is empty); their number caps the counts.
std::vector<std::string> GroupMemberNames(const IniStructure& ini, int slot);
// The event slots in use (a name stored), in slot order.
std::vector<int> GroupEventSlots(const GroupConfig& group);
// The first event slot whose name equals text byte for byte, or -1.
int FindGroupEvent(const GroupConfig& group, const std::string& text);
// The first event slot without a name, or -1 when all 64 are in use.
int FirstFreeGroupEvent(const GroupConfig& group);

// The seven actions of the page, in the order of their switches.
enum GroupEventAction {
  kActLog,
  kActLocalMessage,
  kActNetMessage,
  kActShutdown,
  kActEmail,
  kActSms,
  kActExecute,
  kGroupEventActions
};
// Which actions have a delay and an interval edit.
bool ActionHasDelay(int action);
bool ActionHasInterval(int action);

// The action area of an event: each switch with its stored delay and interval
// as the edits show them, and the program path.
struct GroupEventView {
  std::string name;
  bool on[kGroupEventActions] = {};
  std::string delay[kGroupEventActions], interval[kGroupEventActions];
  std::string file;
};
GroupEventView GroupEventActions(const GroupEventRecord& event);

// What the page holds when the event is stored.
struct GroupEventEntries {
  std::string name;
  ConditionRow rows[kConditionRows];
  bool on[kGroupEventActions] = {};
  std::string delay[kGroupEventActions], interval[kGroupEventActions];
  std::string file;
};
// Stores event e of group slot: 0, or the text of the refusal (nothing stored).
int StoreGroupEvent(IniStructure& ini, int slot, int e, const GroupEventEntries& entries);

// The events of group slot written to / read from a group-events file; 0 or
// the text of the refusal (an import that is no set of group events, or a
// file that cannot be read or written, changes nothing).
// A failed export also names the file and why in *why (when given).
int ExportGroupEvents(const IniStructure& ini, int slot, const char* path, std::string* why = nullptr);
int ImportGroupEvents(IniStructure& ini, int slot, const char* path);
