/*
 * Holds the configurator's shared state and its start and end. TalquistStartup loads the
 * configuration and texts, then fills INI1 and INIUndo from INI; pages edit INI1, and
 * ConfigChanged compares it with INI. TalquistFinish relies on startupState to know whether texts
 * were allocated.
 */
#include "talquist_core.h"

#include <cstring>

#include "config_trace.h"
#include "ini/ini_reader.h"
#include "lang.h"
#include "trace.h"

IniStructure INI1;
IniStructure INIUndo;
uint8_t startupState = kStartupOk;
int exitStatusFlag = 0;

uint8_t TalquistStartup(int argc, char** argv) {
  exitStatusFlag = 0;
  bool trace = argc > 1 && argv != nullptr && argv[1] != nullptr && strcmp(argv[1], "-d") == 0;
  ConfigTraceStart(trace ? 1 : 0, trace ? 1 : 0);

  startupState = kStartupOk;
  DebugMessage("\nLoad INI ...");
  if (LoadIniFiles() != 0) {
    startupState = kStartupNoConfig;
  } else {
    DebugMessage("\nAlloc memory for texts ...");
    if (AllocLanguageStrings() != 0) {
      startupState = kStartupNoMemory;
    } else {
      DebugMessage("\nLoad texts ...");
      // Needs the loaded configuration for the language number and the allocated text storage,
      // hence the nesting.
      if (LoadLanguageStrings(kLangConfigurator, INI.System.Language) != 0) startupState = kStartupNoLanguage;
    }
  }
  memcpy(&INI1, &INI, sizeof INI);
  memcpy(&INIUndo, &INI, sizeof INI);
  return startupState;
}

const char* StartupErrorText(uint8_t state) {
  switch (state) {
    case kStartupNoLanguage: return "Cannot load language strings file !";
    case kStartupNoMemory: return "Low memory for strings !";
    case kStartupNoConfig: return "Cannot load initialization file !";
    default: return nullptr;
  }
}

void TalquistFinish() {
  // A failed text load comes after a successful allocation, so that state has memory to free too.
  if (startupState == kStartupOk || startupState == kStartupNoLanguage) FreeLanguageStrings();
}

int TalquistExitStatus() { return exitStatusFlag != 0 ? 1 : 0; }

bool ConfigChanged() { return memcmp(&INI1, &INI, sizeof INI) != 0; }

void TakeUndoSnapshot() { memcpy(&INIUndo, &INI1, sizeof INI1); }

// Without an earlier TakeUndoSnapshot this returns to the image copied at start-up.
void RestoreUndoSnapshot() { memcpy(&INI1, &INIUndo, sizeof INI1); }
