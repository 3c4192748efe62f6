// The wizard's window on a configuration of its own, one scenario per process:
// start-up failures, a first run saved and read back through the real reader
// and started by the daemon against the simulated UPS, leaving without a save,
// page checks, the language switch and the hand-over to the configurator.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QTest>
#include <QImage>
#include <QLabel>
#include <QLineEdit>


#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "branding.h"
#include "daemon_process.h"
#include "form_fonts.h"
#include "ini/disk_stamp.h"
#include "ini/ini_image.h"
#include "ini/ini_reader.h"
#include "ini/ini_writer.h"
#include "lang.h"
#include "mainwindow.h"
#include "prog_dir.h"
#include "rotatestackedwidget.h"
#include "simpleslideswitch.h"
#include "testing/test_support.h"
#include "transpbutton.h"
#include "ui_mainwindow.h"
#include "wizard_core.h"
#include "wizard_texts.h"
#include "wizard_window.h"

namespace {

// A program directory for the wizard: the sample configuration (first run: no
// device yet) and the English texts, on a port of this test.
struct WizardDir {
  TempProgramDir dir;
  unsigned short port = PrepareDaemonDir(dir, 38);

  // Rewrites the configuration through the real writer after change(INI).
  template <class F>
  void Rewrite(F change) {
    ASSERT_EQ(LoadIniFiles(kIniKeepScheduleText), 0);
    change(INI);
    ASSERT_EQ(SaveAllINI(kSaveKeepScheduleText), 0);
  }
  void FirstRun() {
    Rewrite([](IniStructure& ini) { memset(ini.Ups, 0, sizeof ini.Ups); });
  }
};

QString Lang(int n) { return QString::fromUtf8(LangText(n)); }

TEST(WizardWindow, MissingConfigurationShowsItsPanelAndEndsWithZero) {
  TempProgramDir dir;
  dir.CopyLanguage();
  ASSERT_EQ(Start(), kWizardNoConfig);
  Window win;
  EXPECT_EQ(win.Message(), "Cannot load initialization file !");
  EXPECT_TRUE(win.PanelButtons(false, true, false));
  EXPECT_EQ(win.ui.buttonConfirm->text(), "Close");
  win.ui.buttonConfirm->click();
  EXPECT_FALSE(win.w.isVisible());
  WizardFinish();
  EXPECT_EQ(WizardExitStatus(), 0);
  EXPECT_FALSE(dir.Exists("dravel.ini"));
}

TEST(WizardWindow, MissingLanguageFileShowsItsPanel) {
  TempProgramDir dir;
  dir.CopySample();
  ASSERT_EQ(Start(), kWizardNoLanguage);
  Window win;
  EXPECT_EQ(win.Message(), "Cannot load language strings file !");
  EXPECT_TRUE(win.PanelButtons(false, true, false));
  win.ui.buttonConfirm->click();
  EXPECT_FALSE(win.w.isVisible());
  WizardFinish();
  EXPECT_EQ(WizardExitStatus(), 0);
}

TEST(WizardWindow, FirstRunSavesItsKeysAndTheDaemonStartsOnThem) {
  WizardDir wd;
  wd.FirstRun();
  // A second language whose title differs.
  std::string it = wd.dir.Read("langnew_00.ini");
  size_t at = it.find("[Quorvell]\nString000=\"Setup Wizard\"");
  ASSERT_NE(at, std::string::npos);
  it.replace(at, 35, "[Quorvell]\nString000=\"Configurazione\"");
  wd.dir.Write("langnew_01.ini", it);
  static IniStructure before;
  ASSERT_EQ(Start(), kWizardOk);
  memcpy(&before, &INI, sizeof before);

  Window win;
  // Defaults of a first run.
  EXPECT_EQ(win.ui.lineEditUPSName->text(), "UPS 01");
  EXPECT_EQ(win.ui.comboBoxSerialPort->currentText(), "USB");
  EXPECT_TRUE(win.ui.switchShutdownAfterAcFail->isChecked());
  EXPECT_EQ(win.ui.lineEditShutdownAfterAcFail->text(), "5");
  EXPECT_FALSE(win.ui.lineEditShutdownAutonomy->isEnabled());
  // The banner of the suite's branding.
  const QImage banner(NeutralBranding() ? ":/images/talquist/banner_Didavi.png" : ":/images/talquist/banner_Tarvin.png");
  EXPECT_EQ(win.ui.statusBar->backgroundGroup.toImage().convertToFormat(QImage::Format_ARGB32),
            banner.convertToFormat(QImage::Format_ARGB32));

  win.ui.buttonItaly->click();
  EXPECT_EQ(win.ui.labelTitle->text(), "DRAVEL Configurazione");
  EXPECT_EQ(win.ui.transpButtonHighlightLanguage->pos(), win.ui.buttonItaly->pos() - QPoint(5, 5));
  win.ui.buttonNext->click();
  ASSERT_EQ(win.Page(), 1);

  const std::string link = wd.dir.file("ups-link");
  win.ui.lineEditUPSName->setText(QString::fromUtf8("Serverraum \xc3\xa4"));
  win.ui.comboBoxPRTKCode->setCurrentIndex(0);  // VARKO11201XX
  win.ui.comboBoxSerialPort->setCurrentIndex(kPortOther);
  EXPECT_TRUE(win.ui.lineEditSerialPort->isVisibleTo(&win.w));
  win.ui.lineEditSerialPort->setText(QString::fromStdString(link));
  win.ui.buttonNext_2->click();
  ASSERT_EQ(win.Page(), 2) << win.Message().toStdString();

  win.ui.switchShutdownAutonomy->setChecked(true);
  win.ui.lineEditShutdownAfterAcFail->setText("3");
  win.ui.lineEditShutdownAutonomy->setText("2");
  win.ui.switchShutdownUPS->setChecked(true);
  win.ui.lineEditShutdownUPS->setText("90");
  win.ui.buttonNext_3->click();
  ASSERT_EQ(win.Page(), 3) << win.Message().toStdString();

  win.ui.buttonSave->click();
  EXPECT_EQ(win.Message(), Lang(kTextSaveQuestion));
  EXPECT_TRUE(win.PanelButtons(true, true, true));
  win.ui.buttonConfirm->click();
  EXPECT_EQ(win.Message(), Lang(kTextSaved));
  win.ui.buttonConfirm->click();
  EXPECT_FALSE(win.w.isVisible());
  EXPECT_EQ(WizardExitStatus(), 1);

  // Read back through the real reader: exactly the wizard's keys changed.
  static IniStructure want;
  memcpy(&want, &before, sizeof want);
  want.System.Language = 1;
  UpsConfig& u = want.Ups[0];
  strcpy(u.Name, "Serverraum \xc3\xa4");
  strcpy(u.Type, "VARKO11201XX");
  strcpy(u.Port, link.c_str());
  u.SystemShutdown = u.SystemShutDelayAllow = u.SystemShutLeadAllow = u.UPSShutdown = u.UPSReboot = 1;
  u.SystemShutdownDelay = 3;
  u.SystemShutdownLead = 2;
  u.UPSShutdownDelay = 90;
  ASSERT_EQ(LoadIniFiles(kIniKeepScheduleText), 0);
  EXPECT_EQ(memcmp(&INI, &want, sizeof want), 0);
  EXPECT_NE(wd.dir.Read("dravel.ini").find("Data=\"5F5E10000000030200\""), std::string::npos);

  // The daemon starts on it and polls the simulated VARKO UPS at address 0.
  pid_t sim = ForkChild();
  if (sim == 0) {
    execl(UPSSIM_FILE, "upssim", "--link", link.c_str(), "--record", wd.dir.file("frames.log").c_str(), "0:varko21",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_TRUE(WaitFor([&] { return wd.dir.Exists("ups-link"); }, 5000));
  pid_t daemon = StartDaemonProcess(wd.dir, {});
  bool polled = WaitFor([&] { return wd.dir.Exists("frames.log") && !wd.dir.Read("frames.log").empty(); }, 20000);
  bool running = waitpid(daemon, nullptr, WNOHANG) == 0;
  SignalOnceCaught(daemon, SIGTERM);
  WaitExit(daemon, 15000);
  kill(sim, SIGTERM);
  waitpid(sim, nullptr, 0);
  EXPECT_TRUE(polled) << wd.dir.Read("stdout.txt");
  EXPECT_TRUE(running) << wd.dir.Read("stdout.txt");
  WizardFinish();
}

TEST(WizardWindow, CancelWritesNothing) {
  WizardDir wd;
  const std::string stored = wd.dir.Read("dravel.ini");
  ASSERT_EQ(Start(), kWizardOk);
  Window win;
  win.ui.buttonNext->click();
  win.ui.lineEditUPSName->setText("changed");
  win.ui.comboBoxPRTKCode->setCurrentIndex(0);
  win.ui.buttonNext_2->click();
  win.ui.buttonCancel_3->click();
  EXPECT_EQ(win.Message(), Lang(kTextLeaveQuestion));
  EXPECT_TRUE(win.PanelButtons(true, true, false));
  win.ui.buttonAbort->click();
  EXPECT_TRUE(win.w.isVisible());
  EXPECT_EQ(win.Page(), 2);
  win.ui.buttonCancel_3->click();
  win.ui.buttonConfirm->click();
  EXPECT_FALSE(win.w.isVisible());
  EXPECT_EQ(WizardExitStatus(), 0);
  EXPECT_EQ(wd.dir.Read("dravel.ini"), stored);
  WizardFinish();
}

TEST(WizardWindow, FailedChecksShowTheirTextAndOnlyHideThePanel) {
  WizardDir wd;
  ASSERT_EQ(Start(), kWizardOk);
  Window win;
  win.ui.buttonNext->click();
  // The sample's model is none of the five: it is offered after them and chosen.
  EXPECT_EQ(win.ui.comboBoxPRTKCode->currentIndex(), kModelStored);
  EXPECT_EQ(win.ui.comboBoxPRTKCode->currentText(), QString::fromUtf8(INI.Ups[0].Type));
  win.ui.comboBoxPRTKCode->setCurrentIndex(-1);
  win.ui.buttonCancel_2->click();  // a leave question first, then aborted
  win.ui.buttonAbort->click();
  win.ui.buttonNext_2->click();
  EXPECT_EQ(win.Message(), Lang(kTextNoModel));
  EXPECT_TRUE(win.PanelButtons(false, true, false));
  win.ui.buttonConfirm->click();  // only hides: neither leaves nor saves
  EXPECT_TRUE(win.w.isVisible());
  EXPECT_EQ(win.Page(), 1);

  win.ui.comboBoxPRTKCode->setCurrentIndex(2);  // PLOXA on USB
  win.ui.radioButtonLocal->click();
  win.ui.buttonNext_2->click();
  EXPECT_EQ(win.Message(), Lang(kTextUsbNeedsVarko));
  win.ui.buttonConfirm->click();
  win.ui.comboBoxSerialPort->setCurrentIndex(0);
  win.ui.buttonNext_2->click();
  ASSERT_EQ(win.Page(), 2);

  win.ui.switchShutdownAfterAcFail->setChecked(true);
  win.ui.lineEditShutdownAfterAcFail->setText("70000");
  win.ui.buttonPreviuos_3->click();
  EXPECT_EQ(win.Message(), Lang(kTextBadAcFailDelay));
  EXPECT_EQ(win.Page(), 2);
  EXPECT_EQ(INI1.Ups[0].SystemShutdownDelay, INI.Ups[0].SystemShutdownDelay);
  win.ui.buttonConfirm->click();

  // A UPS switch left on while the group was disabled gets its delay back with the group.
  win.ui.switchShutdownUPS->setChecked(true);
  win.ui.switchShutdownAfterAcFail->setChecked(false);
  win.ui.switchShutdownAutonomy->setChecked(false);
  EXPECT_FALSE(win.ui.lineEditShutdownUPS->isEnabled());
  win.ui.switchShutdownAutonomy->setChecked(true);
  EXPECT_TRUE(win.ui.lineEditShutdownUPS->isEnabled());
  EXPECT_FALSE(win.ui.lineEditShutdownUPS->text().isEmpty());
  WizardFinish();
}

TEST(WizardWindow, FailedLanguageSwitchKeepsTextsAndStoredLanguage) {
  WizardDir wd;
  ASSERT_EQ(Start(), kWizardOk);
  Window win;
  const QString title = win.ui.labelTitle->text();
  const QPoint frame = win.ui.transpButtonHighlightLanguage->pos();
  win.ui.buttonPoland->click();  // no langnew_11.ini
  EXPECT_EQ(win.Message(), Lang(kTextLanguageFailed));
  EXPECT_EQ(win.ui.labelTitle->text(), title);
  EXPECT_EQ(win.ui.transpButtonHighlightLanguage->pos(), frame);
  EXPECT_EQ(INI1.System.Language, 0);
  WizardFinish();
}

TEST(WizardWindow, SetupStartsTheConfiguratorOfTheProgramDirectory) {
  WizardDir wd;
  TempProgramDir cwd;  // a planted configurator in the current directory
  auto script = [](const TempProgramDir& d, const char* mark) {
    d.Write("Talquist", std::string("#!/bin/sh\ntouch ") + d.path() + mark + "\n");
    chmod(d.file("Talquist").c_str(), 0755);
  };
  script(cwd, "planted-ran");
  ASSERT_EQ(chdir(cwd.path().c_str()), 0);
  SetProgramDirectoryFromArgv0(wd.dir.file("Quorvell").c_str());
  ASSERT_EQ(Start(), kWizardOk);
  Window win;
  win.ui.buttonSetup->click();  // none in the program directory yet
  EXPECT_EQ(win.Message(), Lang(kTextNoConfigurator));
  EXPECT_TRUE(win.w.isVisible());
  win.ui.buttonConfirm->click();
  EXPECT_TRUE(win.w.isVisible());

  script(wd.dir, "stub-ran");
  win.ui.buttonSetup->click();
  EXPECT_TRUE(wd.dir.Exists("stub-ran"));
  EXPECT_FALSE(cwd.Exists("planted-ran"));
  EXPECT_FALSE(win.w.isVisible());
  WizardFinish();
}

// The language page from the keyboard: the current flag has the focus, shown
// by a frame; Tab moves it; Return, Enter and Space choose the flag.
TEST(WizardWindow, LanguageFlagsWorkFromTheKeyboard) {
  WizardDir wd;
  ASSERT_EQ(Start(), kWizardOk);
  Window win;
  win.w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&win.w));
  auto* marker = win.ui.groupBoxLanguage->findChild<QFrame*>("frameLanguageFocus");
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(QApplication::focusWidget(), win.ui.buttonGreatBritain);
  EXPECT_TRUE(marker->isVisible());
  EXPECT_TRUE(marker->geometry().contains(win.ui.buttonGreatBritain->geometry()));

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QWidget* next = QApplication::focusWidget();
  ASSERT_EQ(next, win.ui.buttonGermany);  // the next flag of the row
  EXPECT_EQ(next->parentWidget(), win.ui.groupBoxLanguage);
  EXPECT_TRUE(marker->geometry().contains(next->geometry()));
  EXPECT_TRUE(win.w.grab().save(QStringLiteral(SHOT_DIR "/wizard-focus.png")));

  // Poland has no language file here: each key shows the failed switch.
  win.ui.buttonPoland->setFocus();
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    SCOPED_TRACE(key);
    QTest::keyClick(win.ui.buttonPoland, key);
    EXPECT_EQ(win.Message(), Lang(kTextLanguageFailed));
    win.ui.buttonConfirm->click();
    EXPECT_EQ(win.Message(), QString());
    win.ui.buttonPoland->setFocus();
  }
  // Return on the English flag switches (to the same language) at once.
  win.ui.buttonGreatBritain->setFocus();
  QTest::keyClick(win.ui.buttonGreatBritain, Qt::Key_Return);
  EXPECT_EQ(win.Message(), QString());
  EXPECT_EQ(win.ui.transpButtonHighlightLanguage->pos(), win.ui.buttonGreatBritain->pos() - QPoint(5, 5));
  WizardFinish();
}

