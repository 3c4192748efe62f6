// Raw requests (SET_RQ) put on a serial line, or relayed to another daemon,
// for someone else: a raw frame can switch a UPS off with any delay, so every
// one that is not a plain read is one event-log line naming the UPS (the
// line's name), the frame and its source, and so is every one refused.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shm/shm_layout.h"
#include "ups_command_log.h"

// Whether frame is one of the read requests the polling engine itself sends
// the device in slot: the PLOXA status requests of its address (all three
// variants), or a VARKO-family GI, GN, RS, RE or RC without data and with a
// right check. Such a request changes nothing on the UPS.
bool IsFamilyReadRequest(const SMDevice& slot, uint8_t mailboxType, const uint8_t* frame, size_t length);

// The line's text: the frame in hex (cut with "..." when long), then its source.
size_t RawRequestText(const uint8_t* frame, size_t length, const CommandSource& source, bool refused, char* out,
                      size_t outSize);
// Writes the line for device (0..15) when the configuration keeps an event
// log. Callable from any thread.
void LogRawRequest(int device, const uint8_t* frame, size_t length, const CommandSource& source, bool refused);
