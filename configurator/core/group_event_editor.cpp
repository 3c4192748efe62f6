/*
 * Translates a group's event records between their stored numbers and the rows and fields of the
 * page. LoadCondition and StoreCondition are counterparts for the conditions, GroupEventActions
 * and StoreGroupEvent for the job's actions, both driven by the table kActions. An event slot is
 * in use when its job message is not empty, and the listing, search and free-slot functions all go
 * by that. Export and import pass the group's whole event array to the events file functions and
 * turn their error codes into text numbers.
 */
#include "group_event_editor.h"

#include "atomic_file.h"
#include "group_editor.h"
#include "ini/group_events_file.h"
#include "ini/ini_image.h"
#include "jobs_page.h"

namespace {

constexpr int kTextNoValidEvents = 530;

// Where an action keeps its switch, delay and interval in the job.
struct ActionFields {
  uint16_t JobRecord::*flag;
  uint16_t JobRecord::*delay;     // nullptr: no delay edit
  uint16_t JobRecord::*interval;  // nullptr: no interval edit
};
// A row's position is the action number that indexes the on, delay and interval arrays of the
// page, so reordering rows would attach a switch to another action's fields.
const ActionFields kActions[kGroupEventActions] = {
    {&JobRecord::Log, &JobRecord::LogDelay, nullptr},
    {&JobRecord::LocalMessage, &JobRecord::LocalMessageDelay, &JobRecord::LocalMessageInterval},
    {&JobRecord::NetMessage, &JobRecord::NetMessageDelay, &JobRecord::NetMessageInterval},
    {&JobRecord::Shutdown, nullptr, nullptr},
    {&JobRecord::Email, &JobRecord::EmailDelay, nullptr},
    {&JobRecord::SMS, &JobRecord::SMSDelay, nullptr},
    {&JobRecord::Execute, &JobRecord::ExecuteDelay, &JobRecord::ExecuteInterval},
};

bool GroupSlot(int slot) { return slot >= 0 && slot < kMaxGroups; }

}  // namespace

// An out-of-range k or an unusable type returns the row with its default values.
ConditionRow LoadCondition(const GroupEventRecord& event, int k) {
  ConditionRow row;
  if (k < 0 || k >= kConditionRows) return row;
  const uint16_t type = event.Type[k];
  const uint16_t q = event.Priority[k];
  // A type no combo row names never holds for the daemon: no row shows it.
  if (type == 0 || type > kLastEventType) return row;
  row.event = type - 1;
  // For these types StoreCondition puts the redundancy level into Priority, so the number must not
  // be decoded as a quantifier.
  if (type > kLastDeviceEventType) {
    row.quantifier = kAllMembers;
    return row;
  }
  // The daemon's reading: below 100 exactly, 100 to 253 at least q - 100.
  if (q == kQuantityAll) {
    // The two special quantities are tested before the at-least branch, which has no upper bound
    // of its own. Examples: 3 reads as exactly 3, and 102 as at least 2.
    row.quantifier = kAllMembers;
  } else if (q == kQuantityAllButOne) {
    row.quantifier = kAllButOne;
  } else if (q >= kQuantityAtLeast) {
    row.quantifier = kAtLeast;
    row.count = q - kQuantityAtLeast;
    row.countShown = true;
  } else {
    row.quantifier = kExactly;
    row.count = q;
    row.countShown = true;
  }
  return row;
}

void StoreCondition(GroupEventRecord& event, int k, const ConditionRow& row, uint8_t level) {
  if (k < 0 || k >= kConditionRows) return;
  // A row without a valid event clears the condition, so type 0 is what LoadCondition later takes
  // as empty.
  if (row.event < 0 || row.event >= kEventComboRows) {
    event.Type[k] = 0;
    event.Priority[k] = 0;
    return;
  }
  event.Type[k] = static_cast<uint16_t>(row.event + 1);
  // Events past the member rows concern the group as a whole: whatever quantifier the row carries
  // is ignored and the level is stored in its place.
  if (row.event >= kMemberEventRows) {
    event.Priority[k] = level;
    return;
  }
  // Quantifier and count share one number, so the count is limited first: an exact count of 102
  // would be read back as at least 2.
  int count = row.count < 0 ? 0 : row.count > kMaxCount ? kMaxCount : row.count;
  switch (row.quantifier) {
    case kExactly: event.Priority[k] = static_cast<uint16_t>(count); break;
    case kAtLeast: event.Priority[k] = static_cast<uint16_t>(kQuantityAtLeast + count); break;
    case kAllButOne: event.Priority[k] = kQuantityAllButOne; break;
    case kAllMembers: event.Priority[k] = kQuantityAll; break;
    default: break;  // no quantifier chosen: the stored one stays
  }
}

// The first line of the tree is the group's name and is skipped. The empty check must come first,
// since begin() + 1 is invalid on an empty vector.
std::vector<std::string> GroupMemberNames(const IniStructure& ini, int slot) {
  std::vector<std::string> tree = GroupTree(ini, slot);
  if (tree.empty()) return {};
  return std::vector<std::string>(tree.begin() + 1, tree.end());
}

// Returns slot numbers, not records, because used slots may have gaps: messages in slots 0 and 3
// give 0, 3.
std::vector<int> GroupEventSlots(const GroupConfig& group) {
  std::vector<int> out;
  for (int e = 0; e < kGroupEvents; ++e)
    if (group.Events[e].Job.Message[0] != '\0') out.push_back(e);
  return out;
}

