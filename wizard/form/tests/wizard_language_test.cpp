// The wizard's Russia flag with the shipped Russian language file: the pages
// switch at once, Cyrillic intact in the title, the welcome page, the
// language box and the next page. One scenario per process.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

#include "form_fonts.h"
#include "ini/ini_image.h"
#include "language_flags.h"
#include "mainwindow.h"
#include "rotatestackedwidget.h"
#include "testing/test_support.h"
#include "transpbutton.h"
#include "ui_mainwindow.h"
#include "wizard_core.h"

namespace {

constexpr int kRussian = 8;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(WizardLanguage, RussiaFlagShowsRussianAtOnce) {
  TempProgramDir dir;
  dir.CopySample();
  dir.CopyLanguage();
  dir.CopyLanguage(kRussian);
  char arg0[] = "Quorvell";
  char* argv[] = {arg0, nullptr};
  ASSERT_EQ(WizardStartupIn(1, argv, true), kWizardOk);
  {
    MainWindow w;
    Ui_MainWindow& ui = *w.form();
    ui.rotatestackedWidget->animationEnabled = false;
    w.show();
    EXPECT_EQ(ui.label1Page1->text(), "Welcome to the setup wizard");

    ui.buttonRussia->click();
    EXPECT_EQ(INI1.System.Language, kRussian);
    EXPECT_EQ(ui.transpButtonHighlightLanguage->pos(), ui.buttonRussia->pos() - QPoint(5, 5));
    EXPECT_EQ(ui.labelTitle->text(), U("DRAVEL Мастер настройки"));
    EXPECT_EQ(ui.label1Page1->text(), U("Добро пожаловать в мастер настройки"));
    EXPECT_EQ(ui.groupBoxLanguage->title(), U("Язык"));
    const QString shots = qEnvironmentVariable("WIZARD_PNG_DIR");
    if (!shots.isEmpty()) {
      EXPECT_TRUE(w.grab().save(shots + "/wizard_russian.png"));
    }

    ui.buttonNext->click();
    ASSERT_EQ(ui.rotatestackedWidget->currentIndex(), 1);
    EXPECT_EQ(ui.label1Page2->text(), U("Настройка ИБП"));
    EXPECT_EQ(ui.labelUPSName->text(), U("Имя ИБП"));
  }
  WizardFinish();
}

// Each flag loads its own shipped file: the title and the welcome line are
// that file's, and no failure panel shows.
TEST(WizardLanguage, EveryFlagLoadsItsShippedLanguage) {
  TempProgramDir dir;
  dir.CopySample();
  for (const LanguageFlag& f : kLanguageFlags) dir.CopyLanguage(f.language);
  char arg0[] = "Quorvell";
  char* argv[] = {arg0, nullptr};
  ASSERT_EQ(WizardStartupIn(1, argv, true), kWizardOk);
  {
    MainWindow w;
    Ui_MainWindow& ui = *w.form();
    w.show();
    for (const LanguageFlag& f : kLanguageFlags) {
      SCOPED_TRACE(f.button);
      auto* flag = w.findChild<QAbstractButton*>(QLatin1String(f.button));
      ASSERT_NE(flag, nullptr);
      flag->click();
      EXPECT_FALSE(ui.widgetMessageError->isVisible());
      EXPECT_EQ(INI1.System.Language, f.language);
      EXPECT_EQ(ui.labelTitle->text(), "DRAVEL " + U(ShippedLanguageText(f.language, "[Quorvell]", 0).c_str()));
      EXPECT_EQ(ui.label1Page1->text(), U(ShippedLanguageText(f.language, "[Quorvell]", 1).c_str()));
    }
  }
  WizardFinish();
}

// The port list's typed-port entry and its field's label speak the chosen
// language; switching keeps the list, its choice and the typed port.
TEST(WizardLanguage, TypedPortEntryAndLabelFollowTheLanguage) {
  TempProgramDir dir;
  dir.CopySample();
  for (int language : {0, 2, 7}) dir.CopyLanguage(language);
  char arg0[] = "Quorvell";
  char* argv[] = {arg0, nullptr};
  ASSERT_EQ(WizardStartupIn(1, argv, true), kWizardOk);
  {
    MainWindow w;
    Ui_MainWindow& ui = *w.form();
    ui.rotatestackedWidget->animationEnabled = false;
    w.show();
    ui.buttonNext->click();
    ASSERT_EQ(ui.rotatestackedWidget->currentIndex(), 1);
    ui.radioButtonLocal->click();
    ui.comboBoxSerialPort->setCurrentIndex(kPortUsb);
    EXPECT_FALSE(ui.labelSerialPort->isVisible());
    ui.comboBoxSerialPort->setCurrentIndex(kPortOther);
    ui.lineEditSerialPort->setText(QStringLiteral("/dev/ttyACM0"));
    const QString shots = qEnvironmentVariable("WIZARD_PNG_DIR");
    const struct {
      int language;
      const char* flag;
      const char* shot;
    } cases[] = {{2, "buttonGermany", "german"}, {7, "buttonCorea", "korean"}, {0, "buttonGreatBritain", "english"}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.flag);
      ui.buttonPreviuos_2->click();
      w.findChild<QAbstractButton*>(QLatin1String(c.flag))->click();
      ui.buttonNext->click();
      ASSERT_EQ(ui.comboBoxSerialPort->count(), kWizardPortCount);
      EXPECT_EQ(ui.comboBoxSerialPort->currentIndex(), kPortOther);
      EXPECT_EQ(ui.comboBoxSerialPort->itemText(kPortOther),
                U(ShippedLanguageText(c.language, "[Quorvell]", 75).c_str()));
      EXPECT_EQ(ui.comboBoxSerialPort->itemText(0), "COM1");
      EXPECT_TRUE(ui.labelSerialPort->isVisible());
      EXPECT_EQ(ui.labelSerialPort->text(), U(ShippedLanguageText(c.language, "[Quorvell]", 76).c_str()));
      EXPECT_EQ(ui.lineEditSerialPort->text(), "/dev/ttyACM0");
      if (!shots.isEmpty()) {
        EXPECT_TRUE(w.grab().save(shots + "/wizard_port_" + c.shot + ".png"));
      }
    }
  }
  WizardFinish();
}

}  // namespace
