// Process-wide settings and flags of the daemon.
#pragma once
#include <csignal>
#include <cstdint>

enum DaemonExit {
  kExitOk = 0,
  kExitForkFailed = 1,
  kExitNoConfig = 2,
  kExitNoTextMemory = 4,
  kExitNoLanguage = 5,
  kExitSharedMemory = 6,
  kExitAlreadyRunning = 8,
  kExitThreadCreate = 88,
  kExitTerminated = 90,
};

struct DaemonSettings {
  uint8_t traceOption = 0;   // any trace option was given
  uint8_t background = 1;    // become a background process
  uint8_t noComm = 0;        // "-nocomm": skip the communication steps
  uint8_t watchdogOff = 0;   // "-nothreadtest"
  uint8_t testMode = 0;      // "-test": end by itself after 20 seconds
  int64_t testStart = 0;
};

extern DaemonSettings Settings;

// Cleared to end the main loop.
extern volatile sig_atomic_t RunFlag;
// Set by SIGTERM/SIGINT; the main thread carries out the stop.
extern volatile sig_atomic_t TerminationRequested;
extern volatile sig_atomic_t AlarmReceived;
