// The battery rules of the system-shutdown countdown, and the system shutdown
// procedure: log it, send the UPS-off commands, run ups_shut.scr and wait for
// the computer to go down (or, in hibernation mode, take up monitoring again).
#pragma once
#include <cstdint>

#include "script_check.h"
#include "ups_command_log.h"

struct SMDevice;

constexpr const char* kShutdownScriptName = kShutdownScriptFile;

enum ShutdownMode {
  kShutdownMarkedDevices = 0,  // UPS off to the devices marked for it
  kShutdownGroupMembers = 2,   // UPS off to the members of ProcedureGroup
};

// For device actual_ctrl_dev on battery: a = seconds left of the allowed time
// on battery, b = seconds left by the remaining battery time (each only when
// its rule is on; callers preset all three to 0xFFFF; c is left as it is).
// Returns the smaller, limited to 0..0xFFFF; 0xFFFF when the device has no
// system shutdown.
int64_t CalculateShutdownTime(int64_t* a, int64_t* b, int64_t* c);

// Whether ups_shut.scr can be started (the common CheckScript: there, not
// empty, executable, an interpreter that runs), without a report; the
// procedure says why not when it starts.
bool ShutdownScriptCanStart();

// UPS off to device i outside the procedure (a schedule that also shuts the
// computer down): sent with its event-log line only when the shutdown script
// can run, else held back with a line saying so. True when it went out.
bool UpsOffBeforeShutdown(int i, uint16_t delay, uint16_t restart, const CommandSource& source);

// The procedure; always 0. Blocks for at least 33 seconds of the clock.
int SystemShutdownProcedure(int mode);

// A shutdown whose cause persists runs the procedure again every ~37 s; a UPS
// is sent its UPS-off command once per shutdown, never again while it counts
// down. Called when the shutdown is cancelled or monitoring takes up again.
void ForgetUpsOffSent();

// After a resume from hibernation, whether device s has answered since (or is
// found lost, or has been silent for kResumeHoldSeconds): until then its status
// is what it said before the sleep, and the passes leave it as it stands.
constexpr int64_t kResumeHoldSeconds = 60;
bool AnsweredSinceResume(const SMDevice& s);
// No resume to wait for (start-up, tests).
void ForgetResume();