// The configuration files of a program directory, each as its lines.
std::map<std::string, std::vector<std::string>> ConfigLines(const TempProgramDir& dir) {
  std::map<std::string, std::vector<std::string>> files;
  for (const char* name : {"dravel.ini", "jobs.ini", "jobsSTS.ini", "jobsKZD.ini", "jobsJQW.ini", "group_00.ini",
                           "sensor.ini", "modular.ini"}) {
    if (!dir.Exists(name)) continue;
    std::vector<std::string> lines;
    std::string text = dir.Read(name);
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
      end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(at, end - at));
    }
    files[name] = lines;
  }
  return files;
}

// On the installed sample, a renamed UPS saved: every line but the name is
// kept byte for byte, the address and the model among them.
TEST(WizardWindow, SaveOnTheSampleKeepsWhatThePagesDoNotShow) {
  WizardDir wd;
  const auto before = ConfigLines(wd.dir);
  ASSERT_EQ(Start(), kWizardOk);
  Window win;
  win.ui.buttonNext->click();
  win.ui.lineEditUPSName->setText("UPS-A2");
  win.ui.buttonNext_2->click();
  ASSERT_EQ(win.Page(), 2) << win.Message().toStdString();
  win.ui.buttonNext_3->click();
  ASSERT_EQ(win.Page(), 3) << win.Message().toStdString();
  win.ui.buttonSave->click();
  win.ui.buttonConfirm->click();
  ASSERT_EQ(win.Message(), Lang(kTextSaved));
  const auto after = ConfigLines(wd.dir);
  ASSERT_EQ(after.size(), before.size());
  for (const auto& file : before) {
    const std::vector<std::string>& now = after.at(file.first);
    ASSERT_EQ(now.size(), file.second.size()) << file.first;
    for (size_t i = 0; i < now.size(); ++i) {
      if (file.first == "dravel.ini" && file.second[i] == "Name=\"UPS-A\"") {
        EXPECT_EQ(now[i], "Name=\"UPS-A2\"");
        continue;
      }
      EXPECT_EQ(now[i], file.second[i]) << file.first << " line " << i + 1;
    }
  }
  WizardFinish();
}

