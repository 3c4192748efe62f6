// The outputs of a device that its digital-input sensors switch, above the
// sensors' alarm states (sensor_events.h).
#pragma once

// UPS command that switches a sensor output: value (IndexSensor - 1) * 256,
// plus 1 to switch it on.
constexpr int kSensorSwitchCommand = 15;

// Switches the outputs of device actual_ctrl_dev's digital-input sensors on
// while the device reports a fault (DgOutputEnableUps) or one of its sensors
// is in alarm (DgOutputEnableSensor), and off again after.
void SensorCommandSwitch();

void ClearSwitchedOutputs();
// 1 while the output of sensor s (0..31) is switched on.
int SensorOutputSwitched(int s);

// Forgets every sensor's alarm state and switched output.
void ClearSensorStatesAndOutputs();
