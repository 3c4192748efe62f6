/*
 * Turns the sensor readings of device actual_ctrl_dev into event results through small state
 * machines, one each for temperature, humidity and input per sensor. SensorEvents evaluates one
 * event per call: it copies the device record, finds the reading of each configured sensor and
 * hands it to the evaluator for that event. The states outlive the call: an alarm event sets one,
 * and only the matching return event, or a full reset, takes it back to 0. The set of sensors in
 * alarm is rebuilt on every call, while the alarm flag stays set until it is cleared.
 */
#include "events/sensor_events.h"

#include <cstdint>

#include "events/job_state.h"
#include "ini/ini_image.h"
#include "logs/event_log.h"
#include "shm/device_lock.h"
#include "shm/shm.h"
#include "trace.h"

namespace {

constexpr int kSensorRecords = 6;
constexpr uint8_t kTypeTempHum = 1;
constexpr int kTempHysteresis = 10;  // tenths of a degree
constexpr int kHumHysteresis = 3;    // percent

// What each sensor is in alarm for; 0 none, else the event that raised it.
struct SensorState {
  // A single value for high and low, so a sensor is never in both alarms and must return from one
  // before it can enter the other.
  uint8_t temperature;  // 0, 22 or 23
  uint8_t humidity;     // 0, 25 or 26
  uint8_t input;        // 0 or 28
};

// Indexed by sensor number, not by device, so evaluating one device leaves the states of another
// device's sensors alone.
SensorState gStates[kMaxSensors];
// One bit per sensor, valid for the latest SensorEvents call only.
uint32_t gInAlarm = 0;
// Set on entering an alarm and by a return event that finds the alarm still standing. The high and
// low events do not set it again while they hold, so after clearing it the return events must be
// evaluated too.
bool gAlarmFlag = false;

// The reading of sensor s for device d: nullptr when the sensor is not used,
// belongs to another device, or names no sensor record of the device.
const SensorRecord* ReadingOf(int s, int d, const SMDevice& record) {
  const SensorConfig& c = INI.Sensors[s];
  if (c.Name[0] == '\0' || c.IndexUPS != d) return nullptr;
  // IndexSensor counts from 1, hence the 1 taken off below. The pointer returned leads into the
  // caller's copy and lives no longer than that.
  if (c.IndexSensor < 1 || c.IndexSensor > kSensorRecords) return nullptr;
  return &record.Data.Sensors[c.IndexSensor - 1];
}

bool Present(const SensorRecord& r) { return r.Kind != 255 && !(r.TempBE[0] == 255 && r.TempBE[1] == 255); }

// Sensor s holds the event being evaluated.
void InAlarm(int s, int* result) {
  *result = 1;
  gInAlarm |= 1u << s;
}

// Sensor s enters an alarm: it holds the event and arms its return.
void Enter(int s, int* result, uint8_t* state, uint8_t event) {
  InAlarm(s, result);
  gAlarmFlag = true;
  *state = event;
}

// Sensor s is back: it holds the return event once.
void Leave(int s, int* result, uint8_t* state) {
  // The returning sensor is marked like one in alarm, so SensorInAlarm names it for the return
  // event too. With the state at 0 the next evaluation no longer finds a return.
  InAlarm(s, result);
  *state = 0;
}

// Temperature in tenths of a degree, signed big-endian.
int TenthsOf(const SensorRecord& r) { return static_cast<int16_t>((r.TempBE[0] << 8) | r.TempBE[1]); }

void TraceTemperature(const char* what, int s, int up, int down, int t) {
  DebugPrintf("\n Rilevato %s: sensor %i sogliaup:%.2f sogliadown:%.2f temp:%.2f", what, s, up / 10.0, down / 10.0,
              t / 10.0);
}

void TraceHumidity(const char* what, int s, int up, int down, int h) {
  DebugPrintf("\n Rilevato %s: sensor %i sogliaup:%i sogliadown:%i hum:%i", what, s, up, down, h);
}

// Thresholds in tenths of a degree: the configured value less 200.
void Temperature(int e, int s, const SensorRecord& r, int* result) {
  const SensorConfig& c = INI.Sensors[s];
  // The offset lets an unsigned setting reach below zero: 500 means 300, or 30.0 degrees, and 0
  // means -20.0 degrees.
  const int t = TenthsOf(r), up = c.TempThrUp - 200, down = c.TempThrDown - 200;
  uint8_t& state = gStates[s].temperature;
  switch (e) {
    case kSensorTempHigh:
      if (state == kSensorTempHigh) {
        // With up at 300 the alarm starts at 301 and holds down to 291. At 290 this event stops
        // holding, but the state stays until the return event is evaluated.
        if (t > up - kTempHysteresis) InAlarm(s, result);
      } else if (state == 0 && t > up) {
        TraceTemperature("allarme temp. alta", s, up, down, t);
        Enter(s, result, &state, kSensorTempHigh);
      }
      break;
    case kSensorTempLow:
      if (state == kSensorTempLow) {
        if (t < down + kTempHysteresis) InAlarm(s, result);
      } else if (state == 0 && t < down) {
        TraceTemperature("allarme temp. bassa", s, up, down, t);
        Enter(s, result, &state, kSensorTempLow);
      }
      break;
    case kSensorTempBack:
      if (state == kSensorTempHigh) {
        // A return needs a value back between the thresholds. A fall from high straight below the
        // low threshold keeps the state and the flag.
        if (t > up - kTempHysteresis || t < down) {
          gAlarmFlag = true;
        } else {
          TraceTemperature("almeno un rientro da temp. alta", s, up, down, t);
          Leave(s, result, &state);
        }
      } else if (state == kSensorTempLow) {
        // Mirror image of the high case: with down at 50, the return comes from 60 on, provided
        // the value is not above up.
        if (t > up || t < down + kTempHysteresis) {
          gAlarmFlag = true;
        } else {
          TraceTemperature("almeno un rientro da temp. bassa", s, up, down, t);
          Leave(s, result, &state);
        }
      }
      break;
    default: break;
  }
}

void Humidity(int e, int s, const SensorRecord& r, int* result) {
  const SensorConfig& c = INI.Sensors[s];
  if (c.SensorType != kTypeTempHum) return;
  // Humidity is compared in whole percent, without the offset the temperature thresholds carry.
  const int h = r.Value, up = c.HumThrUp, down = c.HumThrDown;
  uint8_t& state = gStates[s].humidity;
  switch (e) {
    case kSensorHumHigh:
      if (state == kSensorHumHigh) {
        // With up at 70 the alarm starts at 71, holds down to 68 and can return at 67.
        if (h > up - kHumHysteresis) InAlarm(s, result);
      } else if (state == 0 && h > up) {
        TraceHumidity("allarme hum. alta", s, up, down, h);
        Enter(s, result, &state, kSensorHumHigh);
      }
      break;
    case kSensorHumLow:
      if (state == kSensorHumLow) {
        // With down at 30 the alarm starts at 29, holds up to 32 and can return at 33.
        if (h < down + kHumHysteresis) InAlarm(s, result);
      } else if (state == 0 && h < down) {
        TraceHumidity("allarme hum. bassa", s, up, down, h);
        Enter(s, result, &state, kSensorHumLow);
      }
      break;
    case kSensorHumBack:
      if (state == kSensorHumHigh) {
        if (h > up - kHumHysteresis || h < down) {
          gAlarmFlag = true;
        } else {
          TraceHumidity("almeno un rientro da hum. alta", s, up, down, h);
          Leave(s, result, &state);
        }
      } else if (state == kSensorHumLow) {
        if (h > up || h < down + kHumHysteresis) {
          gAlarmFlag = true;
        } else {
          TraceHumidity("almeno un rientro da hum. bassa", s, up, down, h);
          Leave(s, result, &state);
        }
      }
      break;
    default: break;
  }
}

// Bit 1 of the value byte is the input: set = closed.
void Input(int e, int s, const SensorRecord& r, int* result) {
  const SensorConfig& c = INI.Sensors[s];
  if (c.SensorType != 2) return;
  const bool closed = (r.Value & 0x02) != 0;
  const bool normallyOpen = c.DgInputNormalOpen != 0;
  // A normally open contact is in alarm when closed, a normally closed one when open.
  const bool inAlarm = normallyOpen ? closed : !closed;
  uint8_t& state = gStates[s].input;
  // Needing state 0 makes the alarm hold for a single evaluation, unlike high and low, which
  // repeat while the value stays out.
  if (e == kSensorInputAlarm && state == 0 && inAlarm) {
    if (normallyOpen)
      DebugPrintf("\n Rilevato allarme IO: sensor %i closed [norm.aperto] status: %i", s, r.Value & 2);
    else
      DebugPrintf("\n Rilevato allarme IO: sensor %i opened [norm.chiuso] status: %i", s, r.Value & 2);
    Enter(s, result, &state, kSensorInputAlarm);
  } else if (e == kSensorInputBack && state == kSensorInputAlarm) {
    if (inAlarm) {
      gAlarmFlag = true;
    } else {
      if (normallyOpen)
        DebugPrintf("\n Rilevato rientro allarme IO: sensor %i opened [norm.aperto] status: %i", s, r.Value & 2);
      else
        DebugPrintf("\n Rilevato rientro allarme IO: sensor %i closed [norm.chiuso] status: %i", s, r.Value & 2);
      Leave(s, result, &state);
    }
  }
}

}  // namespace

