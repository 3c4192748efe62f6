/*
 * Collects serial bytes with their directions until 17 are held or a flush comes, then writes them
 * as one line: 01 sent and A0 received read "->01<-A0". Collecting goes on whatever the trace
 * level is; the level is tested only when a line is due.
 */
#include "serial_trace.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "clock.h"
#include "trace.h"

namespace {

constexpr int kPairsPerLine = 17;
// Shared by the serial threads without a lock: bytes of two threads may mix in
// one line, which only the trace suffers; the count is kept in range regardless.
uint8_t gBytes[kPairsPerLine];
uint8_t gModes[kPairsPerLine];
int gCount = 0;

void WriteLine(bool cut) {
  // A pair prints as 4 characters, so 17 pairs, " ...", the line end and the NUL need 75 of these
  // 101 bytes.
  char line[kPairsPerLine * 5 + 16];
  size_t pos = 0;
  int count = gCount;
  if (count < 0 || count > kPairsPerLine) count = 0;
  for (int i = 0; i < count; ++i) {
    int n = snprintf(line + pos, sizeof line - pos, gModes[i] ? "->%2.2X" : "<-%2.2X", gBytes[i]);
    if (n > 0) pos += static_cast<size_t>(n);
  }
  snprintf(line + pos, sizeof line - pos, "%s\n\r", cut ? " ..." : "");
  if (TraceLevel > 2) DebugMessage(line);
  // Emptied even when the level held the line back, so old bytes do not turn up in a later line.
  gCount = 0;
}

}  // namespace

void TraceSerialByte(uint8_t byte, int mode) {
  if (mode == kTraceReceived || mode == kTraceSent) {
    int i = gCount;
    if (i < 0 || i >= kPairsPerLine) i = 0;
    gBytes[i] = byte;
    gModes[i] = static_cast<uint8_t>(mode);
    gCount = i + 1;
    if (gCount >= kPairsPerLine) WriteLine(false);
    return;
  }
  WriteLine(mode == kTraceFlushCut);
}

void TraceTimestamp(const char* text) {
  // Flushed first, so bytes collected earlier appear above the stamped line, not after it.
  TraceSerialByte(0, kTraceFlush);
  if (TraceLevel == 0) return;
  time_t t = static_cast<time_t>(ClockSeconds());
  struct tm lt {};
  localtime_r(&t, &lt);
  char date[16], clock[16];
  snprintf(date, sizeof date, "%02d\\%02d", lt.tm_mon + 1, lt.tm_mday);
  snprintf(clock, sizeof clock, "%02d:%02d:%02d", lt.tm_hour, lt.tm_min, lt.tm_sec);
  char line[512];
  snprintf(line, sizeof line, "%s %s  %s ", date, clock, text ? text : "");
  DebugPrintf("\n %s ", line);
}
