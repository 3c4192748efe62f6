// The event log: one line per event, action or notice, in event.log of the
// program directory, moved aside to event.lo0 when it passes its size limit.
#pragma once
#include <cstdint>

constexpr long kEventLogLimit = 1000000;
constexpr const char* kEventLogFileName = "event.log";

// The device and the group being evaluated; they name the line (0xFFFF: none).
extern uint16_t actual_ctrl_dev;
extern uint16_t CurrentGroup;

enum EventLogResult { kLogWritten = 0, kLogOff = 1, kLogNoHeader = 2 };

// Writes text with the event code; systemEntry marks entries of a modular system.
// 0 written; 1 event log switched off; 2 no shared-memory header.
int WriteEventLog(const char* text, unsigned code, int systemEntry);

// The writer itself: fileName in the program directory, limit in bytes.
// 0, or 1 without a file name.
int EventLogWrite(const char* fileName, const char* text, long limit, unsigned deviceIndex,
                  unsigned code, unsigned groupIndex, int systemEntry);