int SensorEvents(int e) {
  // Cleared before any check, so a device without sensors or without a record also leaves no
  // sensor marked.
  gInAlarm = 0;
  int result = 0;
  const int d = actual_ctrl_dev;
  SMDevice record;  // the request step updates the readings meanwhile: a copy
  if (d < kDeviceCount && INI.Ups[d].HaveSensor != 0 && CopyDeviceRecord(d, &record)) {
    for (int s = 0; s < kMaxSensors; ++s) {
      const SensorRecord* r = ReadingOf(s, d, record);
      if (r == nullptr) continue;
      // A lost sensor keeps its state: it neither raises an alarm nor returns from one until
      // readings come back.
      if (!Present(*r)) {
        DebugPrintf("\n Sensor %i: sensor not present or comm lost", s);
        continue;
      }
      if (e >= kSensorTempHigh && e <= kSensorTempBack) Temperature(e, s, *r, &result);
      if (e >= kSensorHumHigh && e <= kSensorHumBack) Humidity(e, s, *r, &result);
      if (e == kSensorInputAlarm || e == kSensorInputBack) Input(e, s, *r, &result);
    }
  }
  if (TraceLevel > 4) DebugPrintf("\n Status Alarm %i: %i", e, result);
  return result;
}

void ClearSensorAlarmFlag() { gAlarmFlag = false; }
bool SensorAlarmFlag() { return gAlarmFlag; }

int SensorInAlarm(int s) { return s >= 0 && s < kMaxSensors && (gInAlarm >> s & 1u) ? 1 : 0; }

// A sensor still beyond its threshold afterwards enters its alarm again as a new one.
void ClearSensorStates() {
  for (SensorState& st : gStates) st = SensorState{0, 0, 0};
  gInAlarm = 0;
  gAlarmFlag = false;
}
