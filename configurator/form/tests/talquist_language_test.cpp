// The configurator's Korea flag with the shipped Korean language file: the
// window switches at once, Hangul intact in the title, the captions and the
// save question, and the choice is saved; the device name's counter of bytes
// in each language. One scenario per process.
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
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <initializer_list>
#include <memory>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

constexpr int kKorean = 7;

QString U(const char *utf8) { return QString::fromUtf8(utf8); }

// The program started on a directory with the sample configuration and the
// given language files, and its window shown.
class Program {
 public:
  explicit Program(std::initializer_list<int> languages) {
    dir.CopySample();
    for (int n : languages) dir.CopyLanguage(n);
    char name[] = "Talquist";
    char *argv[] = {name, nullptr};
    TalquistStartup(1, argv);
    window = std::make_unique<MainWindow>();
    mainWindow = window.get();
    ui = window->ui;
    ui->rotatestackedWidget->animationEnabled = false;
    window->show();
  }
  ~Program() {
    mainWindow = nullptr;
    window.reset();
    TalquistFinish();
  }

  TempProgramDir dir;
  std::unique_ptr<MainWindow> window;
  Ui_MainWindow *ui = nullptr;
};

void Click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

TEST(TalquistLanguage, KoreaFlagShowsKoreanAndSavesTheChoice) {
  Program p({0, kKorean});
  ASSERT_EQ(startupState, kStartupOk);
  Ui_MainWindow *ui = p.ui;
  EXPECT_EQ(ui->labelMainConfig->text(), "System settings");

  Click(ui->buttonMainLanguage);
  Click(ui->buttonCorea);
  EXPECT_EQ(INI1.System.Language, kKorean);
  EXPECT_EQ(ui->labelTitle->text(), U("DRAVEL UPS 모니터링 구성"));
  EXPECT_EQ(ui->labelMainConfig->text(), U("시스템 설정"));
  Click(ui->buttonLanguageReturn);

  Click(ui->buttonMainSave);
  ASSERT_TRUE(ui->widgetMessageError->isVisible());
  EXPECT_EQ(ui->labelMessageError->text(), U("구성이 변경되었습니다. 저장할까요?"));
  EXPECT_EQ(ui->buttonConfirm->text(), U("예"));
  EXPECT_EQ(ui->buttonClose->text(), U("아니요"));
  const QString shots = qEnvironmentVariable("TALQUIST_PNG_DIR");
  if (!shots.isEmpty()) {
    QDir().mkpath(shots);
    EXPECT_TRUE(p.window->grab().save(shots + "/talquist_korean.png"));
  }
  Click(ui->buttonConfirm);
  EXPECT_EQ(ui->labelMessageError->text(), U("구성이 저장되었습니다."));
  EXPECT_NE(p.dir.Read("dravel.ini").find("Language=7"), std::string::npos);
}

// The jobs page says where the shutdown script is and whether the daemon can
// start it, in the language chosen, and follows a script made meanwhile.
TEST(TalquistLanguage, JobsPageNamesTheShutdownScript) {
  Program p({0, 2, 6});
  ASSERT_EQ(startupState, kStartupOk);
  Ui_MainWindow *ui = p.ui;
  const QString path = QString::fromStdString(p.dir.file("ups_shut.scr"));
  Click(ui->buttonMainJobs);
  EXPECT_EQ(ui->labelEditSystemShutdown->text(),
            "Shutdown script " + path + ": missing. Until it exists, no UPS is switched off and the computer is not "
                                        "shut down.");
  p.dir.Write("ups_shut.scr", "#!/bin/sh\r\n/sbin/shutdown -h now\r\n");
  ASSERT_EQ(chmod(p.dir.file("ups_shut.scr").c_str(), 0750), 0);
  Click(ui->buttonEditScript);
  EXPECT_TRUE(ui->labelMessageError->text().startsWith("Shutdown script " + path +
                                                        " cannot be started: its first line ends in a CR"))
      << ui->labelMessageError->text().toStdString();
  Click(ui->buttonConfirm);
  const QString shots = qEnvironmentVariable("TALQUIST_PNG_DIR");
  for (const auto &[flag, name] : {std::pair{ui->buttonGreatBritain, "en"}, {ui->buttonGermany, "de"}, {ui->buttonChina, "zh"}}) {
    Click(ui->buttonJobsReturn);
    Click(ui->buttonMainLanguage);
    Click(flag);
    Click(ui->buttonLanguageReturn);
    Click(ui->buttonMainJobs);
    EXPECT_TRUE(ui->labelEditSystemShutdown->text().contains(path)) << name;
    if (!shots.isEmpty()) {
      QDir().mkpath(shots);
      EXPECT_TRUE(p.window->grab().save(shots + "/talquist_jobs_" + name + ".png"));
    }
  }
}

