/*
 * Boils the device records of a group's members down to two answers: the battery minutes at the
 * configured redundancy position, and whether a phase overloads what is left after losing units.
 * Both functions walk the member slots, skip a slot without a device or a readable record, and
 * calculate on a private copy. The overload check also stores a derived nominal power back into
 * the shared record, under DeviceRecordsHold.
 */
#include "events/redundancy.h"

#include "bounded_text.h"
#include "events/group_members.h"
#include "events/job_state.h"
#include "ini/device_type.h"
#include "ini/ini_image.h"
#include "shm/device_lock.h"
#include "shm/shm.h"
#include "trace.h"

namespace {

constexpr int kPhases = 3;
constexpr int kMaxRedundancyLevel = 7;

bool OnBattery(const SMDevice& s) { return (s.StatusWord & 0x0004) != 0; }

// A PLOXA UPS that did not report its nominal power: derive it from its power
// code, as the viewer shows it.
void FillPloxaNominal(DeviceData& data) {
  if (data.NominalPower != 0) return;
  const unsigned code = data.NominalCode;
  // Both ranges count in tenths: code 200 gives 20, and code 4200 gives (4200 - 3000) / 10 = 120.
  data.NominalPower = static_cast<uint16_t>(code >= 3000 ? (code - 3000) / 10 : code / 10);
}

}  // namespace

uint16_t GroupRuntimeOrder(int g) {
  if (g < 0 || g >= kMaxGroups) return 0xFFFF;
  uint16_t sorted[kGroupMembers];
  int count = 0;
  for (int m = 0; m < kGroupMembers; ++m) {
    const int d = GroupMemberDevice(g, m);
    SMDevice s;
    if (d < 0 || !CopyDeviceRecord(d, &s) || !OnBattery(s)) continue;
    const uint16_t minutes = s.BatteryMinutes;
    if (minutes == 0xFFFF) continue;
    // Insertion sort: stepping past equal values as well puts a later member behind an earlier one
    // with the same time.
    int at = 0;
    while (at < count && sorted[at] <= minutes) ++at;
    for (int i = count; i > at; --i) sorted[i] = sorted[i - 1];
    sorted[at] = minutes;
    ++count;
  }
  const int level = INI.Groups[g].RedundancyLevel;
  // Level 0 is the shortest time. Times of 20, 5 and 12 sort to 5, 12, 20, so level 1 returns 12
  // and level 3 returns 0xFFFF.
  if (level > kMaxRedundancyLevel || level >= count) return 0xFFFF;
  return sorted[level];
}

int CalculateRedundancyOverload(int g, int e, int slot) {
  if (g < 0 || g >= kMaxGroups || e < 0 || e >= kGroupEvents || slot < 0 || slot >= 6) return 0;
  const bool trace = TraceLevel > 5;
  if (trace) DebugPrintf("\n\rCalculate RedundancyOverload (Group:%d,Event:%d,Type:%d) : ", g, e, slot);
  uint64_t nominalSum = 0, largest = 0;
  uint64_t phaseSum[kPhases] = {0, 0, 0};
  for (int m = 0; m < kGroupMembers; ++m) {
    const int d = GroupMemberDevice(g, m);
    // A copy: the request step updates the record meanwhile.
    SMDevice s;
    if (d < 0 || !CopyDeviceRecord(d, &s)) continue;
    if (trace) {
      char name[sizeof s.Name + 1];
      FIELD_TO_STRING(s.Name, name);
      DebugPrintf("\n\r  RO UPS:[%i] %s ", d, name);
    }
    // One member that cannot be judged ends the whole calculation, because a sum without it would
    // be misleading.
    if (s.DeviceType != kDevPloxa && s.DeviceType != kDevVarko) {
      if (trace) DebugMessage("\n\r  RO incompatible UPS type! ");
      return 0;
    }
    if (s.DeviceType == kDevPloxa && s.Data.NominalPower == 0) {
      FillPloxaNominal(s.Data);
      DeviceRecordsHold hold;  // kept in the device data as well
      SM_DEV[d]->Data.NominalPower = s.Data.NominalPower;
    }
    // One phase's share of the nominal power: 60 gives 60 * 1000 / 3 = 20000. Only a NominalPower
    // of 0 makes this 0.
    const uint64_t p = static_cast<uint64_t>(s.Data.NominalPower) * 1000u / 3u;
    if (p == 0) {
      if (trace) DebugMessage("\n\r  RO Bad data - Nominal is zero !");
      return 0;
    }
    if (trace)
      DebugPrintf("\n\r  RO Nominal (for 1 phase): %lu [%d] - model:[%d]", static_cast<unsigned long>(p),
                  s.Data.NominalPower, s.Data.NominalCode);
    nominalSum += p;
    if (p > largest) largest = p;
    uint64_t va[kPhases];
    for (int ph = 0; ph < kPhases; ++ph) {
      // Load is a percentage of that share: 45 % of 20000 adds 9000 to the phase.
      va[ph] = static_cast<uint64_t>(s.Data.Load[ph]) * p / 100u;
      phaseSum[ph] += va[ph];
    }
    if (trace)
      DebugPrintf("\n\r  RO Loads: %lu,%lu,%lu [%%]   %lu,%lu,%lu [VA]    Sum: %lu,%lu,%lu ",
                  static_cast<unsigned long>(s.Data.Load[0]), static_cast<unsigned long>(s.Data.Load[1]),
                  static_cast<unsigned long>(s.Data.Load[2]), static_cast<unsigned long>(va[0]),
                  static_cast<unsigned long>(va[1]), static_cast<unsigned long>(va[2]),
                  static_cast<unsigned long>(phaseSum[0]), static_cast<unsigned long>(phaseSum[1]),
                  static_cast<unsigned long>(phaseSum[2]));
  }
  const uint16_t level = INI.Groups[g].Events[e].Priority[slot];
  // Losing as many units as the group has, or more, leaves nothing to carry
  // the load: the remaining power is 0, never a wrapped-around huge value.
  const uint64_t lost = static_cast<uint64_t>(level) * largest;
  // Each lost unit counts with the size of the largest. Members of 20000 and 10000 at level 1
  // leave 10000, so the capacity is 9000.
  const uint64_t remaining = lost >= nominalSum ? 0 : nominalSum - lost;
  const uint64_t capacity = remaining * 9u / 10u;
  int result = 0;
  // The comparison is strict and one phase is enough: at a capacity of 9000, a sum of 9000 passes
  // and 9001 reports overload. A group without readable members has sums and capacity of 0 and
  // gives 0.
  for (uint64_t sum : phaseSum)
    if (sum > capacity) result = 1;
  if (trace)
    DebugPrintf("\n\r  RO Status:%d  level:%d  PoutsumNom:%lu  PoutmaxNom:%lu  load:%lu  ", result, level,
                static_cast<unsigned long>(nominalSum), static_cast<unsigned long>(largest),
                static_cast<unsigned long>(capacity));
  return result;
}
