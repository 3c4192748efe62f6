// The event log: one line per event, action or notice, in event.log of the
// program directory, moved aside to event.lo0 when it passes its size limit.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr long kEventLogLimit = 1000000;
constexpr const char* kEventLogFileName = "event.log";

// The device and the group being evaluated; they name the line (0xFFFF: none).
extern uint16_t actual_ctrl_dev;
extern uint16_t CurrentGroup;

enum EventLogResult { kLogWritten = 0, kLogOff = 1, kLogNoHeader = 2, kLogNotWritten = 3 };

// Writes text with the event code; systemEntry marks entries of a modular system.
// 0 written; 1 event log switched off; 2 no shared-memory header; 3 the line
// could not be written whole (full disk, size limit): nothing of it stays.
int WriteEventLog(const char* text, unsigned code, int systemEntry);

enum EventLogWriteResult { kEventLogWritten = 0, kEventLogNoName = 1, kEventLogNotWritten = 2 };
// Longest text of one entry; a longer one is cut so that the line still ends.
constexpr size_t kEventLogTextMax = 1024;

// The writer itself: fileName in the program directory, limit in bytes.
// 0; 1 without a file name; 2 the line could not be written whole.
int EventLogWrite(const char* fileName, const char* text, long limit, unsigned deviceIndex,
                  unsigned code, unsigned groupIndex, int systemEntry);
