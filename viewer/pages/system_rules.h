// The system page's rules: the environment sensors of the device on screen
// and the parallel group it belongs to (unit states, the group's autonomy by
// rank, the mean load). Every slot, sensor and member index that comes from
// device data or the configuration is checked before it is used.
#pragma once

#include <QColor>

#include <array>
#include <cstdint>

struct SensorRecord;
struct SensorConfig;
struct GroupConfig;
struct SMDevice;

constexpr int kSensorsPerDevice = 6;
constexpr uint8_t kNoSensor = 0xFF;

// The temperature in degrees; false when the sensor sends none (0xFFFF).
bool SensorTemperature(const SensorRecord &s, double *degrees);

// For sensors 1-6 of device slot `slot`: the index of the configuration
// record that names it (a later record wins), -1 when none does. Records
// naming a sensor outside 1-6 are ignored.
std::array<int, kSensorsPerDevice> SensorNameRecords(const SensorConfig *records, int count, int slot);

// The language text of a sensor kind (0, 1, 2), 0 for any other kind.
int SensorKindText(uint8_t kind);

// The state picture code of a group unit from its status word.
unsigned UnitStateCode(uint16_t statusWord, int topology);

// The slot of a member entry (slot + 1), -1 when it names none.
int MemberSlot(uint16_t member);

// The group's autonomy and charge: those of the unit at rank
// RedundancyLevel when the counted units are ordered by autonomy (0xFFFF
// when there are not enough of them).
void ParallelUnitByRank(const GroupConfig &group, const SMDevice *segment, int segmentCount, uint16_t *autonomy,
                        uint16_t *charge);

// The mean load per phase of the units up to the first empty member entry;
// false when there is nothing to divide by (no unit, or the redundancy
// switch on with no more units than RedundancyLevel).
bool ParallelMeanLoad(const GroupConfig &group, const SMDevice *segment, int segmentCount, bool redundancyOn,
                      std::array<uint32_t, 3> *loads);

QColor ParallelAutonomyColour(uint16_t minutes);
QColor ParallelChargeColour(uint16_t charge);