// The save question's three buttons, each caption against what it does.
TEST(WizardWindow, SaveQuestionButtonsDoWhatTheySay) {
  enum Outcome { kPageKept, kSavedAndEnded, kEndedUnsaved };
  const struct {
    TranspButton* Ui_MainWindow::*button;
    int caption;
    Outcome outcome;
  } cases[] = {
      {&Ui_MainWindow::buttonAbort, kTextBackToPage, kPageKept},
      {&Ui_MainWindow::buttonConfirm, kTipSave, kSavedAndEnded},
      {&Ui_MainWindow::buttonClose, kTextDontSave, kEndedUnsaved},
  };
  WizardDir wd;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    const std::string stored = wd.dir.Read("dravel.ini");
    ASSERT_EQ(Start(), kWizardOk);
    Window win;
    win.ui.buttonNext->click();
    win.ui.lineEditUPSName->setText(QString("UPS %1").arg(c.caption));
    win.ui.buttonNext_2->click();
    win.ui.buttonNext_3->click();
    ASSERT_EQ(win.Page(), 3) << win.Message().toStdString();
    win.ui.buttonSave->click();
    ASSERT_EQ(win.Message(), Lang(kTextSaveQuestion));
    TranspButton* button = win.ui.*c.button;
    EXPECT_EQ(button->text(), Lang(c.caption));
    button->click();
    switch (c.outcome) {
      case kPageKept:
        EXPECT_TRUE(win.w.isVisible());
        EXPECT_EQ(win.Message(), QString());
        EXPECT_EQ(win.Page(), 3);
        EXPECT_EQ(wd.dir.Read("dravel.ini"), stored);
        break;
      case kSavedAndEnded:
        EXPECT_EQ(win.Message(), Lang(kTextSaved));
        EXPECT_NE(wd.dir.Read("dravel.ini").find(QString("UPS %1").arg(c.caption).toStdString()), std::string::npos);
        win.ui.buttonConfirm->click();
        EXPECT_FALSE(win.w.isVisible());
        break;
      case kEndedUnsaved:
        EXPECT_FALSE(win.w.isVisible());
        EXPECT_EQ(wd.dir.Read("dravel.ini"), stored);
        break;
    }
    EXPECT_EQ(WizardExitStatus(), 1);
    WizardFinish();
  }
  // The three captions differ in every shipped language.
  for (int language = 0; language < 12; ++language) {
    const std::string back = ShippedLanguageText(language, "[Quorvell]", kTextBackToPage);
    const std::string save = ShippedLanguageText(language, "[Quorvell]", kTipSave);
    const std::string dont = ShippedLanguageText(language, "[Quorvell]", kTextDontSave);
    EXPECT_FALSE(back.empty() || save.empty() || dont.empty()) << language;
    EXPECT_TRUE(back != save && save != dont && back != dont) << language;
  }
}

