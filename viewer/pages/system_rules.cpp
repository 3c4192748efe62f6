/*
 * Turns raw sensor records, status words and group configuration into the values and colours the
 * system page shows. These are plain functions that keep no state between calls, so each result
 * follows from the arguments alone. Both group calculations map member entries through MemberSlot
 * and then check the slot against the segment's length before reading a unit.
 */
#include "system_rules.h"

#include "status_colours.h"

#include "ini/ini_image.h"
#include "shm/shm_layout.h"

using namespace status_colour;

bool SensorTemperature(const SensorRecord &s, double *degrees) {
  // High byte first: 0x00FA is 250, so 25.0 degrees, and 0xFF9C is -100, so -10.0. The 0xFFFF test
  // must precede the signed cast, which would turn that mark into -0.1.
  const uint16_t raw = static_cast<uint16_t>((s.TempBE[0] << 8) | s.TempBE[1]);
  if (raw == 0xFFFF) return false;
  *degrees = static_cast<int16_t>(raw) / 10.0;
  return true;
}

std::array<int, kSensorsPerDevice> SensorNameRecords(const SensorConfig *records, int count, int slot) {
  std::array<int, kSensorsPerDevice> out;
  out.fill(-1);
  for (int r = 0; records != nullptr && r < count; ++r) {
    const SensorConfig &c = records[r];
    if (c.Name[0] == '\0' || c.IndexUPS != slot) continue;
    if (c.IndexSensor < 1 || c.IndexSensor > kSensorsPerDevice) continue;
    out[c.IndexSensor - 1] = r;
  }
  return out;
}

int SensorKindText(uint8_t kind) {
  static const int kTexts[] = {620, 621, 622};
  return kind < 3 ? kTexts[kind] : 0;
}

unsigned UnitStateCode(uint16_t sw, int topology) {
  struct Rule {
    uint16_t any;
    unsigned code;
  };
  // The first matching row wins, so the order is the priority: 0x0006 has bits 1 and 2 set and
  // gives 6, not 1.
  static const Rule kRules[] = {
      {1u << 15, 3}, {(1u << 0) | (1u << 4) | (1u << 6) | (1u << 7) | (1u << 8) | (1u << 9), 2},
      {1u << 2, 6},  {1u << 1, 1},
      {1u << 3, 5},
  };
  for (const Rule &r : kRules)
    if (sw & r.any) return r.code;
  if (topology != 0 && (sw & (1u << 12)) && !(sw & (1u << 5))) return 5;
  if (sw & (1u << 5)) return 4;
  return 0;
}

int MemberSlot(uint16_t member) { return member >= 1 && member <= 16 ? member - 1 : -1; }

void ParallelUnitByRank(const GroupConfig &group, const SMDevice *segment, int segmentCount, uint16_t *autonomy,
                        uint16_t *charge) {
  constexpr int kPlaces = kGroupMembers;
  uint16_t minutes[kPlaces], charges[kPlaces];
  int placed = 0;
  for (uint16_t member : group.Members) {
    const int slot = MemberSlot(member);
    if (slot < 0 || slot >= segmentCount || segment == nullptr) continue;
    const SMDevice &u = segment[slot];
    if (u.Name[0] == '\0' || u.BatteryMinutes == 0xFFFF || u.BatteryPercent == 0xFFFF) continue;
    // After every unit of equal or shorter autonomy: equal ones keep their order.
    int at = 0;
    while (at < placed && minutes[at] <= u.BatteryMinutes) ++at;
    // Shifts from the end down so that no entry is overwritten before it is copied; both arrays
    // move together to keep each charge with its autonomy.
    for (int k = placed; k > at; --k) {
      minutes[k] = minutes[k - 1];
      charges[k] = charges[k - 1];
    }
    minutes[at] = u.BatteryMinutes;
    charges[at] = u.BatteryPercent;
    ++placed;
  }
  const int rank = group.RedundancyLevel;
  if (rank < placed && rank < kPlaces) {
    *autonomy = minutes[rank];
    *charge = charges[rank];
  } else {
    *autonomy = *charge = 0xFFFF;
  }
}

bool ParallelMeanLoad(const GroupConfig &group, const SMDevice *segment, int segmentCount, bool redundancyOn,
                      std::array<uint32_t, 3> *loads) {
  std::array<uint32_t, 3> sum{};
  int n = 0;
  for (uint16_t member : group.Members) {
    // An empty entry ends the count here, while ParallelUnitByRank skips it and goes on.
    if (member == 0) break;
    ++n;
    const int slot = MemberSlot(member);
    if (slot < 0 || slot >= segmentCount || segment == nullptr) continue;  // counted, but no load to add
    for (int p = 0; p < 3; ++p) sum[p] += segment[slot].Data.Load[p];
  }
  // Loads 30, 50 and 70 with level 1 give 150 / 2 = 75 with the switch on, 150 / 3 = 50 with it
  // off.
  const int divisor = redundancyOn ? n - group.RedundancyLevel : n;
  if (divisor <= 0) return false;
  for (int p = 0; p < 3; ++p) (*loads)[p] = sum[p] / static_cast<uint32_t>(divisor);
  return true;
}

QColor ParallelAutonomyColour(uint16_t minutes) { return minutes <= 5 ? kRed : kLightBlue; }

QColor ParallelChargeColour(uint16_t charge) {
  // The limits belong to the lower class: 70 is orange and 50 is red.
  if (charge > 70) return kLightBlue;
  return charge > 50 ? kOrange : kRed;
}
