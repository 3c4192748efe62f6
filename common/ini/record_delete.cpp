/*
 * Edits the configuration image in memory only, so a change reaches the disk with a later save.
 * The delete functions pass their array to one template, which takes the length from the array
 * type, checks the index and returns the result they hand on. Job records are never moved: their
 * slot is the event number, so they are reset in place.
 */
#include "ini/record_delete.h"

#include <cstring>

#include "ini/default_job.h"
#include "ini/ini_image.h"

namespace {

// Moves the records after slot i down one slot and clears the last one whole.
template <typename T, int N>
int RemoveSlot(T (&records)[N], int i) {
  if (i < 0 || i >= N) return 1;
  // The ranges overlap, hence memmove. With 64 events and i = 60, 64 - 1 - 60 = 3 records move
  // down and slot 63 is then cleared; for i = 63 nothing moves.
  if (i + 1 < N) memmove(&records[i], &records[i + 1], sizeof(T) * static_cast<size_t>(N - 1 - i));
  memset(&records[N - 1], 0, sizeof(T));
  return 0;
}

// The shutdown settings of a device that no JQW system switches off: the
// system's own shutdown rules no longer apply to it.
void ResetCabinetDevice(UpsConfig& ups) {
  ups.SystemShutdown = 0;
  ups.SystemShutDelayAllow = 0;
  ups.SystemShutLeadAllow = 0;
  ups.SystemShutdownDelay = 5;
  ups.SystemShutdownLead = 5;
  ups.UPSShutdown = 0;
  ups.UPSShutdownDelay = 5;
  ups.UPSReboot = 1;
}

}  // namespace

int DeleteModularSystem(IniStructure& ini, int s) {
  if (s < 0 || s >= kMaxModular) return 1;
  // Runs before the removal, which puts the next system's record into slot s. Entries count from
  // 1, so entry 1 is Ups[0] and 0 is skipped.
  for (uint16_t cabinet : ini.Modular[s].BPUIndex)
    if (cabinet >= 1 && cabinet <= kMaxDevices) ResetCabinetDevice(ini.Ups[cabinet - 1]);
  return RemoveSlot(ini.Modular, s);
}

int DeleteGroup(IniStructure& ini, int g) { return RemoveSlot(ini.Groups, g); }

int DeleteSensor(IniStructure& ini, int s) { return RemoveSlot(ini.Sensors, s); }

int DeleteGroupEvent(IniStructure& ini, int g, int e) {
  // RemoveSlot checks only e, so g must be checked before it selects the event array.
  if (g < 0 || g >= kMaxGroups) return 1;
  return RemoveSlot(ini.Groups[g].Events, e);
}

int DeleteSchedule(IniStructure& ini, int s) { return RemoveSlot(ini.Schedules, s); }

int DeleteEmailRecipient(IniStructure& ini, int r) { return RemoveSlot(ini.EmailRecipients, r); }

int DeleteSmsRecipient(IniStructure& ini, int r) { return RemoveSlot(ini.SmsRecipients, r); }

JobRecord* JobTableOfKind(IniStructure& ini, int kind, int* count) {
  struct Table {
    JobRecord* jobs;
    int count;
  };
  // Indexed by kind, so the row order must match the constants named beside the rows.
  const Table tables[] = {
      {ini.Jobs, kJobsUps},        // kDefaultJobsUps
      {ini.JobsSTS, kJobsSTS},     // kDefaultJobsSTS
      {ini.JobsKZD, kJobsKZD},     // kDefaultJobsKZD
      {ini.JobsJQW, kJobsJQW},     // kDefaultJobsJQW
  };
  bool known = kind >= 0 && kind < static_cast<int>(sizeof tables / sizeof tables[0]);
  if (count) *count = known ? tables[kind].count : 0;
  return known ? tables[kind].jobs : nullptr;
}

int SetDefaultJobs(IniStructure& ini, int kind, int first, int last) {
  int count = 0;
  JobRecord* jobs = JobTableOfKind(ini, kind, &count);
  if (jobs == nullptr) return 0;
  if (first < 0) first = 0;
  // After clipping, first may exceed last; the loop then does nothing and the result is 0.
  if (last >= count) last = count - 1;
  int reset = 0;
  for (int e = first; e <= last; ++e, ++reset) SetDefaultJob(&jobs[e], e, kind);
  return reset;
}
