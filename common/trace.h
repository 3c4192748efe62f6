// The debug trace: one function per program writes trace texts to standard
// output (DM) and appends them to the program's trace file (DL).
#pragma once
#include <cstdint>

extern uint8_t DM;             // trace to standard output
extern uint8_t DL;             // trace to the trace file
extern uint8_t TraceLevel;     // detail level 0..10 (0 = none)
extern uint8_t NetTraceLevel;  // detail level of the network traces

// Names the trace file: dir (with trailing '/') + name. Until this is called the
// trace reaches standard output only (the daemon calls it once its shared memory
// is attached). Passing nullptr dir switches the file off again.
void TraceSetFile(const char* dir, const char* name);

// A trace file that would grow past this starts again from empty; the one
// before is kept as the same name with ".old" (a flood never fills the disk).
constexpr long kTraceFileLimit = 16L * 1024 * 1024;

// Writes one trace text unchanged: no newline, time stamp or level is added.
// Never fails and never stops the program.
void DebugMessage(const char* text);

// printf-style DebugMessage; texts longer than 4 KiB are cut.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
