// The configurator's Korea flag with the shipped Korean language file: the
// window switches at once, Hangul intact in the title, the captions and the
// save question, and the choice is saved. One scenario per process.
#include "form_fonts.h"
#include "lang.h"
#include "language_flags.h"
#include "mainwindow.h"
#include "talquist_core.h"
#include "testing/test_support.h"
#include "ui_mainwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace {

constexpr int kKorean = 7;

QString U(const char *utf8) { return QString::fromUtf8(utf8); }

TEST(TalquistLanguage, KoreaFlagShowsKoreanAndSavesTheChoice) {
  TempProgramDir dir;
  dir.CopySample();
  dir.CopyLanguage();
  dir.CopyLanguage(kKorean);
  char name[] = "Talquist";
  char *argv[] = {name, nullptr};
  TalquistStartup(1, argv);
  ASSERT_EQ(startupState, kStartupOk);
  auto window = std::make_unique<MainWindow>();
  mainWindow = window.get();
  Ui_MainWindow *ui = window->ui;
  ui->rotatestackedWidget->animationEnabled = false;
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_EQ(ui->labelMainConfig->text(), "System settings");

  QTest::mouseClick(ui->buttonMainLanguage, Qt::LeftButton);
  QTest::mouseClick(ui->buttonCorea, Qt::LeftButton);
  EXPECT_EQ(INI1.System.Language, kKorean);
  EXPECT_EQ(ui->labelTitle->text(), U("DRAVEL UPS 모니터링 구성"));
  EXPECT_EQ(ui->labelMainConfig->text(), U("시스템 설정"));
  QTest::mouseClick(ui->buttonLanguageReturn, Qt::LeftButton);

  QTest::mouseClick(ui->buttonMainSave, Qt::LeftButton);
  ASSERT_TRUE(ui->widgetMessageError->isVisible());
  EXPECT_EQ(ui->labelMessageError->text(), U("구성이 변경되었습니다. 저장할까요"));
  EXPECT_EQ(ui->buttonConfirm->text(), U("예"));
  EXPECT_EQ(ui->buttonClose->text(), U("아니요"));
  const QString shots = qEnvironmentVariable("TALQUIST_PNG_DIR");
  if (!shots.isEmpty()) {
    QDir().mkpath(shots);
    EXPECT_TRUE(window->grab().save(shots + "/talquist_korean.png"));
  }
  QTest::mouseClick(ui->buttonConfirm, Qt::LeftButton);
  EXPECT_EQ(ui->labelMessageError->text(), U("구성이 저장되었습니다."));
  EXPECT_NE(dir.Read("dravel.ini").find("Language=7"), std::string::npos);

  mainWindow = nullptr;
  window.reset();
  TalquistFinish();
}

// Each flag loads its own shipped file: the title and the main page's caption
// are that file's, and no failure panel shows.
TEST(TalquistLanguage, EveryFlagLoadsItsShippedLanguage) {
  TempProgramDir dir;
  dir.CopySample();
  for (const LanguageFlag &f : kLanguageFlags) dir.CopyLanguage(f.language);
  char name[] = "Talquist";
  char *argv[] = {name, nullptr};
  TalquistStartup(1, argv);
  ASSERT_EQ(startupState, kStartupOk);
  auto window = std::make_unique<MainWindow>();
  mainWindow = window.get();
  Ui_MainWindow *ui = window->ui;
  ui->rotatestackedWidget->animationEnabled = false;
  window->show();
  QTest::mouseClick(ui->buttonMainLanguage, Qt::LeftButton);
  for (const LanguageFlag &f : kLanguageFlags) {
    SCOPED_TRACE(f.button);
    auto *flag = window->findChild<QAbstractButton *>(QLatin1String(f.button));
    ASSERT_NE(flag, nullptr);
    QTest::mouseClick(flag, Qt::LeftButton);
    EXPECT_FALSE(ui->widgetMessageError->isVisible());
    EXPECT_EQ(INI1.System.Language, f.language);
    EXPECT_EQ(ui->labelTitle->text(), "DRAVEL " + U(ShippedLanguageText(f.language, "[Brennet]", 0).c_str()));
    EXPECT_EQ(ui->labelMainConfig->text(), U(ShippedLanguageText(f.language, "[Brennet]", 16).c_str()));
  }
  mainWindow = nullptr;
  window.reset();
  TalquistFinish();
}

}  // namespace

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  formkit::RegisterFormFonts();
  return RUN_ALL_TESTS();
}
