// The part of the viewer's start-up that needs no window: options, the
// configuration, the language texts, the working record, the remote defaults
// and the shared-memory segment. A failed step is recorded in startupState and
// the window shows its message; the program never ends on it.
#pragma once
#include <cstdint>

enum ViewerStartupState : uint8_t {
  kStartupOk = 0,
  kStartupNoSegment = 1,   // segment neither created nor found, not attachable, or of another size
  kStartupNoMapping = 2,   // header or slots not located in the segment
  kStartupNoRecordMemory = 3,
  kStartupNoTexts = 4,      // language file not loaded
  kStartupNoTextMemory = 5,
  kStartupNoIni = 6,        // dravel.ini missing
};

// Why the segment was not used when it belongs to someone the viewer does not
// trust (empty otherwise); the window adds it to the start-up message.
extern char StartupSegmentReason[320];
// The file a failed start-up could not load and why ("path: reason"; empty
// otherwise); the window adds it to the start-up message.
extern char StartupFileReason[512];

// The options and the remote host arguments (the program name excluded).
void ParseViewerArguments(int argc, const char* const* argv);

// Runs the steps in order and returns the start-up state (also in
// startupState). programDir, when given, replaces the directory of the
// program's own executable (the tests' temporary directories).
int viewerStartup(int argc, const char* const* argv, const char* programDir = nullptr);

// Releases what viewerStartup acquired, after every thread that uses it ended.
void viewerRelease();
