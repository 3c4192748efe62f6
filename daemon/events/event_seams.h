// Where the parts of the supervisor's pass that live in their own modules plug
// in: groups, sensors, switches and multi-module devices, the data log and the
// HTML pages, the scheduler, and the e-mail and SMS senders. A pointer that is
// nullptr is a module not built into this program, and the supervisor goes on
// without it (no group events, no sensor alarm, no data log ...).
#pragma once

struct EventSeams {
  // Group events and the group shutdown rules, after all devices of a pass.
  void (*groupEvents)();
  // Sensor event (jobs.ini numbering 22..29) of device actual_ctrl_dev:
  // 1 while it holds for at least one of its sensors.
  int (*sensorEvent)(int event);
  // Outputs switched by digital-input sensors of device actual_ctrl_dev.
  void (*sensorCommandSwitch)();
  // The device's sensor-alarm flag, cleared before each device.
  void (*clearSensorAlarmFlag)();
  // Alarm states of all sensors, cleared when the jobs are set up.
  void (*clearSensorStates)();
  // 1 when sensor s (0..31) is in alarm in the current evaluation.
  int (*sensorInAlarm)(int sensor);
  // Per-second processing of a static transfer switch / a multi-module
  // device (device actual_ctrl_dev).
  void (*processType30)();
  void (*processType31)();
  // Periodic data log of a communicating device, and its timers.
  void (*dataLogStep)(int device);
  void (*clearDataLogTimers)();
  // HTML status pages, at the end of a working pass.
  void (*updateHtml)();
  // Scheduler, at the end of a working pass.
  void (*schedulerTick)();
};

extern EventSeams Seams;

// The built-in senders of the e-mail and SMS actions.
struct MessageSenders {
  // SMTP client: 1 while its thread runs; start it (0 started); queue a text.
  int (*emailRunning)();
  int (*emailStart)();
  int (*emailQueue)(const char* text, int priority);
  // GSM modem: set it up (0 ready); 1 while it is busy; hand it a text (0
  // sent to every recipient).
  int (*smsInit)();
  int (*smsBusy)();
  int (*smsSend)(const char* text);
};

extern MessageSenders Senders;
