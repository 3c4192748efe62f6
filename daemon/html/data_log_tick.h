// The periodic data log: one record of measurements per communicating device
// every DataLogRate seconds.
#pragma once
#include <string>

// Writes device i's record when its time has come.
void DataLogTick(int device);
// The record text of a device slot (without date, time and name).
std::string DataLogRecord(int device);
// Clears the 16 record timers (device set-up).
void ResetDataLogTimers();