// Each flag loads its own shipped file: the title and the main page's caption
// are that file's, and no failure panel shows.
TEST(TalquistLanguage, EveryFlagLoadsItsShippedLanguage) {
  Program p({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  ASSERT_EQ(startupState, kStartupOk);
  Click(p.ui->buttonMainLanguage);
  for (const LanguageFlag &f : kLanguageFlags) {
    SCOPED_TRACE(f.button);
    auto *flag = p.window->findChild<QAbstractButton *>(QLatin1String(f.button));
    ASSERT_NE(flag, nullptr);
    Click(flag);
    EXPECT_FALSE(p.ui->widgetMessageError->isVisible());
    EXPECT_EQ(INI1.System.Language, f.language);
    EXPECT_EQ(p.ui->labelTitle->text(), "DRAVEL " + U(ShippedLanguageText(f.language, "[Brennet]", 0).c_str()));
    EXPECT_EQ(p.ui->labelMainConfig->text(), U(ShippedLanguageText(f.language, "[Brennet]", 16).c_str()));
  }
}

// The device name keeps what the suite keeps of a name (20 bytes of UTF-8)
// and says so in each language: a counter of bytes beside the typed name,
// typing past it refused between characters; a longer name set in the field
// is shown and stored cut at a character.
TEST(TalquistLanguage, DeviceNameShowsWhatFitsAndKeepsWholeCharacters) {
  Program p({0, 2, 6});
  ASSERT_EQ(startupState, kStartupOk);
  Ui_MainWindow *ui = p.ui;
  QLabel *counter = nullptr;
  for (QLabel *l : ui->lineEditDeviceName->findChildren<QLabel *>()) counter = l;
  ASSERT_NE(counter, nullptr);
  const QString shots = qEnvironmentVariable("TALQUIST_PNG_DIR");
  if (!shots.isEmpty()) QDir().mkpath(shots);
  const QString chinese = U("\xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99\xA8\xE6\x9C\xBA\xE6\x88\xBF\xE7\x94\xB5\xE6\xBA\x90");
  const struct {
    int language;
    QAbstractButton *flag;
    const char *shot;
  } cases[] = {{0, ui->buttonGreatBritain, "english"}, {2, ui->buttonGermany, "german"}, {6, ui->buttonChina, "chinese"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.shot);
    Click(ui->buttonMainLanguage);
    Click(c.flag);
    Click(ui->buttonLanguageReturn);
    Click(ui->buttonMainConfig);
    Click(ui->buttonConfigAdd);
    ASSERT_EQ(ui->rotatestackedWidget->currentIndex(), 3);
    ui->lineEditDeviceName->clear();
    ui->lineEditDeviceName->setFocus();
    for (const QChar ch : chinese) {  // key by key, as an input method delivers them
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(ui->lineEditDeviceName, &press);
    }
    EXPECT_EQ(ui->lineEditDeviceName->text(), chinese.left(6));  // the seventh would pass 20 bytes
    const std::string bytes = ShippedLanguageText(c.language, "[Brennet]", 576);
    ASSERT_EQ(bytes.substr(0, 6), "%s/%s ");
    EXPECT_EQ(counter->text(), "18/20" + U(bytes.c_str() + 5));
    EXPECT_TRUE(counter->isVisible());
    EXPECT_EQ(counter->toolTip().toStdString().find("20"), ShippedLanguageText(c.language, "[Brennet]", 575).find("%s"));
    if (!shots.isEmpty()) {
      EXPECT_TRUE(p.window->grab().save(shots + "/talquist_name_" + c.shot + ".png"));
    }
    if (c.language != 6) {
      Click(ui->buttonConfigDeviceReturn);
      if (ui->widgetMessageError->isVisible()) Click(ui->buttonConfirm);
      Click(ui->buttonConfigReturn);
    }
  }
  // "ИБП Серверная" (25 bytes) set in the field: shown and stored cut to 19.
  const int slot = p.window->editIndex;
  ui->lineEditDeviceName->setText(U("\xD0\x98\xD0\x91\xD0\x9F \xD0\xA1\xD0\xB5\xD1\x80\xD0\xB2\xD0\xB5\xD1\x80\xD0\xBD\xD0\xB0\xD1\x8F"));
  EXPECT_TRUE(counter->text().startsWith("19/20"));
  ui->comboBoxPRTKCode->setCurrentIndex(0);
  Click(ui->buttonConfigDeviceSave);
  ASSERT_FALSE(ui->widgetMessageError->isVisible()) << ui->labelMessageError->text().toStdString();
  EXPECT_EQ(std::string(INI1.Ups[slot].Name), "\xD0\x98\xD0\x91\xD0\x9F \xD0\xA1\xD0\xB5\xD1\x80\xD0\xB2\xD0\xB5\xD1\x80");
}

}  // namespace
