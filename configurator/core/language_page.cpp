/*
 * Switches the configurator's texts to another language, prepares the notice for a failed switch,
 * and finds a device slot by name.
 */
#include "language_page.h"

#include <cstring>

#include "ini/ini_image.h"
#include "lang.h"
#include "pending_action.h"
#include "text_numbers.h"
#include "trace.h"

int SwitchLanguage(IniStructure& ini, int language) {
  constexpr int kNoSuchLanguage = 3;
  if (LanguageFlagOf(language) == nullptr) return kNoSuchLanguage;
  DebugMessage("\nLoad texts...");
  int result = LoadLanguageStrings(kLangConfigurator, language);
  if (result == 0) ini.System.Language = static_cast<uint8_t>(language);
  return result;
}

PanelTexts LanguageSwitchFailedPanel(int& pendingAction) { return ShowNotice(pendingAction, kTextLanguageFailed); }

int FindDeviceByName(const IniStructure& ini, const char* text) {
  if (text == nullptr) text = "";
  size_t len = strlen(text);
  for (int d = 0; d < kMaxDevices; ++d) {
    const char* name = ini.Ups[d].Name;
    // strnlen stops at the field's width, so a name filling it without a terminator is still
    // compared whole. Null was turned into an empty text, which matches the first slot without a
    // name.
    if (strnlen(name, sizeof ini.Ups[d].Name) == len && memcmp(name, text, len) == 0) return d;
  }
  return kMaxDevices;
}
