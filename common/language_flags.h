// The twelve language flags the desktop programs offer: each selects the
// language number NN of langnew_NN.ini through its button and slot, which the
// configurator and the wizard name alike.
#pragma once
#include <cstdint>

struct LanguageFlag {
  uint8_t language;    // NN of langnew_NN.ini
  const char* button;  // the flag button on the language page
  const char* slot;    // the window's slot connected to its clicked()
};
constexpr int kLanguageFlagCount = 12;
extern const LanguageFlag kLanguageFlags[kLanguageFlagCount];

// The flag of a language; nullptr for a number without one.
const LanguageFlag* LanguageFlagOf(int language);
