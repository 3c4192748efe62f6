#include "language_page.h"

#include <cstring>

#include "ini/ini_image.h"
#include "lang.h"
#include "pending_action.h"
#include "text_numbers.h"
#include "trace.h"

const LanguageFlag kLanguageFlags[kLanguageFlagCount] = {
    {0, "buttonGreatBritain", "buttonGreatBritainClicked"},
    {1, "buttonItaly", "buttonItalyClicked"},
    {2, "buttonGermany", "buttonGermanyClicked"},
    {3, "buttonFrance", "buttonFranceClicked"},
    {4, "buttonSpain", "buttonSpainClicked"},
    {5, "buttonCatalunya", "buttonCatalunyaClicked"},
    {6, "buttonChina", "buttonChinaClicked"},
    {7, "buttonCorea", "buttonCoreaClicked"},
    {8, "buttonRussia", "buttonRussiaClicked"},
    {9, "buttonPortugal", "buttonPortugalClicked"},
    {10, "buttonBrazil", "buttonBrazilClicked"},
    {11, "buttonPoland", "buttonPolandClicked"},
};

const LanguageFlag* LanguageFlagOf(int language) {
  for (const LanguageFlag& f : kLanguageFlags)
    if (f.language == language) return &f;
  return nullptr;
}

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
    if (strnlen(name, sizeof ini.Ups[d].Name) == len && memcmp(name, text, len) == 0) return d;
  }
  return kMaxDevices;
}