// The three pages passed unchanged on configurations of every kind: no save
// offered, every file as it was (the SNMP agent address the UPS page does not
// show, a serial address, a port in other letters, rules switched off with
// their numbers, a stored UPS-off delay of the user's).
TEST(WizardWindow, PagesPassedUnchangedKeepEveryByte) {
  const struct {
    const char* what;
    void (*change)(IniStructure&);
  } cases[] = {
      {"sample", [](IniStructure&) {}},
      {"SNMP agent", [](IniStructure& ini) {
         ini.Ups[0].Connection = 5;
         strcpy(ini.Ups[0].Port, "10.1.2.3");
         strcpy(ini.Ups[0].IPAddress, "127.0.0.1");
         ini.Ups[0].Device = 1;
       }},
      {"address 5, lower-case port", [](IniStructure& ini) {
         ini.Ups[0].Address = 5;
         memset(ini.Ups[0].Port, 0, sizeof ini.Ups[0].Port);
         strcpy(ini.Ups[0].Port, "com2");
       }},
      {"rules off, their numbers kept", [](IniStructure& ini) {
         ini.Ups[0].SystemShutDelayAllow = 0;
         ini.Ups[0].SystemShutdownDelay = 17;
         ini.Ups[0].UPSShutdown = 0;
         ini.Ups[0].UPSShutdownDelay = 240;
         ini.Ups[0].UPSReboot = 0;
       }},
      {"data log never cut", [](IniStructure& ini) { ini.System.DataLogMax = 0; }},
      {"lead shorter than the UPS-off delay", [](IniStructure& ini) {
         ini.Ups[0].SystemShutdown = 1;
         ini.Ups[0].SystemShutLeadAllow = 1;
         ini.Ups[0].SystemShutdownLead = 5;
         ini.Ups[0].UPSShutdown = 1;
         ini.Ups[0].UPSShutdownDelay = 65535;
       }},
  };
  WizardDir wd;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    wd.Rewrite(c.change);
    const auto before = ConfigLines(wd.dir);
    ASSERT_EQ(Start(), kWizardOk);
    Window win;
    win.ui.buttonNext->click();
    win.ui.buttonNext_2->click();
    ASSERT_EQ(win.Page(), 2) << win.Message().toStdString();
    win.ui.buttonNext_3->click();
    ASSERT_EQ(win.Page(), 3) << win.Message().toStdString();
    EXPECT_FALSE(WizardConfigChanged());
    win.ui.buttonSave->click();  // nothing to save: the wizard ends at once
    EXPECT_FALSE(win.w.isVisible());
    EXPECT_EQ(WizardExitStatus(), 0);
    EXPECT_EQ(ConfigLines(wd.dir), before);
    WizardFinish();
  }
}