// If two events carry the same text, the lower slot is found.
int FindGroupEvent(const GroupConfig& group, const std::string& text) {
  for (int e = 0; e < kGroupEvents; ++e) {
    const JobRecord& job = group.Events[e].Job;
    if (job.Message[0] != '\0' && StoredName(job.Message, sizeof job.Message) == text) return e;
  }
  return -1;
}

int FirstFreeGroupEvent(const GroupConfig& group) {
  for (int e = 0; e < kGroupEvents; ++e)
    if (group.Events[e].Job.Message[0] == '\0') return e;
  return -1;
}

// The range test comes first so that a number outside the table answers false instead of reading
// past its end.
bool ActionHasDelay(int action) {
  return action >= 0 && action < kGroupEventActions && kActions[action].delay != nullptr;
}
bool ActionHasInterval(int action) {
  return action >= 0 && action < kGroupEventActions && kActions[action].interval != nullptr;
}

GroupEventView GroupEventActions(const GroupEventRecord& event) {
  GroupEventView v;
  const JobRecord& job = event.Job;
  v.name = StoredName(job.Message, sizeof job.Message);
  // Numbers are filled in for switched-off actions too, since the job keeps them.
  for (int a = 0; a < kGroupEventActions; ++a) {
    v.on[a] = job.*kActions[a].flag != 0;
    if (kActions[a].delay) v.delay[a] = std::to_string(job.*kActions[a].delay);
    if (kActions[a].interval) v.interval[a] = std::to_string(job.*kActions[a].interval);
  }
  v.file = StoredName(job.File, sizeof job.File);
  return v;
}

int StoreGroupEvent(IniStructure& ini, int slot, int e, const GroupEventEntries& entries) {
  if (!GroupSlot(slot) || e < 0 || e >= kGroupEvents) return kTextEventsFull;
  const std::string name = CleanTypedName(entries.name);
  // An empty message would mark the slot as free, so the event needs a name.
  if (name.empty()) return kTextEventName;
  // The program name is checked for quotes even when the execute action is off.
  const std::string file = CleanTypedName(entries.file);
  if (name.find('"') != std::string::npos || file.find('"') != std::string::npos) return kTextNoQuotes;
  // The group file keeps an event by its first condition: without one it
  // would be gone after the save.
  if (entries.rows[0].event < 0 || entries.rows[0].event >= kEventComboRows) return kTextNoFirstCondition;
  // Every number is read before anything is stored. An action switched off
  // shows its fields emptied by the page: they are no entry, and the action
  // keeps its stored numbers (and program) for when it is switched on again.
  unsigned short delay[kGroupEventActions] = {}, interval[kGroupEventActions] = {};
  // Numbers go into local arrays first; a refusal at the last action therefore leaves the stored
  // event untouched. StoreJobNumber's nonzero result is passed on as the refusal text.
  for (int a = 0; a < kGroupEventActions; ++a) {
    if (!entries.on[a]) continue;
    if (kActions[a].delay) {
      if (int refusal = StoreJobNumber(&delay[a], CleanTypedName(entries.delay[a]))) return refusal;
    }
    if (kActions[a].interval) {
      if (int refusal = StoreJobNumber(&interval[a], CleanTypedName(entries.interval[a]))) return refusal;
    }
  }
  GroupConfig& g = ini.Groups[slot];
  GroupEventRecord& event = g.Events[e];
  StoreName(event.Job.Message, sizeof event.Job.Message, name);
  // Conditions take the level stored in the group at this moment, so a level not yet saved by
  // SaveGroup has no effect here.
  for (int k = 0; k < kConditionRows; ++k) StoreCondition(event, k, entries.rows[k], g.RedundancyLevel);
  for (int a = 0; a < kGroupEventActions; ++a) {
    // The switch is written for every action, but the numbers just for those switched on; the
    // local arrays hold zeros for the others.
    event.Job.*kActions[a].flag = entries.on[a] ? 1 : 0;
    if (!entries.on[a]) continue;
    if (kActions[a].delay) event.Job.*kActions[a].delay = delay[a];
    if (kActions[a].interval) event.Job.*kActions[a].interval = interval[a];
  }
  if (entries.on[kActExecute]) StoreName(event.Job.File, sizeof event.Job.File, file);
  return 0;
}

int ExportGroupEvents(const IniStructure& ini, int slot, const char* path, std::string* why) {
  if (!GroupSlot(slot)) return kTextEventsFileFailed;
  const int err = WriteGroupEventsFile(path, ini.Groups[slot].Events);
  if (err == 0) return 0;
  // The explanation is optional and is filled for a failed write, not for a bad slot, which
  // returns earlier.
  if (why != nullptr) {
    char text[kAtomicPathSize + 128];
    DescribeWriteFailure(text, sizeof text, path, err);
    *why = text;
  }
  return kTextEventsFileFailed;
}

int ImportGroupEvents(IniStructure& ini, int slot, const char* path) {
  if (!GroupSlot(slot)) return kTextEventsFileFailed;
  const int err = ImportGroupEventsFile(path, ini.Groups[slot].Events);
  // Invalid content gets its own text; any other nonzero code is reported as a general file
  // failure.
  if (err == kGroupEventsInvalid) return kTextNoValidEvents;
  return err == 0 ? 0 : kTextEventsFileFailed;
}
