// The status answer of each device of the line: the answer that carries its
// status and measurements (every PLOXA answer, the VARKO RS). A VARKO device's
// other answers keep decoding while its status answer is refused, so the
// engine judges the device by this answer alone: its values are not current
// while the last status answer was refused, and the device is lost when no
// status answer was read for its lost-communication time.
#pragma once
#include <cstddef>
#include <cstdint>

// The request of this device type and CurrentCommand value asks for the status.
bool IsStatusRequest(uint8_t type, uint8_t command);
// Two letters naming the status answer of a VARKO type; nullptr for PLOXA,
// whose answers carry no letters.
const char* StatusAnswerName(uint8_t type);

// Port reset: every device's status counts as read now and nothing is refused.
// Whether a device ever sent measurements is kept.
void StatusAnswersReset(int64_t now);
// A status answer of the slot was decoded.
void StatusAnswerRead(int slot, int64_t now);
// A status answer of the slot was refused (NAK, bad check, short, malformed):
// the communication status and text the slot shows until one is read.
void StatusAnswerRefused(int slot, uint8_t cs, const char* commText);

// When the slot's status was last read (or the port reset).
int64_t StatusAnswerReadAt(int slot);
// The slot's last status answer was refused; its status and text.
bool StatusAnswerPending(int slot);
uint8_t StatusRefusalStatus(int slot);
const char* StatusRefusalText(int slot);
// A status answer of the slot has been read since the daemon started.
bool StatusAnswerMeasured(int slot);
