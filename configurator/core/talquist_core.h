// The graphical configurator's state outside its window: the loaded image INI,
// the working copy INI1 that every page edits, the undo snapshot an editor page
// takes when it opens, and how the program started and ends. Free of Qt, so the
// window only wires widgets to it.
#pragma once
#include <cstdint>

#include "ini/ini_image.h"

// The working copy; INI (ini_image.h) stays as loaded until a confirmed save.
extern IniStructure INI1;
// Taken by the editor pages 3 to 7 when they open; discarding restores it.
extern IniStructure INIUndo;

enum StartupState : uint8_t {
  kStartupOk = 0,
  kStartupNoLanguage = 1,  // the language file or its section did not load
  kStartupNoMemory = 2,    // no memory for the language texts
  kStartupNoConfig = 3,    // the configuration did not load (dravel.ini missing)
};
extern uint8_t startupState;
// Set by the save button: 1 when it found changes, 0 when it found none.
extern int exitStatusFlag;

// Everything of start-up before the window is built. The program directory must
// be set. "-d" as the first argument (exactly) turns both trace switches on.
// Loads the configuration, then the configurators' language texts of its
// Language, and copies INI into INI1 whatever the loading gave. Returns and
// stores startupState.
uint8_t TalquistStartup(int argc, char** argv);

// The fixed English text the window shows for a start-up state; nullptr for 0.
// No language text can be relied on when the start failed.
const char* StartupErrorText(uint8_t state);

// After the event loop: frees the language texts when they were allocated.
void TalquistFinish();

// The program's exit status: 1 when the last press of the save button found
// changes, else 0.
int TalquistExitStatus();

// True when INI1 differs from INI in any byte, also in one no page shows.
bool ConfigChanged();

void TakeUndoSnapshot();
void RestoreUndoSnapshot();
