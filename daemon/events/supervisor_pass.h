// The state of the supervisor's pass over the devices that the jobs, the
// group events and the shutdown procedure read and lower while it runs.
#pragma once
#include <cstdint>

// Values that live for one working pass, reset at the start of every call.
struct SupervisorPass {
  uint8_t ShutdownRequest;  // a system shutdown is due now
  uint8_t ShutdownReason;   // event number, 2/4 battery rule, 201/202 groups, 98 none
  uint16_t DecidingDevice;  // device whose rule or action asked for it
  uint16_t DecidingGroup;   // group whose rule or action asked for it
  uint16_t CountdownMin;    // seconds before the system shutdown; 0xFFFF none
  uint8_t CancelShutdown;
  uint8_t DecidingKind;     // ShutdownKind of the deciding device's battery rule
};
extern SupervisorPass Pass;

// Seconds left before the system shutdown the current device asks for
// (0xFFFF none), and which battery rule gave it: 0 time on battery,
// 1 remaining battery time, 3 battery low while on battery.
extern int64_t DeviceShutdownSeconds;
extern uint8_t ShutdownKind;

// 1 while a started system shutdown has not been cancelled, with the reason
// and the deciding group handed to the procedure.
extern uint8_t ProcedureState;
extern uint8_t ProcedureReason;
extern uint16_t ProcedureGroup;
// The battery rule that decided a shutdown of reason 2, for its log line.
extern uint8_t ProcedureKind;

extern int64_t LastPass;
extern uint16_t CurrentGroupEvent;

// 1 when device actual_ctrl_dev is a member of any group.
int IsDeviceInGroup();
// Whether single-UPS shutdown rules of device actual_ctrl_dev are off because
// it is a group member and DisableShutdownForSingleUPS is set.
bool SingleShutdownSuppressed();

// Lowers Pass.CountdownMin and DeviceShutdownSeconds to seconds when smaller.
void LowerCountdown(int64_t seconds);
// Writes Pass.CountdownMin into the header when no countdown is shown yet.
void ShowCountdownIfNone();

// Notes that a Shutdown action marked device d for its UPS-off command in this
// pass, so the end of the device's evaluation does not clear the mark.
void NoteUpsOffMarkedByAction(int device);

// Whether a Shutdown action marked device d in this pass.
bool UpsOffMarkedByAction(int device);
// A seconds count as 16 bits, 0..0xFFFF.
uint16_t ClampSeconds16(int64_t seconds);

// The start of a pass: Pass back to "nothing asked", no marks by actions.
void StartPass();
// Everything above back to the state at start-up.
void ResetPassState();