// A close from the window manager with entries asks the save question; its
// answers go back, save, or leave unsaved. Without entries it just closes.
TEST(WizardWindow, WindowCloseWithEntriesAsks) {
  WizardDir wd;
  const std::string stored = wd.dir.Read("dravel.ini");
  ASSERT_EQ(Start(), kWizardOk);
  {
    Window win;
    win.w.close();
    EXPECT_FALSE(win.w.isVisible());
  }
  WizardFinish();
  const struct {
    TranspButton* Ui_MainWindow::*button;
    bool visible, saved;
  } answers[] = {
      {&Ui_MainWindow::buttonAbort, true, false},
      {&Ui_MainWindow::buttonClose, false, false},
      {&Ui_MainWindow::buttonConfirm, false, true},
  };
  for (const auto& a : answers) {
    ASSERT_EQ(Start(), kWizardOk);
    Window win;
    win.ui.buttonNext->click();
    win.ui.lineEditUPSName->setText("UPS-Typed");
    win.ui.buttonNext_2->click();
    win.w.close();
    EXPECT_TRUE(win.w.isVisible());
    ASSERT_EQ(win.Message(), Lang(kTextSaveQuestion));
    EXPECT_TRUE(win.PanelButtons(true, true, true));
    (win.ui.*a.button)->click();
    if (a.saved) {
      EXPECT_EQ(win.Message(), Lang(kTextSaved));
      win.ui.buttonConfirm->click();
    }
    EXPECT_EQ(win.w.isVisible(), a.visible);
    EXPECT_EQ(wd.dir.Read("dravel.ini").find("UPS-Typed") != std::string::npos, a.saved);
    if (!a.saved) {
      EXPECT_EQ(wd.dir.Read("dravel.ini"), stored);
    }
    WizardFinish();
  }
}

// What is typed on the page on show, not yet stored since the page was not
// left, is a change too: a window close asks, and "don't save" writes nothing.
TEST(WizardWindow, WindowCloseAsksAboutTheFieldOnShow) {
  WizardDir wd;
  const std::string stored = wd.dir.Read("dravel.ini");
  for (int page : {1, 2}) {
    SCOPED_TRACE(page);
    ASSERT_EQ(Start(), kWizardOk);
    Window win;
    win.ui.buttonNext->click();
    if (page == 1) {
      win.ui.lineEditUPSName->setText("UPS-Typed");
    } else {
      win.ui.buttonNext_2->click();
      ASSERT_EQ(win.Page(), 2) << win.Message().toStdString();
      win.ui.lineEditShutdownAfterAcFail->setText("9");
    }
    win.w.close();
    EXPECT_TRUE(win.w.isVisible());
    EXPECT_EQ(win.Message(), Lang(kTextSaveQuestion));
    win.ui.buttonClose->click();
    EXPECT_FALSE(win.w.isVisible());
    EXPECT_EQ(wd.dir.Read("dravel.ini"), stored);
    WizardFinish();
  }
  // A new machine's UPS page as filled fails its checks, yet holds no entry:
  // the close asks nothing.
  wd.FirstRun();
  ASSERT_EQ(Start(), kWizardOk);
  Window win;
  win.ui.buttonNext->click();
  win.w.close();
  EXPECT_FALSE(win.w.isVisible()) << win.Message().toStdString();
  WizardFinish();
}

// Every configuration file of the program directory, by name.
std::map<std::string, std::string> IniFiles(const TempProgramDir& dir) {
  std::map<std::string, std::string> files;
  for (const char* name : {"dravel.ini", "jobs.ini", "jobsSTS.ini", "jobsJQW.ini", "jobsKZD.ini", "modular.ini",
                           "sensor.ini", "group_00.ini"})
    if (dir.Exists(name)) files[name] = dir.Read(name);
  return files;
}

// The lines of a file that differ from another's, in order ("-old" / "+new").
std::string ChangedLines(const std::string& before, const std::string& after) {
  auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      out.push_back(text.substr(start, end - start));
    return out;
  };
  const std::vector<std::string> a = lines(before), b = lines(after);
  std::string out;
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string x = i < a.size() ? a[i] : "", y = i < b.size() ? b[i] : "";
    if (x != y) out += "-" + x + " +" + y + "\n";
  }
  return out;
}

