// Environment sensors attached to the devices (sensor.ini): temperature and
// humidity thresholds with a hysteresis, and digital inputs, turned into the
// eight sensor events of a device's job file. The outputs they switch are in
// sensor_switch.h.
#pragma once

// Sensor events in jobs.ini numbering (an STS or KZD device passes its own
// sensor events renumbered so).
enum SensorEvent {
  kSensorTempHigh = 22,
  kSensorTempLow = 23,
  kSensorTempBack = 24,
  kSensorHumHigh = 25,
  kSensorHumLow = 26,
  kSensorHumBack = 27,
  kSensorInputAlarm = 28,
  kSensorInputBack = 29,
};

// Event e (22..29) of device actual_ctrl_dev: 1 when it holds for at least one
// of the device's sensors, which are then the sensors in alarm. High and low
// hold while the value stays beyond the threshold less the hysteresis (1
// degree, 3 percent); a return and an input alarm hold for one evaluation.
// Sensors whose device or record index is out of range are never read.
int SensorEvents(int e);

// The device's sensor-alarm flag, set by any alarm in SensorEvents.
void ClearSensorAlarmFlag();
bool SensorAlarmFlag();

// 1 when sensor s (0..31) is in alarm in the last evaluation.
int SensorInAlarm(int s);

// Forgets every sensor's alarm state.
void ClearSensorStates();
