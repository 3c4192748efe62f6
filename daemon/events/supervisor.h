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
// The pass of a running shutdown procedure, once a second of its pauses: the
// devices' events and jobs (a return of the mains is logged and mailed at
// once), the countdown and the pages; it starts no procedure, runs no
// scheduler and leaves the running flag at 0. A cause that ends cancels the
// shutdown as a pass would; the procedure itself goes on to its end.
void SupervisorWatchPass();

// Events of device actual_ctrl_dev: 0; 1 for a group member whose own jobs are
// off (DeviceActions); 2 for a group member without single-UPS shutdown.
int DeviceEvents();
// The system condition of a modular system for event e (0 or 1).
int ExtraEventCondition(int event);
// Back to the state at start-up (tests, and a new configuration).
void ResetSupervisor();