void SaveShot(QWidget* widget, const QString& name) {
  const QString folder = qEnvironmentVariable("WIZARD_PNG_DIR");
  if (!folder.isEmpty()) {
    EXPECT_TRUE(widget->grab().save(folder + "/" + name));
  }
}

// Entries the shutdown page refuses (a lead of 1 minute against a UPS-off after
// 61 s, over a stored record no check would pass), then the save question's
// Save, reached by a window close or the Save button: the page's own refusal
// shows, the page keeps the entries, no file changes and nothing is called
// saved. Valid entries then: saved, and said so. In four languages.
TEST(WizardWindow, SaveAnswerRunsThePageCheckFirst) {
  WizardDir wd;
  for (int language : {0, 2, 6, 3}) {
    SCOPED_TRACE(language);
    wd.dir.CopyLanguage(language);
    wd.Rewrite([language](IniStructure& ini) {
      ini.System.Language = static_cast<uint8_t>(language);
      ini.Ups[0].SystemShutdown = ini.Ups[0].SystemShutLeadAllow = 1;
      ini.Ups[0].SystemShutdownLead = 5;
      ini.Ups[0].UPSShutdown = 1;
      ini.Ups[0].UPSShutdownDelay = 65535;
    });
    for (bool byClose : {true, false}) {
      SCOPED_TRACE(byClose ? "window close" : "Save button");
      const auto stored = IniFiles(wd.dir);
      ASSERT_EQ(Start(), kWizardOk);
      Window win;
      win.ui.buttonNext->click();
      win.ui.buttonNext_2->click();
      ASSERT_EQ(win.Page(), 2) << win.Message().toStdString();
      win.ui.switchShutdownAutonomy->setChecked(true);
      win.ui.lineEditShutdownAutonomy->setText("1");
      win.ui.lineEditShutdownUPS->setText("61");
      auto ask = [&] {
        if (byClose)
          win.w.close();
        else
          win.ui.buttonSave->click();
        ASSERT_EQ(win.Message(), Lang(kTextSaveQuestion));
        if (byClose) SaveShot(&win.w, QStringLiteral("wizard-close-question-%1.png").arg(language));
        win.ui.buttonConfirm->click();
      };
      ask();
      EXPECT_EQ(win.Message(), Lang(kTextUpsDelayOverAutonomy));
      EXPECT_TRUE(win.PanelButtons(false, true, false));
      if (byClose) SaveShot(&win.w, QStringLiteral("wizard-close-save-refused-%1.png").arg(language));
      EXPECT_TRUE(win.w.isVisible());
      EXPECT_EQ(IniFiles(wd.dir), stored);
      win.ui.buttonConfirm->click();  // only hides the notice
      EXPECT_EQ(win.Message(), QString());
      EXPECT_TRUE(win.w.isVisible());
      EXPECT_EQ(win.Page(), 2);
      EXPECT_EQ(win.ui.lineEditShutdownAutonomy->text(), "1");
      EXPECT_EQ(win.ui.lineEditShutdownUPS->text(), "61");

      win.ui.lineEditShutdownUPS->setText("60");
      ask();
      EXPECT_EQ(win.Message(), Lang(kTextSaved));
      // Only what was typed: the lead and the UPS-off delay of the one UPS.
      EXPECT_EQ(ChangedLines(stored.at("dravel.ini"), wd.dir.Read("dravel.ini")),
                "-SystemShutdownLead=5 +SystemShutdownLead=1\n-UPSShutdownDelay=65535 +UPSShutdownDelay=60\n");
      auto others = stored;
      others.erase("dravel.ini");
      auto now = IniFiles(wd.dir);
      now.erase("dravel.ini");
      EXPECT_EQ(now, others);
      win.ui.buttonConfirm->click();
      EXPECT_FALSE(win.w.isVisible());
      WizardFinish();
      // Back to the stored record for the next way of asking.
      wd.Rewrite([](IniStructure& ini) {
        ini.Ups[0].SystemShutdownLead = 5;
        ini.Ups[0].UPSShutdownDelay = 65535;
      });
    }
  }
}

// The configurator button with entries asks first: saved, the configurator
// opens on the new files; not saved, it opens on the stored ones; back keeps
// the page. Nothing is lost unasked.
TEST(WizardWindow, ConfiguratorButtonWithEntriesSavesOrAsks) {
  WizardDir wd;
  SetProgramDirectoryFromArgv0(wd.dir.file("Quorvell").c_str());
  // The stand-in configurator notes the UPS name it finds in the files.
  wd.dir.Write("Talquist", "#!/bin/sh\ngrep -c UPS-Typed " + wd.dir.file("dravel.ini") + " > " +
                               wd.dir.file("seen.txt") + "\n");
  chmod(wd.dir.file("Talquist").c_str(), 0755);
  const std::string stored = wd.dir.Read("dravel.ini");
  const struct {
    TranspButton* Ui_MainWindow::*button;
    bool opened;
    const char* seen;
  } answers[] = {
      {&Ui_MainWindow::buttonAbort, false, ""},
      {&Ui_MainWindow::buttonClose, true, "0\n"},
      {&Ui_MainWindow::buttonConfirm, true, "1\n"},
  };
  for (const auto& a : answers) {
    unlink(wd.dir.file("seen.txt").c_str());
    ASSERT_EQ(Start(), kWizardOk);
    Window win;
    win.ui.buttonNext->click();
    win.ui.lineEditUPSName->setText("UPS-Typed");
    win.ui.buttonNext_2->click();
    win.ui.buttonNext_3->click();
    ASSERT_EQ(win.Page(), 3);
    win.ui.buttonSetup_4->click();
    ASSERT_EQ(win.Message(), Lang(kTextSaveBeforeConfigurator));
    EXPECT_FALSE(wd.dir.Exists("seen.txt"));
    (win.ui.*a.button)->click();
    EXPECT_EQ(wd.dir.Exists("seen.txt"), a.opened);
    if (a.opened) {
      EXPECT_EQ(wd.dir.Read("seen.txt"), a.seen);
    }
    EXPECT_EQ(win.w.isVisible(), !a.opened);
    if (std::string(a.seen) != "1\n") {
      EXPECT_EQ(wd.dir.Read("dravel.ini"), stored);
    }
    WizardFinish();
  }
}

