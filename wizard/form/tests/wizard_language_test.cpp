// The wizard's Russia flag with the shipped Russian language file: the pages
// switch at once, Cyrillic intact in the title, the welcome page, the
// language box and the next page; the UPS name's counter of bytes in each
// language. One scenario per process.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractButton>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <initializer_list>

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

// The wizard started on dir with the sample configuration and the shipped
// files of languages.
void StartWith(TempProgramDir& dir, std::initializer_list<int> languages) {
  dir.CopySample();
  for (int language : languages) dir.CopyLanguage(language);
  char arg0[] = "Quorvell";
  char* argv[] = {arg0, nullptr};
  ASSERT_EQ(WizardStartupIn(1, argv, true), kWizardOk);
}

// Types text key by key, as a keyboard (or an input method) delivers it.
void TypeInto(QWidget* edit, const QString& text) {
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(edit, &press);
  }
}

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
  ASSERT_NO_FATAL_FAILURE(StartWith(dir, {0, 2, 7}));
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

// The UPS name keeps what the suite keeps of a name (20 bytes of UTF-8) and
// says so: a counter of bytes in the chosen language, typing past it refused
// between characters, a longer name shown and saved cut at a character.
TEST(WizardLanguage, UpsNameShowsWhatFitsAndKeepsWholeCharacters) {
  TempProgramDir dir;
  ASSERT_NO_FATAL_FAILURE(StartWith(dir, {0, 2, 6}));
  {
    MainWindow w;
    Ui_MainWindow& ui = *w.form();
    ui.rotatestackedWidget->animationEnabled = false;
    w.show();
    QLabel* counter = nullptr;
    for (QLabel* l : ui.lineEditUPSName->findChildren<QLabel*>()) counter = l;
    ASSERT_NE(counter, nullptr);
    const QString shots = qEnvironmentVariable("WIZARD_PNG_DIR");
    const struct {
      int language;
      const char* flag;
      const char* shot;
    } cases[] = {{0, "buttonGreatBritain", "english"}, {2, "buttonGermany", "german"}, {6, "buttonChina", "chinese"}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.flag);
      w.findChild<QAbstractButton*>(QLatin1String(c.flag))->click();
      ui.buttonNext->click();
      ASSERT_EQ(ui.rotatestackedWidget->currentIndex(), 1);
      // Seven Chinese characters (21 bytes) typed: the seventh does not fit.
      ui.lineEditUPSName->clear();
      ui.lineEditUPSName->setFocus();
      TypeInto(ui.lineEditUPSName, U("\xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99\xA8\xE6\x9C\xBA\xE6\x88\xBF\xE7\x94\xB5\xE6\xBA\x90"));
      EXPECT_EQ(ui.lineEditUPSName->text(), U("\xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99\xA8\xE6\x9C\xBA\xE6\x88\xBF\xE7\x94\xB5"));
      const std::string bytes = ShippedLanguageText(c.language, "[Quorvell]", 95);
      ASSERT_EQ(bytes.substr(0, 6), "%s/%s ");
      EXPECT_EQ(counter->text(), "18/20" + U(bytes.c_str() + 5));
      EXPECT_TRUE(counter->isVisible());
      if (!shots.isEmpty()) {
        EXPECT_TRUE(w.grab().save(shots + "/wizard_name_" + c.shot + ".png"));
      }
      ui.buttonPreviuos_2->click();
    }
    // A longer name set in the field ("ИБП Серверная", 25 bytes, as an older
    // editor stored it) shows and is saved cut between characters.
    ui.buttonNext->click();
    ui.lineEditUPSName->setText(U("\xD0\x98\xD0\x91\xD0\x9F \xD0\xA1\xD0\xB5\xD1\x80\xD0\xB2\xD0\xB5\xD1\x80\xD0\xBD\xD0\xB0\xD1\x8F"));
    EXPECT_EQ(ui.lineEditUPSName->text().toUtf8().size(), 19);
    EXPECT_TRUE(counter->text().startsWith("19/20"));
    if (!shots.isEmpty()) {
      EXPECT_TRUE(w.grab().save(shots + "/wizard_name_over.png"));
    }
    UpsPage page;
    page.name = ui.lineEditUPSName->text().toUtf8().toStdString();
    page.model = 0;
    page.connection = kConnectionRemote;
    page.address = "127.0.0.1";
    StoreUpsPage(INI1, page);
    EXPECT_EQ(std::string(INI1.Ups[0].Name), "\xD0\x98\xD0\x91\xD0\x9F \xD0\xA1\xD0\xB5\xD1\x80\xD0\xB2\xD0\xB5\xD1\x80");
  }
  WizardFinish();
}

}  // namespace
