// Every menu of Brennet in every shipped language fits an 80-column terminal:
// each menu draws its screen once (no input), and every row is measured in
// terminal columns as TextColumns counts them, the escape sequences left out.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "brennet.h"
#include "console_input.h"
#include "ini/ini_reader.h"
#include "lang.h"
#include "language_flags.h"
#include "testing/test_support.h"

namespace {

constexpr int kTerminalColumns = 80;

struct Menu {
  const char *name;
  std::function<void()> run;
};

// The screen a menu draws before it reads its first key.
std::string Screen(const std::function<void()> &run) {
  char *buffer = nullptr;
  size_t size = 0;
  FILE *out = open_memstream(&buffer, &size);
  FILE *in = fopen("/dev/null", "r");
  ConsoleSetStreams(in, out);
  ConsoleClearInputEnd();
  run();
  fflush(out);
  ConsoleSetStreams(nullptr, nullptr);
  ConsoleClearInputEnd();
  fclose(in);
  fclose(out);
  std::string screen(buffer, size);
  free(buffer);
  return screen;
}

// The rows of a screen as the terminal shows them: escape sequences dropped,
// tabs to the next multiple of eight.
std::vector<std::string> Rows(const std::string &screen) {
  std::vector<std::string> rows(1);
  for (size_t i = 0; i < screen.size(); ++i) {
    const char c = screen[i];
    if (c == 27) {
      while (i + 1 < screen.size() && !std::isalpha(static_cast<unsigned char>(screen[i + 1]))) ++i;
      ++i;
    } else if (c == '\n') {
      rows.emplace_back();
    } else if (c == '\t') {
      do rows.back() += ' ';
      while (TextColumns(rows.back().c_str()) % 8 != 0);
    } else if (c != '\r' && c != '\a') {
      rows.back() += c;
    }
  }
  return rows;
}

// The longest language text a row shows, -1 for none.
int TextOf(const std::string &row) {
  int best = -1;
  size_t bestSize = 3;
  for (int n = 0; n < kLanguageTexts; ++n) {
    const char *text = LangText(n);
    const size_t len = strlen(text);
    if (len > bestSize && row.find(text) != std::string::npos) {
      best = n;
      bestSize = len;
    }
  }
  return best;
}

std::vector<Menu> Menus() {
  return {{"main menu", MainMenu},
          {"system menu", SystemMenu},
          {"network menu", NetworkMenu},
          {"device list", DeviceListMenu},
          {"device menu", [] { DeviceMenu(0); }},
          {"connection menu", [] { ConnectionMenu(0); }},
          {"communication menu", CommunicationMenu},
          {"recipient list", RecipientListMenu},
          {"modem menu", ModemMenu},
          {"scheduler list", ScheduleListMenu},
          {"jobs menu", JobsMenu},
          {"group settings", GroupSettingsMenu},
          {"group menu", [] { GroupMenu(0); }},
          {"group events", [] { GroupEventListMenu(0); }}};
}

// One line per menu row wider than the terminal in the given language:
// "Brennet<TAB>langnew_NN<TAB>text N<TAB>menu<TAB>needs C columns, has 80<TAB>row".
std::vector<std::string> WideRows(int language) {
  std::vector<std::string> faults;
  char name[16];
  snprintf(name, sizeof name, "langnew_%02d", language);
  for (const Menu &menu : Menus()) {
    for (const std::string &row : Rows(Screen(menu.run))) {
      const int columns = TextColumns(row.c_str());
      if (columns <= kTerminalColumns) continue;
      faults.push_back(std::string("Brennet\t") + name + "\ttext " + std::to_string(TextOf(row)) + "\t" + menu.name +
                       "\tneeds " + std::to_string(columns) + " columns, has " + std::to_string(kTerminalColumns) +
                       "\t" + row);
    }
  }
  return faults;
}

std::string Join(const std::vector<std::string> &lines) {
  std::string s;
  for (const std::string &l : lines) s += l + "\n";
  return s;
}

class MenuColumns : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.CopySample();
    for (int n = 0; n < kLanguageFlagCount; ++n) dir_.CopyLanguage(n);
    ASSERT_EQ(LoadIniFiles(), 0);
    INI1 = INI;
    ASSERT_EQ(AllocLanguageStrings(), 0);
  }
  void TearDown() override { FreeLanguageStrings(); }
  TempProgramDir dir_;
};

TEST_F(MenuColumns, EveryMenuRowFitsEightyColumnsInEveryLanguage) {
  std::vector<std::string> faults;
  for (int n = 0; n < kLanguageFlagCount; ++n) {
    ASSERT_EQ(LoadLanguageStrings(kLangConfigurator, n), 0) << n;
    for (const std::string &f : WideRows(n)) faults.push_back(f);
  }
  EXPECT_TRUE(faults.empty()) << faults.size() << " rows too wide:\n" << Join(faults);
}

// A Korean text made too long in a test language file: named with the
// program, the language, the text number and the menu.
TEST_F(MenuColumns, TooWideTextIsNamed) {
  std::string korean = dir_.Read("langnew_07.ini");
  const size_t section = korean.find("[Brennet]");
  ASSERT_NE(section, std::string::npos);
  const size_t line = korean.find("\nString017=\"", section);
  ASSERT_NE(line, std::string::npos);
  const size_t end = korean.find('\n', line + 1);
  std::string wide;
  for (int i = 0; i < 40; ++i) wide += "\xEC\x8B\x9C";  // 시, two columns each
  korean.replace(line, end - line, "\nString017=\"" + wide + "\"");
  dir_.Write("langnew_07.ini", korean);
  ASSERT_EQ(LoadLanguageStrings(kLangConfigurator, 7), 0);
  const std::vector<std::string> faults = WideRows(7);
  ASSERT_FALSE(faults.empty());
  EXPECT_EQ(faults[0].rfind("Brennet\tlangnew_07\ttext 17\tmain menu\tneeds ", 0), 0u) << Join(faults);
}

}  // namespace