// The UPS-off delay: a new device switched to UPS-off stores 180 s, a stored
// 240 s stays, a stored 0 with the switch on is offered as 180 s, and 0 typed
// with the switch on is refused with the field's message.
TEST(WizardWindow, UpsOffDelayOfferedCoversAShutdown) {
  WizardDir wd;
  wd.FirstRun();
  ASSERT_EQ(Start(), kWizardOk);
  {
    Window win;
    win.ui.buttonNext->click();
    win.ui.comboBoxPRTKCode->setCurrentIndex(0);
    win.ui.buttonNext_2->click();
    ASSERT_EQ(win.Page(), 2) << win.Message().toStdString();
    win.ui.switchShutdownUPS->setChecked(true);
    EXPECT_EQ(win.ui.lineEditShutdownUPS->text(), "180");
    win.ui.lineEditShutdownUPS->setText("0");
    win.ui.buttonNext_3->click();
    EXPECT_EQ(win.Message(), Lang(kTextBadUpsDelay));
    win.ui.buttonConfirm->click();
    win.ui.lineEditShutdownUPS->setText("180");
    win.ui.buttonNext_3->click();
    win.ui.buttonSave->click();
    win.ui.buttonConfirm->click();
    ASSERT_EQ(win.Message(), Lang(kTextSaved));
  }
  WizardFinish();
  ASSERT_EQ(LoadIniFiles(kIniKeepScheduleText), 0);
  EXPECT_EQ(INI.Ups[0].UPSShutdown, 1);
  EXPECT_EQ(INI.Ups[0].UPSShutdownDelay, 180);
  EXPECT_EQ(INI.Ups[0].UPSReboot, 1);

  for (uint16_t storedDelay : {240, 0}) {
    wd.Rewrite([storedDelay](IniStructure& ini) { ini.Ups[0].UPSShutdownDelay = storedDelay; });
    ASSERT_EQ(Start(), kWizardOk);
    Window win;
    win.ui.buttonNext->click();
    win.ui.buttonNext_2->click();
    EXPECT_EQ(win.ui.lineEditShutdownUPS->text(), storedDelay == 0 ? "180" : "240");
    win.ui.buttonNext_3->click();
    win.ui.buttonSave->click();
    if (storedDelay == 0) {  // the offered delay is the change to save
      win.ui.buttonConfirm->click();
      ASSERT_EQ(win.Message(), Lang(kTextSaved));
    }
    WizardFinish();
    ASSERT_EQ(LoadIniFiles(kIniKeepScheduleText), 0);
    EXPECT_EQ(INI.Ups[0].UPSShutdownDelay, storedDelay == 0 ? 180 : 240);
  }
}

// Under the neutral branding no text of the wizard names the maker, in any of
// the twelve languages.
TEST(WizardWindow, NeutralBrandingNamesNoMaker) {
  if (!NeutralBranding()) GTEST_SKIP() << "built with the maker's branding";
  WizardDir wd;
  for (int language = 0; language < 12; ++language) {
    SCOPED_TRACE(language);
    wd.dir.CopyLanguage(language);
    wd.Rewrite([language](IniStructure& ini) { ini.System.Language = static_cast<uint8_t>(language); });
    ASSERT_EQ(Start(), kWizardOk);
    Window win;
    for (const QWidget* w : win.w.findChildren<QWidget*>()) {
      QString text = w->toolTip();
      if (auto* label = qobject_cast<const QLabel*>(w)) text += label->text();
      if (auto* button = qobject_cast<const QAbstractButton*>(w)) text += button->text();
      for (const char* maker : {"STORMWARDEN", "Tarvin"})
        EXPECT_FALSE(text.contains(QLatin1String(maker), Qt::CaseInsensitive))
            << w->objectName().toStdString() << ": " << text.toStdString();
    }
    EXPECT_TRUE(win.ui.label2Page1->text().contains("DRAVEL")) << win.ui.label2Page1->text().toStdString();
    WizardFinish();
  }
}

