#include "language_page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "bounded_text.h"
#include "core_fixture.h"
#include "form_texts.h"
#include "ini/default_job.h"
#include "ini/ini_image.h"
#include "lang.h"
#include "pending_action.h"
#include "text_numbers.h"

namespace {

using TalquistLanguage = StartedConfigurator;

// A language file whose every text names its number, as "T016".
std::string NumberedTexts() {
  std::string s = "Numbered\nVersion: T1\n[Brennet]\n";
  char line[64];
  for (int n = 0; n < kLanguageTexts; ++n) {
    snprintf(line, sizeof line, "String%03d=\"T%03d\"\n", n, n);
    s += line;
  }
  return s;
}

// A switch stores the language only when its texts loaded: a failed one keeps
// the language the configuration starts with and the texts on screen.
TEST_F(TalquistLanguage, SwitchStoresOnlyALoadedLanguage) {
  dir.Write("langnew_07.ini", NumberedTexts());
  ASSERT_EQ(INI1.System.Language, 0);

  EXPECT_EQ(SwitchLanguage(INI1, 7), 0);
  EXPECT_EQ(INI1.System.Language, 7);
  EXPECT_STREQ(LangText(316), "T316");
  EXPECT_STREQ(LanguageVersion, "T1");
  EXPECT_TRUE(ConfigChanged());

  EXPECT_EQ(SwitchLanguage(INI1, 2), 1);  // no langnew_02.ini
  dir.Write("langnew_03.ini", "Other\n[KORVanix]\nString316=\"x\"\n");
  EXPECT_EQ(SwitchLanguage(INI1, 3), 2);  // no configurators' section
  EXPECT_EQ(SwitchLanguage(INI1, 12), 3);
  EXPECT_EQ(INI1.System.Language, 7);
  EXPECT_STREQ(LangText(316), "T316");

  int pendingAction = kPendingDeleteGroup;
  PanelTexts p = LanguageSwitchFailedPanel(pendingAction);
  EXPECT_EQ(pendingAction, kPendingNone);
  EXPECT_EQ(p.message, "T075");
  EXPECT_EQ(p.confirmCaption, "T236");

  // The flag of the language in use reloads as well; back to English.
  EXPECT_EQ(SwitchLanguage(INI1, 7), 0);
  EXPECT_EQ(SwitchLanguage(INI1, 0), 0);
  EXPECT_STREQ(LangText(316), "Yes");
  EXPECT_FALSE(ConfigChanged());
}

TEST(TalquistLanguageFlags, TwelveLanguagesEachWithItsOwnFlagAndSlot) {
  std::set<std::string> buttons;
  for (int l = 0; l < kLanguageFlagCount; ++l) {
    const LanguageFlag* f = LanguageFlagOf(l);
    ASSERT_NE(f, nullptr) << l;
    EXPECT_EQ(std::string(f->slot), std::string(f->button) + "Clicked");
    buttons.insert(f->button);
  }
  EXPECT_EQ(buttons.size(), 12u);
  EXPECT_EQ(LanguageFlagOf(12), nullptr);
  EXPECT_STREQ(LanguageFlagOf(0)->button, "buttonGreatBritain");
  EXPECT_STREQ(LanguageFlagOf(11)->button, "buttonPoland");
}

TEST(TalquistFindDevice, ByExactName) {
  auto ini = std::make_unique<IniStructure>();
  memset(ini.get(), 0, sizeof(IniStructure));
  StoreField(ini->Ups[1].Name, 32, "Rack");
  StoreField(ini->Ups[3].Name, 32, "Rack");
  StoreField(ini->Ups[4].Name, 32, "Server room");
  std::string full(32, 'x');
  std::string longer = full + "x";
  StoreField(ini->Ups[5].Name, 32, full.c_str());  // fills the field, no terminator
  ini->Ups[6].Type[0] = 'y';                       // the byte after it
  struct Case {
    const char* text;
    int slot;
  } cases[] = {
      {"Rack", 1},          {"rack", 16},    {"Rack ", 16}, {"Server room", 4}, {"Server", 16},
      {full.c_str(), 5},    {longer.c_str(), 16},      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FindDeviceByName(*ini, c.text), c.slot) << '"' << c.text << '"';
  StoreField(ini->Ups[0].Name, 32, "A");
  EXPECT_EQ(FindDeviceByName(*ini, ""), 2);  // the first unused record
}

// Every text the configurator shows is in the English file, and none is empty:
// a missing one would show as "Text NNN".
TEST_F(TalquistLanguage, EnglishSectionHoldsEveryTextTheConfiguratorUses) {
  for (int n : ConfiguratorTextNumbers()) {
    char placeholder[16];
    snprintf(placeholder, sizeof placeholder, "Text %03d", n);
    const char* text = LangText(n);
    EXPECT_TRUE(text[0] != '\0' && strcmp(text, placeholder) != 0) << "text " << n;
  }
  // The default jobs take their messages from the section too.
  for (int kind : {kDefaultJobsUps, kDefaultJobsSTS, kDefaultJobsKZD, kDefaultJobsJQW}) {
    for (int e = 0; e < JobEventCount(kind); ++e) {
      JobRecord job{};
      SetDefaultJob(&job, e, kind);
      char message[130];
      FIELD_TO_STRING(job.Message, message);
      EXPECT_TRUE(message[0] != '\0' && strncmp(message, "Text ", 5) != 0) << "kind " << kind << " event " << e;
    }
  }
}

// Every application refills each fixed combo with exactly its entries.
TEST_F(TalquistLanguage, FixedCombosHoldTheirEntries) {
  struct Case {
    const char* combo;
    size_t count;
    const char* first;
    const char* last;
  } cases[] = {
      {"comboBoxTypeSTS", 2, "ATS/STS", "KZD"},
      {"comboBoxSerialPortDevice", 10, "COM1", "OTHER..."},
      {"comboBoxSMSSerialPort", 10, "COM1", "OTHER..."},
      {"comboBoxRedundancyLevel", 4, "N", "N+3"},
      {"comboBoxEvent6ParallelGroup", 24, LangText(79), LangText(304)},
      {"comboBoxPriority1ParallelGroup", 4, LangText(171), LangText(174)},
      {"comboBoxSensorType", 3, LangText(357), LangText(359)},
      {"comboBoxActionScheduler", 7, LangText(273), LangText(72)},
      {"comboBoxWeekly", 7, LangText(227), LangText(233)},
      {"comboBoxCrypto", 3, LangText(194), LangText(196)},
      {"comboBoxDeviceNameScheduler", 0, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.combo);
    std::vector<std::string> entries = FixedComboEntries(c.combo);
    ASSERT_EQ(entries.size(), c.count);
    if (c.count == 0) continue;
    EXPECT_EQ(entries.front(), c.first);
    EXPECT_EQ(entries.back(), c.last);
  }
  EXPECT_EQ(FixedComboEntries("comboBoxSerialPortDevice")[8], "USB");
  EXPECT_EQ(FixedComboEntries("comboBoxEvent1ParallelGroup")[21], LangText(100));
  EXPECT_EQ(FixedComboNames().size(), 20u);
}

TEST_F(TalquistLanguage, TitleLineOfEachBranding) {
  EXPECT_EQ(TitleLine(true), std::string("DRAVEL ") + LangText(0));
  EXPECT_EQ(TitleLine(false), std::string("STORMWARDEN\xc2\xb3 ") + LangText(0));
}

// Two texts of 200 characters join into a caption of 401, uncut.
TEST_F(TalquistLanguage, RecurrenceCaptionsJoinTwoTexts) {
  // The section is read in number order: every text up to the two long ones.
  std::string s = "Long\n[Brennet]\n";
  char line[32];
  for (int n = 0; n < 280; ++n) {
    snprintf(line, sizeof line, "String%03d=\"", n);
    s += line + (n == 223 ? std::string(200, 'a') : n == 279 ? std::string(200, 'b') : "x") + "\"\n";
  }
  dir.Write("langnew_04.ini", s);
  ASSERT_EQ(SwitchLanguage(INI1, 4), 0);
  int found = 0;
  for (int i = 0; i < kCaptionTextCount; ++i) {
    const CaptionText& c = kCaptionTexts[i];
    if (strcmp(c.widget, "radioButtonOneTime") != 0) continue;
    EXPECT_EQ(CaptionString(c), std::string(200, 'a') + " " + std::string(200, 'b'));
    ++found;
  }
  EXPECT_EQ(found, 1);
}

}  // namespace
