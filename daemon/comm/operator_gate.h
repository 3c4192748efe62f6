// The operators' command mailbox, served by the daemon. Members of the
// operators' group write it; the daemon takes from it only the command frames
// the viewer's command page builds, for a device of its own line, copies each
// into its own mailbox for the polling engine, and logs it. Anything else is
// refused with one event-log line and never reaches the line.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shm/shm_layout.h"
#include "ups_command_log.h"

// Which command a raw request is for the device in slot (the daemon's own
// record): true with *what filled when it is one the viewer builds for it
// (UPS off one second on, with or without restart, the restart time, battery
// test, cancel, bypass, inverter), false for any other frame, value, type or
// device.
bool RecognizeViewerFrame(const SMDevice& slot, uint8_t mailboxType, uint16_t command, const uint8_t* bytes,
                          size_t length, UpsCommandDesc* what);

// One step of the relay, run by the request step before the engine's tick:
// takes a waiting request, or hands back the outcome of the one relayed.
void OperatorGateStep();
// Whether the operators' mailbox has a request the relay has not finished.
bool OperatorGatePending();
// Forgets a relay under way (engine reset after a restart).
void OperatorGateReset();
