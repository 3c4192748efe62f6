// Readable hexadecimal lines of the bytes going to and coming from the UPS port.
#pragma once
#include <cstdint>

enum SerialTraceMode {
  kTraceReceived = 0,
  kTraceSent = 1,
  kTraceFlush = 2,     // write out what is collected
  kTraceFlushCut = 3,  // the same, marked as cut with " ..."
};

void TraceSerialByte(uint8_t byte, int mode);
// Writes out the collected bytes, then one time-stamped trace line.
void TraceTimestamp(const char* text);
