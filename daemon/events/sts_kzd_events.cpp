#include "events/sts_kzd_events.h"

#include <cstdint>

#include "events/event_seams.h"
#include "events/job_state.h"
#include "events/job_timers.h"
#include "ini/device_type.h"
#include "logs/event_log.h"
#include "shm/device_lock.h"
#include "shm/shm.h"

namespace {

constexpr int kStatusBytes = 12;  // DeviceData bytes 416..427
constexpr int kStsPairs = 12;
constexpr int kKzdPairs = 14;
constexpr int kFirstSensorEvent = 22;  // jobs.ini numbering

// Pair p of an STS holds when any masked bit of the status bytes is set;
// pair 0 is the communication.
constexpr uint8_t kStsMasks[kStsPairs][kStatusBytes] = {
    {},
    {0, 0x08, 0, 0, 0, 0x0D, 0x0C, 0, 0, 0, 0, 0},  // source 1
    {0, 0x04, 0, 0, 0, 0, 0, 0x0D, 0x0C, 0, 0, 0},  // source 2
    {0, 0, 0, 0, 0, 0, 0x02, 0, 0x02, 0, 0, 0},
    {0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0x03, 0, 0x08, 0, 0, 0, 0, 0, 0x08, 0},
    {0, 0, 0, 0, 0x04, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0x02, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0x04, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0F, 0, 0},
    {0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// KZD pairs 1..4 by bits; 5..12 a module (status bytes 4..11) in fault "5";
// 13 any module shut down, "6".
constexpr uint8_t kKzdMasks[5][kStatusBytes] = {
    {},
    {0, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0x0C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0x0C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};
constexpr int kFirstModule = 4;
constexpr int kModules = 8;

// A copy of the evaluated device's record: the request step updates it meanwhile.
bool EvaluatedDevice(SMDevice* out) { return actual_ctrl_dev < kDeviceCount && CopyDeviceRecord(actual_ctrl_dev, out); }

bool CommunicationLost(const DeviceData& data) { return data.CommStatusCopy > 200; }

bool AnyMasked(const DeviceData& data, const uint8_t mask[kStatusBytes]) {
  for (int i = 0; i < kStatusBytes; ++i)
    if (data.StatusBytes[i] & mask[i]) return true;
  return false;
}

bool StsCondition(const DeviceData& data, int pair) {
  return pair == 0 ? CommunicationLost(data) : AnyMasked(data, kStsMasks[pair]);
}

bool KzdCondition(const DeviceData& data, int pair) {
  if (pair == 0) return CommunicationLost(data);
  if (pair < 5) return AnyMasked(data, kKzdMasks[pair]);
  if (pair < 5 + kModules) return data.StatusBytes[kFirstModule + pair - 5] == '5';
  for (int m = 0; m < kModules; ++m)
    if (data.StatusBytes[kFirstModule + m] == '6') return true;
  return false;
}

// The pairs from the status bytes, then the eight sensor events (only with
// sensor data), each with its job timers; then the sensor outputs.
void ProcessPaired(uint8_t type, int pairs, bool (*condition)(const DeviceData&, int)) {
  const int d = actual_ctrl_dev;
  SMDevice view;
  if (!EvaluatedDevice(&view) || view.DeviceType != type) return;
  const SMDevice* s = &view;
  const int count = EvaluatedEventCount(*s);
  for (int i = 0; i < count; ++i) {
    bool holds = false;
    if (i < 2 * pairs)
      holds = condition(s->Data, i / 2);
    else if (Seams.sensorEvent != nullptr)
      holds = Seams.sensorEvent(i - 2 * pairs + kFirstSensorEvent) != 0;
    ActivateEvent(DeviceJobState[d], i, holds, PartnerEvent(type, i));
    RunJobTimers(i);
  }
  if (Seams.sensorCommandSwitch != nullptr) Seams.sensorCommandSwitch();
}

}  // namespace

int Type30EventCondition(int e) {
  SMDevice s;
  if (e < 0 || e >= 2 * kStsPairs || !EvaluatedDevice(&s)) return 0;
  return StsCondition(s.Data, e / 2) ? 1 : 0;
}

int Type31EventCondition(int e) {
  SMDevice s;
  if (e < 0 || e >= 2 * kKzdPairs || !EvaluatedDevice(&s)) return 0;
  return KzdCondition(s.Data, e / 2) ? 1 : 0;
}

void ProcessType30Device() { ProcessPaired(kDevSts, kStsPairs, StsCondition); }
void ProcessType31Device() { ProcessPaired(kDevKzd, kKzdPairs, KzdCondition); }
