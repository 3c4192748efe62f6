// The language page: twelve flag buttons, each switching the configurator to
// its language while the program runs.
#pragma once
#include <cstdint>

#include "language_flags.h"
#include "panel_texts.h"

struct IniStructure;

// Loads the configurators' texts of language and, only when they loaded,
// stores the language in ini's [System]: a failed switch keeps the language
// the configuration can start with, and the texts in use. Returns 0, the
// loader's result (1 no file, 2 no section), or 3 for a language without a flag.
int SwitchLanguage(IniStructure& ini, int language);

// The notice of a failed switch (text 75); nothing stays pending.
PanelTexts LanguageSwitchFailedPanel(int& pendingAction);

// The selection frame sits 5 pixels left of and above the top-left corner of
// the flag of the language in use.
constexpr int kHighlightOffset = 5;

// The first device slot 0 to 15 whose Name equals text byte for byte (UTF-8,
// case-sensitive, the whole text; unused slots take part), or 16 when none does.
int FindDeviceByName(const IniStructure& ini, const char* text);
