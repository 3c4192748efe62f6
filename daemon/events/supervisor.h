// The once-a-second pass over every device: events, jobs, the system-shutdown
// countdown in the shared-memory header, and the start or cancel of the system
// shutdown procedure. Runs only in the main thread.
#pragma once
#include <cstdint>

#include "events/supervisor_pass.h"

// One call per configured device and main-loop turn; works once per second of
// the clock. 1 when the pass started the shutdown procedure, else 0.
int Supervisor();
// The same as a main-loop step.
void SupervisorStep();

// Events of device actual_ctrl_dev: 0; 1 for a group member whose own jobs are
// off (DeviceActions); 2 for a group member without single-UPS shutdown.
int DeviceEvents();
// The system condition of a modular system for event e (0 or 1).
int ExtraEventCondition(int event);
// Back to the state at start-up (tests, and a new configuration).
void ResetSupervisor();
