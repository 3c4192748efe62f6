// Events of static transfer switches (DeviceType 30, jobsSTS.ini) and
// multi-module devices (DeviceType 31, jobsKZD.ini): their states come in the
// twelve status bytes of the device data instead of a UPS status word. Each
// second the supervisor hands such a device to its processing here.
#pragma once

// 1 when the condition of the pair of event e holds for device
// actual_ctrl_dev (both events of a pair give the same value), else 0; events
// beyond the pairs give 0.
int Type30EventCondition(int e);
int Type31EventCondition(int e);

// Evaluates the events of device actual_ctrl_dev (pairs from the status bytes,
// then the sensor events), runs their jobs and the sensor output switching.
void ProcessType30Device();
void ProcessType31Device();
