/*
 * Gives the daemon's shared state its start values: running, no signal pending.
 */
#include "core/daemon_state.h"

DaemonSettings Settings;
volatile sig_atomic_t RunFlag = 1;
volatile sig_atomic_t TerminationRequested = 0;
volatile sig_atomic_t AlarmReceived = 0;