// Every caption of every page in Russian and Chinese comes from the language
// file: no English word it does not give (names of the product, ports and
// models aside). The offered name follows a language chosen on the first
// page. Pictures of the pages in English, German, Russian and Chinese
// (build/wizard/form/wizard-lang-N-page-M.png).
TEST(WizardWindow, PagesInRussianAndChineseShowNoEnglish) {
  WizardDir wd;
  wd.FirstRun();
  std::vector<std::string> names = {"DRAVEL"};
  for (int i = 0; i < kWizardPortCount; ++i) names.push_back(WizardPortName(i));
  for (const char* model : kWizardModels) names.push_back(model);
  // The shutdown script's path, as the last page shows it.
  std::string word;
  for (char c : wd.dir.file("ups_shut.scr") + "/") {
    if (isalnum(static_cast<unsigned char>(c))) {
      word += c;
    } else if (!word.empty()) {
      names.push_back(word);
      word.clear();
    }
  }
  for (int language : {0, 2, 8, 6}) {
    SCOPED_TRACE(language);
    wd.dir.CopyLanguage(language);
    wd.Rewrite([language](IniStructure& ini) { ini.System.Language = static_cast<uint8_t>(language); });
    ASSERT_EQ(Start(), kWizardOk);
    Window shown;
    EXPECT_EQ(shown.ui.lineEditUPSName->text(), Lang(kTextNewUpsName));
    for (int page = 0; page < 4; ++page) {
      shown.ui.rotatestackedWidget->setCurrentIndex(page);
      QWidget* current = shown.ui.rotatestackedWidget->currentWidget();
      QStringList texts;
      for (QLabel* label : current->findChildren<QLabel*>()) texts << label->text();
      for (QAbstractButton* button : current->findChildren<QAbstractButton*>()) texts << button->text();
      for (QGroupBox* box : current->findChildren<QGroupBox*>()) texts << box->title();
      for (QLineEdit* edit : current->findChildren<QLineEdit*>()) texts << edit->text();
      texts << shown.ui.labelVersion->text() << shown.ui.labelTitle->text();
      if (language == 8 || language == 6) {
        for (const QString& text : texts)
          EXPECT_EQ(LatinWordsOutsideLanguage(text.toStdString(), language, names), std::vector<std::string>{})
              << "page " << page << ": " << text.toStdString();
      }
      EXPECT_TRUE(shown.w.grab().save(QStringLiteral(SHOT_DIR "/wizard-lang-%1-page-%2.png").arg(language).arg(page)));
    }
    shown.ui.rotatestackedWidget->setCurrentIndex(0);
    WizardFinish();
  }
  // English at the start, then the Russian flag: the offered name is Russian.
  wd.dir.CopyLanguage(0);
  wd.Rewrite([](IniStructure& ini) { ini.System.Language = 0; });
  ASSERT_EQ(Start(), kWizardOk);
  Window switched;
  EXPECT_EQ(switched.ui.lineEditUPSName->text(), "UPS 01");
  switched.ui.buttonRussia->click();
  EXPECT_EQ(switched.ui.lineEditUPSName->text(), QString::fromUtf8("ИБП 01"));
  switched.ui.lineEditUPSName->setText("Typed");
  switched.ui.buttonGreatBritain->click();
  EXPECT_EQ(switched.ui.lineEditUPSName->text(), "Typed");  // a typed name stays
  WizardFinish();
}

// What a person sees on each page, for a look (build/wizard/form/wizard-page-N.png).
TEST(WizardWindow, Screenshots) {
  WizardDir wd;
  ASSERT_EQ(Start(), kWizardOk);
  Window win;
  for (int page = 0; page < 4; ++page) {
    win.ui.rotatestackedWidget->setCurrentIndex(page);
    EXPECT_TRUE(win.w.grab().save(QStringLiteral(SHOT_DIR "/wizard-page-%1.png").arg(page)));
  }
  win.ui.buttonCancel_4->click();
  EXPECT_TRUE(win.w.grab().save(QStringLiteral(SHOT_DIR "/wizard-leave.png")));
  WizardFinish();
  // The first page and the save question in a long and a CJK language too.
  for (int language : {0, 2, 6, 7}) {
    wd.dir.CopyLanguage(language);
    wd.Rewrite([language](IniStructure& ini) { ini.System.Language = static_cast<uint8_t>(language); });
    ASSERT_EQ(Start(), kWizardOk);
    Window shown;
    EXPECT_TRUE(shown.w.grab().save(QStringLiteral(SHOT_DIR "/wizard-%1-page-0.png").arg(language)));
    shown.ui.buttonNext->click();
    shown.ui.lineEditUPSName->setText("UPS-B");
    shown.ui.buttonNext_2->click();
    shown.ui.buttonNext_3->click();
    // The last page with its line on the shutdown script (none here).
    EXPECT_TRUE(shown.w.grab().save(QStringLiteral(SHOT_DIR "/wizard-%1-page-3.png").arg(language)));
    shown.ui.buttonSave->click();
    EXPECT_EQ(shown.Message(), Lang(kTextSaveQuestion));
    EXPECT_TRUE(shown.w.grab().save(QStringLiteral(SHOT_DIR "/wizard-%1-save.png").arg(language)));
    shown.ui.buttonAbort->click();
    shown.ui.buttonSetup_4->click();
    EXPECT_EQ(shown.Message(), Lang(kTextSaveBeforeConfigurator));
    EXPECT_TRUE(shown.w.grab().save(QStringLiteral(SHOT_DIR "/wizard-%1-configurator.png").arg(language)));
    shown.ui.buttonAbort->click();
    // A file changed on disk meanwhile: the save question names it.
    wd.dir.Write("modular.ini", wd.dir.Read("modular.ini") + "; edited\n");
    shown.ui.buttonSave->click();
    char warning[512];
    ASSERT_TRUE(IniFileChangedWarning(kTextFileChangedOnDisk, warning, sizeof warning));
    EXPECT_EQ(shown.Message(), Lang(kTextSaveQuestion) + "\n\n" + QString::fromUtf8(warning));
    char changed[32];
    ASSERT_TRUE(IniFileChangedOnDisk(changed, sizeof changed));
    EXPECT_STREQ(changed, "modular.ini");
    EXPECT_TRUE(shown.w.grab().save(QStringLiteral(SHOT_DIR "/wizard-%1-save-file-changed.png").arg(language)));
    shown.ui.buttonAbort->click();
    WizardFinish();
  }
}

}  // namespace
