// Brennet with the shipped language files: the language menu offers every
// language by its own name, and after a switch the next start draws its menus
// in that language, Cyrillic intact, and its save question takes the y key.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "brennet_fixture.h"

namespace {

constexpr int kLanguages = 12;
constexpr int kRussian = 8;

TEST_F(BrennetTest, EveryShippedLanguageIsOfferedAndRussianTakesOverTheMenus) {
  for (int n = 1; n < kLanguages; ++n) dir_.CopyLanguage(n);
  Start();
  Enter();
  ASSERT_TRUE(pane_.WaitMarker("1 - Computer name"));
  Choose("4 - Language");
  ASSERT_TRUE(pane_.WaitMarker("English"));
  const std::string list = pane_.Screen();
  for (const char* name : {"Italiano", "Deutsch", "Français", "Español", "Català", "简体中文", "한국어", "Русский",
                           "Português (Portugal)", "Português (Brasil)", "Polski"})
    EXPECT_NE(list.find(name), std::string::npos) << name << "\n" << list;
  Choose("Русский");
  ASSERT_TRUE(pane_.WaitMarker("4 - Language:     Русский")) << pane_.Screen();
  LeaveAll(2, "y");
  ASSERT_EQ(WaitExit(), 1);
  Reload();
  ASSERT_EQ(INI.System.Language, kRussian);

  // The next start reads the Russian texts: title, main menu, System menu.
  const std::string d = dir_.path();
  dir_.Write("run2.sh", d + "Brennet\necho $? > " + d + "exit2.tmp\nmv " + d + "exit2.tmp " + d + "exit2.txt\n");
  TmuxPane second;
  ASSERT_TRUE(second.Start("sh " + d + "run2.sh"));
  ASSERT_TRUE(second.WaitMarker("1 - Система")) << second.Screen();
  const std::string menu = second.Screen();
  EXPECT_NE(menu.find("Настройка мониторинга ИБП"), std::string::npos) << menu;
  EXPECT_EQ(menu.find("UPS monitoring configuration"), std::string::npos) << menu;
  second.Keys({"Enter"});
  ASSERT_TRUE(second.WaitMarker("1 - Имя компьютера")) << second.Screen();
  EXPECT_NE(second.Screen().find("4 - Язык:     Русский"), std::string::npos) << second.Screen();

  // Back to English: the save question is Russian, its keys stay y and n
  // (a Cyrillic first letter cannot be the answer key).
  ASSERT_TRUE(second.MoveTo("4 - Язык")) << second.Screen();
  second.Keys({"Enter"});
  ASSERT_TRUE(second.WaitMarker("English")) << second.Screen();
  second.Keys({"Enter"});
  ASSERT_TRUE(second.WaitMarker("4 - Язык:     English")) << second.Screen();
  ASSERT_TRUE(second.MoveTo("0 - Назад")) << second.Screen();  // System menu
  second.Keys({"Enter"});
  ASSERT_TRUE(second.WaitMarker("1 - Система")) << second.Screen();
  ASSERT_TRUE(second.MoveTo("0 - Назад")) << second.Screen();  // main menu
  second.Keys({"Enter"});
  ASSERT_TRUE(second.WaitText("Конфигурация изменена. Сохранить её [y=Да,n=Нет] :")) << second.Screen();
  second.TypeLine("y");
  ASSERT_TRUE(second.WaitText("Конфигурация сохранена.")) << second.Screen();
  for (int waited = 0; waited < 10000 && !dir_.Exists("exit2.txt"); waited += 50) usleep(50000);
  ASSERT_TRUE(dir_.Exists("exit2.txt"));
  EXPECT_EQ(std::stoi(dir_.Read("exit2.txt")), 1);
  Reload();
  EXPECT_EQ(INI.System.Language, 0);
}

}  // namespace
