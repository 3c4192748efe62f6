// The configurator's window on a program directory of its own: start-up and
// its error panel, the language flags, save and exit with the exit status,
// abort and a repeated confirm, and the form in a synthetic language. Each
// scenario runs in its own process (ctest runs one filter per test), as the
// program's globals are loaded once per run.

#include "form_texts.h"
#include "form_fonts.h"
#include "lang.h"
#include "language_page.h"
#include "mainwindow.h"
#include "talquist_core.h"
#include "testing/test_support.h"
#include "ui_mainwindow.h"
#include "window_program.h"
#include "bounded_text.h"
#include "ini/ini_reader.h"
#include "ini/ini_writer.h"
#include "simpleslideswitch.h"

#include <cstring>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolBox>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace {

// A [Brennet] section whose text n reads "Tnnn" (n in three digits), so a
// caption shows which text number it took.
std::string SyntheticLanguage() {
  std::string file = "Synthetic\nVersion: T-1\n[Brennet]\n";
  char line[48];
  for (int n = 0; n < kLanguageTexts; ++n) {
    std::snprintf(line, sizeof line, "String%03d=\"T%03d\"\n", n, n);
    file += line;
  }
  return file;
}

QString T(int n) { return QString::asprintf("T%03d", n); }

// A program directory with the sample configuration and the English texts,
// the program's start-up run on it, and the window built on the result.
class Program : public WindowProgram {
 public:
  explicit Program(bool withConfig = true) : WindowProgram(withConfig) {}
  bool PanelShown() const { return ui->widgetMessageError->isVisible(); }
  QString PanelText() const { return ui->labelMessageError->text(); }
};

// A flag switches the language of the working copy; saving asks, writes the
// new Language on confirm, and the program ends with status 1.
TEST(TalquistWindow, FlagThenSaveWritesLanguageAndEndsWithOne) {
  Program p;
  p.dir.Write("langnew_02.ini", SyntheticLanguage());
  p.Start();
  ASSERT_EQ(startupState, kStartupOk);
  EXPECT_FALSE(p.PanelShown());
  EXPECT_EQ(p.ui->labelMainConfig->text().toStdString(), LangText(16));

  p.Click(p.ui->buttonMainLanguage);
  EXPECT_EQ(p.ui->rotatestackedWidget->currentIndex(), 1);
  p.Click(p.ui->buttonGermany);
  EXPECT_EQ(INI1.System.Language, 2);
  EXPECT_EQ(p.ui->labelMainConfig->text(), T(16));
  EXPECT_EQ(p.ui->transpButtonHighlightLanguage->pos(), p.ui->buttonGermany->pos() - QPoint(5, 5));
  p.Click(p.ui->buttonLanguageReturn);
  EXPECT_EQ(p.ui->rotatestackedWidget->currentIndex(), 0);

  p.Click(p.ui->buttonMainSave);
  ASSERT_TRUE(p.PanelShown());
  EXPECT_EQ(p.PanelText(), T(11) + "?");
  EXPECT_EQ(p.ui->buttonAbort->text(), T(2));
  EXPECT_EQ(p.ui->buttonConfirm->text(), T(316));
  EXPECT_EQ(p.ui->buttonClose->text(), T(317));
  EXPECT_EQ(TalquistExitStatus(), 1);
  EXPECT_EQ(p.dir.Read("dravel.ini").find("Language=2"), std::string::npos);

  p.Click(p.ui->buttonConfirm);
  EXPECT_EQ(p.PanelText(), T(15));
  EXPECT_TRUE(p.ui->buttonAbort->isHidden());
  EXPECT_TRUE(p.ui->buttonClose->isHidden());
  EXPECT_NE(p.dir.Read("dravel.ini").find("Language=2"), std::string::npos);
  EXPECT_TRUE(p.window->isVisible());
  p.Click(p.ui->buttonConfirm);  // the notice's only button ends the program
  EXPECT_FALSE(p.window->isVisible());
  EXPECT_EQ(TalquistExitStatus(), 1);
}

// The save button without changes closes at once with status 0; the exit
// button always asks.
TEST(TalquistWindow, SaveWithoutChangesClosesWithZero) {
  Program p;
  p.Start();
  const std::string before = p.dir.Read("dravel.ini");
  p.Click(p.ui->buttonMainExit);
  EXPECT_EQ(p.PanelText().toStdString(), LangText(517));
  EXPECT_EQ(p.window->pendingAction, 15);
  p.Click(p.ui->buttonAbort);
  EXPECT_FALSE(p.PanelShown());
  p.Click(p.ui->buttonMainSave);
  EXPECT_FALSE(p.window->isVisible());
  EXPECT_EQ(TalquistExitStatus(), 0);
  EXPECT_EQ(p.dir.Read("dravel.ini"), before);
}

// An aborted question leaves nothing pending: a later confirm changes
// nothing. A confirmed delete happens once, however often confirm is pressed.
TEST(TalquistWindow, AbortAndRepeatedConfirmChangeNothing) {
  Program p;
  p.Start();
  const std::string before = p.dir.Read("dravel.ini");
  p.Click(p.ui->buttonMainLanguage);
  p.Click(p.ui->buttonGreatBritain);  // same language: INI1 unchanged
  p.window->buttonItalyClicked();     // no Italian file: refused, nothing changes
  EXPECT_EQ(p.PanelText().toStdString(), LangText(75));
  EXPECT_EQ(INI1.System.Language, 0);
  p.Click(p.ui->buttonConfirm);
  EXPECT_FALSE(p.PanelShown());
  EXPECT_FALSE(ConfigChanged());

  INI1.System.Tooltip = 0;  // a change, so that save asks
  p.Click(p.ui->buttonMainSave);
  p.Click(p.ui->buttonAbort);
  EXPECT_FALSE(p.PanelShown());
  EXPECT_EQ(p.window->pendingAction, 19);
  p.window->buttonConfirmClicked();  // nothing pending
  EXPECT_TRUE(p.window->isVisible());
  EXPECT_EQ(p.dir.Read("dravel.ini"), before);

  // A third device, deleted from the middle (no group names the devices any
  // more); then confirm is pressed again.
  for (GroupConfig &group : INI1.Groups) group.Name[0] = '\0';
  INI1.Ups[2] = INI1.Ups[1];
  std::snprintf(INI1.Ups[2].Name, sizeof INI1.Ups[2].Name, "UPS-C");
  p.window->tabUpsActive = true;
  p.window->confirmDeleteItem(1);
  ASSERT_EQ(p.window->pendingAction, 0) << p.PanelText().toStdString();
  ASSERT_TRUE(p.PanelShown());
  p.Click(p.ui->buttonConfirm);
  EXPECT_FALSE(p.PanelShown());
  p.window->buttonConfirmClicked();
  EXPECT_STREQ(INI1.Ups[0].Name, "UPS-A");
  EXPECT_STREQ(INI1.Ups[1].Name, "UPS-C");
  EXPECT_STREQ(INI1.Ups[2].Name, "");
  EXPECT_EQ(p.dir.Read("dravel.ini"), before);
  EXPECT_TRUE(p.window->isVisible());
}

// Without dravel.ini the window offers only the fixed English error and a
// Close button, which ends the program with status 0.
TEST(TalquistWindow, MissingConfigurationShowsTheErrorPanel) {
  Program p(false);
  p.Start();
  EXPECT_EQ(startupState, kStartupNoConfig);
  ASSERT_TRUE(p.PanelShown());
  EXPECT_EQ(p.PanelText(), "Cannot load initialization file !");
  EXPECT_TRUE(p.ui->buttonAbort->isHidden());
  EXPECT_TRUE(p.ui->buttonClose->isHidden());
  EXPECT_EQ(p.ui->buttonConfirm->text(), "Close");
  SavePng(p.window.get(), "talquist_start_error.png");
  p.Click(p.ui->buttonConfirm);
  EXPECT_FALSE(p.window->isVisible());
  EXPECT_EQ(TalquistExitStatus(), 0);
  EXPECT_FALSE(p.dir.Exists("dravel.ini"));
}

// Every caption, tool tip and fixed combo of the form follows the language
// file: a synthetic one shows which text each widget took.
TEST(TalquistWindow, SyntheticLanguageDrivesEveryCaption) {
  Program p;
  p.dir.Write("langnew_05.ini", SyntheticLanguage());
  p.Start();
  ASSERT_EQ(INI1.System.Tooltip, 1);
  p.window->buttonCatalunyaClicked();
  ASSERT_EQ(INI1.System.Language, 5);
  p.window->buttonCatalunyaClicked();  // twice: the combos are rebuilt, not appended to

  for (int i = 0; i < kCaptionTextCount; ++i) {
    const CaptionText &row = kCaptionTexts[i];
    QWidget *widget = p.window->findChild<QWidget *>(row.widget);
    ASSERT_NE(widget, nullptr) << row.widget;
    const QString want = row.secondText < 0 ? T(row.text) : T(row.text) + " " + T(row.secondText);
    QString shown;
    if (auto *box = qobject_cast<QGroupBox *>(widget)) {
      shown = box->title();
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
      shown = label->text();
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
      shown = button->text();
    }
    EXPECT_EQ(shown, want) << row.widget;
  }
  for (int i = 0; i < kToolTipTextCount; ++i) {
    QWidget *widget = p.window->findChild<QWidget *>(kToolTipTexts[i].widget);
    ASSERT_NE(widget, nullptr) << kToolTipTexts[i].widget;
    EXPECT_EQ(widget->toolTip(), T(kToolTipTexts[i].text)) << kToolTipTexts[i].widget;
  }
  for (const std::string &name : FixedComboNames()) {
    auto *combo = p.window->findChild<QComboBox *>(QString::fromStdString(name));
    ASSERT_NE(combo, nullptr) << name;
    const std::vector<std::string> entries = FixedComboEntries(name.c_str());
    ASSERT_EQ(combo->count(), static_cast<int>(entries.size())) << name;
    EXPECT_EQ(combo->currentIndex(), 0) << name;
    for (int e = 0; e < combo->count(); ++e) EXPECT_EQ(combo->itemText(e).toStdString(), entries[e]) << name;
  }
  EXPECT_TRUE(p.ui->labelTitle->text().endsWith(" T000"));
  EXPECT_EQ(p.ui->labelVersion->text(), T(kVersionLineText));  // "Version %s" of the language
  EXPECT_EQ(p.ui->toolBoxLicence->itemText(0), T(482));
  EXPECT_EQ(p.ui->lineEditSoftwareVersion->text(), T(kVersionLineText));
  EXPECT_EQ(p.ui->transpButtonHighlightLanguage->pos(), p.ui->buttonCatalunya->pos() - QPoint(5, 5));

  QComboBox event;
  p.window->fillComboTextList(&event);
  ASSERT_EQ(event.count(), 24);
  EXPECT_EQ(event.itemText(0), T(79));
  EXPECT_EQ(event.itemText(23), T(304));
  event.setEditable(true);
  event.setEditText("UPS-B");
  EXPECT_EQ(p.window->findDeviceByComboText(&event), 1);

  // A failed switch keeps the texts, the frame and the stored language.
  const QPoint frame = p.ui->transpButtonHighlightLanguage->pos();
  p.window->buttonFranceClicked();
  EXPECT_EQ(p.PanelText(), T(75));
  EXPECT_EQ(p.ui->buttonConfirm->text(), T(236));
  EXPECT_EQ(INI1.System.Language, 5);
  EXPECT_EQ(p.ui->labelMainConfig->text(), T(16));
  EXPECT_EQ(p.ui->transpButtonHighlightLanguage->pos(), frame);
}

// The return button of each page: the editor pages ask before discarding, the
// configuration page refuses an empty poll period, the others go home.
TEST(TalquistWindow, ReturnButtonsLeaveOrAsk) {
  Program p;
  p.Start();
  p.window->buttonConfigClicked();
  p.ui->lineEditUpdateDevice->setEnabled(true);
  p.ui->lineEditUpdateDevice->clear();
  p.Click(p.ui->buttonConfigReturn);
  EXPECT_EQ(p.PanelText().toStdString(), LangText(288));
  EXPECT_EQ(p.ui->rotatestackedWidget->currentIndex(), 2);
  p.Click(p.ui->buttonConfirm);
  p.ui->lineEditUpdateDevice->setText("7");
  p.window->tabUpsActive = true;
  p.ui->tabConfigUps->setChecked(true);
  p.Click(p.ui->buttonConfigReturn);
  EXPECT_EQ(p.ui->rotatestackedWidget->currentIndex(), 0);
  EXPECT_EQ(INI1.Network.CheckRate, 7);
  EXPECT_FALSE(p.window->tabUpsActive);
  EXPECT_FALSE(p.ui->tabConfigUps->isChecked());

  // An editor page asks; confirming restores the snapshot and shows page 2.
  TakeUndoSnapshot();
  p.ui->rotatestackedWidget->setCurrentIndex(3);
  INI1.System.Tooltip = 0;
  p.Click(p.ui->buttonConfigDeviceReturn);
  EXPECT_EQ(p.window->pendingAction, 18);
  EXPECT_EQ(p.ui->rotatestackedWidget->currentIndex(), 3);
  p.Click(p.ui->buttonConfirm);
  EXPECT_EQ(INI1.System.Tooltip, 1);
  EXPECT_EQ(p.ui->rotatestackedWidget->currentIndex(), 2);

  p.window->buttonSchedClicked();
  EXPECT_EQ(p.window->viewFlags[8], 1);
  p.Click(p.ui->buttonSchedulerReturn);
  EXPECT_EQ(p.window->viewFlags[8], 0);
  EXPECT_EQ(p.ui->rotatestackedWidget->currentIndex(), 0);
}

// Every configuration file of the program directory, by name.
std::map<std::string, std::string> ConfigFiles(const TempProgramDir &dir) {
  std::map<std::string, std::string> files;
  for (const QString &name : QDir(QString::fromStdString(dir.path())).entryList({"*.ini"}, QDir::Files))
    if (!name.startsWith("langnew_")) files[name.toStdString()] = dir.Read(name.toStdString());
  return files;
}

// Looking at every page and its tabs, then closing the window: no question, no
// file touched; and the loaded configuration written back gives the same bytes.
TEST(TalquistWindow, LookingAtEveryPageChangesNoFile) {
  Program p;
  const auto before = ConfigFiles(p.dir);
  p.Start();
  const struct {
    QAbstractButton *open;
    std::vector<void (MainWindow::*)()> tabs;
    QAbstractButton *back;
  } pages[] = {
      {p.ui->buttonMainLanguage, {}, p.ui->buttonLanguageReturn},
      {p.ui->buttonMainConfig,
       {&MainWindow::buttonTabUpsClicked, &MainWindow::buttonTabJqwClicked, &MainWindow::buttonTabStsClicked,
        &MainWindow::buttonTabJqwSystemClicked, &MainWindow::buttonTabParallelGroupClicked,
        &MainWindow::buttonTabSensorClicked},
       p.ui->buttonConfigReturn},
      {p.ui->buttonMainJobs, {}, p.ui->buttonJobsReturn},
      {p.ui->buttonMainScheduler, {}, p.ui->buttonSchedulerReturn},
      {p.ui->buttonMainMail, {&MainWindow::buttonTabMailMailClicked, &MainWindow::buttonTabMailSMSClicked},
       p.ui->buttonEmailReturn},
      {p.ui->buttonMainNetwork, {}, p.ui->buttonNetworkReturn},
      {p.ui->buttonMainInfo, {}, p.ui->buttonInfoReturn},
  };
  for (const auto &page : pages) {
    SCOPED_TRACE(page.open->objectName().toStdString());
    p.Click(page.open);
    EXPECT_NE(p.ui->rotatestackedWidget->currentIndex(), 0);
    for (auto tab : page.tabs) (p.window.get()->*tab)();
    p.Click(page.back);
    EXPECT_FALSE(p.PanelShown()) << p.PanelText().toStdString();
    EXPECT_EQ(p.ui->rotatestackedWidget->currentIndex(), 0);
    EXPECT_FALSE(ConfigChanged());
  }
  EXPECT_EQ(p.ui->labelListSensor->text().toStdString(), LangText(353));  // the sensor list's title
  p.window->close();
  EXPECT_FALSE(p.window->isVisible());
  EXPECT_EQ(ConfigFiles(p.dir), before);
  // The sample holds only what the programs keep.
  ASSERT_EQ(SaveAllINI(), 0);
  EXPECT_EQ(ConfigFiles(p.dir), before);
}

// Closing the window with unsaved edits asks the exit button's question;
// nothing is written until it is answered, and leaving writes nothing.
TEST(TalquistWindow, ClosingWithUnsavedEditsAsks) {
  Program p;
  const auto before = ConfigFiles(p.dir);
  p.Start();
  p.Click(p.ui->buttonMainInfo);
  p.ui->switchTooltip->setChecked(!p.ui->switchTooltip->isChecked());
  p.Click(p.ui->buttonInfoReturn);
  ASSERT_TRUE(ConfigChanged());
  p.window->close();
  EXPECT_TRUE(p.window->isVisible());
  ASSERT_TRUE(p.PanelShown());
  EXPECT_EQ(p.PanelText().toStdString(), LangText(517));
  EXPECT_EQ(ConfigFiles(p.dir), before);
  p.Click(p.ui->buttonAbort);  // stays, the edit kept
  EXPECT_TRUE(p.window->isVisible());
  EXPECT_FALSE(p.PanelShown());
  EXPECT_NE(INI1.System.Tooltip, INI.System.Tooltip);
  p.window->close();
  ASSERT_TRUE(p.PanelShown());
  p.Click(p.ui->buttonConfirm);  // leaves without saving
  EXPECT_FALSE(p.window->isVisible());
  EXPECT_EQ(ConfigFiles(p.dir), before);
  EXPECT_EQ(TalquistExitStatus(), 0);
}

// Once, daily, weekly and monthly entries added through the editor callout and
// saved are read back by the daemon's loader as entered; a bad time is refused.
TEST(TalquistWindow, SchedulerEntriesAddedAndSaved) {
  Program p;
  p.Start();
  memset(INI1.Schedules, 0, sizeof INI1.Schedules);
  const int64_t opened = time(nullptr);
  p.window->buttonSchedClicked();
  struct Entry {
    QRadioButton *radio;
    QLineEdit *edit;
    const char *text;  // nullptr: keep the proposed time (now plus a minute)
    int action, weekday, monthDay;
  } const entries[] = {
      {p.ui->radioButtonOneTime, p.ui->lineEditOneTime, nullptr, 6, 0, 1},
      {p.ui->radioButtonDaily, p.ui->lineEditDaily, "06:05", 0, 0, 1},
      {p.ui->radioButtonWeekly, p.ui->lineEditWeekly, "23:59", 3, 6, 1},
      {p.ui->radioButtonMonthly, p.ui->lineEditMonthly, "00:00", 2, 0, 31},
  };
  for (const Entry &e : entries) {
    p.Click(p.ui->buttonSchedulerAdd);
    ASSERT_TRUE(p.ui->frameAddScheduler->isVisible());
    p.ui->comboBoxDeviceNameScheduler->setCurrentIndex(1);
    p.ui->comboBoxActionScheduler->setCurrentIndex(e.action);
    e.radio->click();  // the button's hit area is its indicator and text, not its centre
    EXPECT_TRUE(e.edit->isEnabled());
    if (e.text) e.edit->setText(e.text);
    p.ui->comboBoxWeekly->setCurrentIndex(e.weekday);
    p.ui->spinBoxMonthly->setValue(e.monthDay);
    p.Click(p.ui->buttonModifyScheduler);
    EXPECT_FALSE(p.ui->frameAddScheduler->isVisible());
  }
  EXPECT_EQ(p.ui->listListScheduler->count(), 4);
  SavePng(p.window.get(), "scheduler.png");

  p.Click(p.ui->buttonSchedulerAdd);
  p.ui->radioButtonDaily->click();
  p.ui->lineEditDaily->setText("25:00");
  p.Click(p.ui->buttonModifyScheduler);
  EXPECT_EQ(p.PanelText().toStdString(), LangText(283));
  p.Click(p.ui->buttonConfirm);
  p.Click(p.ui->buttonCancelScheduler);
  EXPECT_EQ(INI1.Schedules[4].Action, 0);

  const int64_t proposed = INI1.Schedules[0].Time;
  p.Click(p.ui->buttonMainSave);
  p.Click(p.ui->buttonConfirm);
  memset(&INI, 0, sizeof INI);
  ASSERT_EQ(LoadIniFiles(), 0);
  const struct {
    uint8_t action, recurrence, day;
    int hour, minute;
  } expected[] = {{7, 1, 0, -1, -1}, {1, 2, 0, 6, 5}, {4, 3, 6, 23, 59}, {3, 4, 31, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    const ScheduleEntry &got = INI.Schedules[i];
    EXPECT_EQ(got.UpsIndex, 1) << i;
    EXPECT_EQ(got.Action, expected[i].action) << i;
    EXPECT_EQ(got.Recurrence, expected[i].recurrence) << i;
    EXPECT_EQ(got.Day, expected[i].day) << i;
    if (expected[i].hour < 0) continue;
    const struct tm at = LocalFields(got.Time);
    EXPECT_EQ(at.tm_hour, expected[i].hour) << i;
    EXPECT_EQ(at.tm_min, expected[i].minute) << i;
  }
  EXPECT_EQ(INI.Schedules[0].Time, proposed);
  // The proposal is the next whole minute after the page opened: later than
  // that moment, though the clock may have reached it by now.
  EXPECT_GT(proposed, opened);
}

// The network and information pages: leaving them after only looking stores
// nothing new, also for the callout of a switch that is off; typed values are
// checked and stored; the password callout refuses two different texts.
TEST(TalquistWindow, NetworkPagesLookedAtOrTyped) {
  Program p;
  p.Start();
  INI1.Network.Server = 0;  // as if loaded with TCP/IP off and a port of its own
  INI1.Network.Port = 34567;
  StoreField(INI1.Network.HTTPPath, sizeof INI1.Network.HTTPPath, "/srv/www");
  p.window->initFromConfig();
  IniStructure before;
  memcpy(&before, &INI1, sizeof before);
  p.window->buttonNetworkClicked();
  p.Click(p.ui->buttonNetworkReturn);
  p.window->buttonInfoClicked();
  p.Click(p.ui->buttonInfoReturn);
  EXPECT_EQ(memcmp(&before, &INI1, sizeof before), 0);
  EXPECT_EQ(p.ui->rotatestackedWidget->currentIndex(), 0);

  p.window->buttonNetworkClicked();
  p.ui->switchTCPIPEnabled->setChecked(true);
  EXPECT_TRUE(p.ui->frameCalloutTCPIP->isVisible());
  EXPECT_EQ(p.ui->lineEditCalloutUDPPort->text(), "34567");
  p.ui->lineEditCalloutUDPPort->setText("999");
  p.Click(p.ui->buttonNetworkReturn);
  EXPECT_EQ(p.PanelText().toStdString(), LangText(290));
  EXPECT_EQ(p.ui->rotatestackedWidget->currentIndex(), 11);
  p.Click(p.ui->buttonConfirm);
  p.ui->lineEditCalloutUDPPort->setText("40000");
  p.Click(p.ui->buttonNetworkReturn);
  EXPECT_EQ(INI1.Network.Server, 1);
  EXPECT_EQ(INI1.Network.Port, 40000);
  EXPECT_STREQ(INI1.Network.HTTPPath, "/srv/www");

  p.window->buttonNetworkClicked();
  p.ui->switchPasswordProtection->setChecked(true);
  EXPECT_TRUE(p.ui->frameCalloutNetwork->isVisible());
  p.ui->lineEditNewPasswordCalloutNetwork->setText("abc");
  p.ui->lineEditRetypePasswordCalloutNetwork->setText("abd");
  p.Click(p.ui->buttonSavePasswordCalloutNetworkOk);
  EXPECT_EQ(p.PanelText().toStdString(), LangText(241));
  p.Click(p.ui->buttonConfirm);
  p.ui->lineEditRetypePasswordCalloutNetwork->setText("abc");
  p.Click(p.ui->buttonSavePasswordCalloutNetworkOk);
  EXPECT_FALSE(p.ui->frameCalloutNetwork->isVisible());
  EXPECT_EQ(INI1.System.PasswordProtection, 'a' + 'b' + 'c');
  SavePng(p.window.get(), "network.png");
  p.ui->switchPasswordProtection->setChecked(false);
  EXPECT_EQ(INI1.System.PasswordProtection, 0);

  p.window->buttonInfoClicked();
  p.ui->switchDataLogfile->setChecked(true);
  p.ui->lineEditCalloutMinsize->setText("48");
  p.Click(p.ui->buttonInfoReturn);
  EXPECT_EQ(p.PanelText().toStdString(), LangText(287));
}

// Remote UPS commands are not turned on while the server password is empty:
// the page says why and its switch goes back; in each language of the flags
// the message fits the panel.
TEST(TalquistWindow, RemoteCommandsNeedTheServerPassword) {
  Program p;
  p.dir.CopyLanguage(2);
  p.dir.CopyLanguage(6);
  p.Start();
  ASSERT_EQ(INI1.System.PasswordProtection, 0);
  ASSERT_EQ(INI1.System.IgnoreRemoteUPSCommands, 1);
  const struct {
    QAbstractButton* flag;
    const char* png;
  } languages[] = {{p.ui->buttonGreatBritain, "remote_commands_en.png"},
                   {p.ui->buttonGermany, "remote_commands_de.png"},
                   {p.ui->buttonChina, "remote_commands_zh.png"}};
  for (const auto& l : languages) {
    p.Click(p.ui->buttonMainLanguage);
    p.Click(l.flag);
    p.Click(p.ui->buttonLanguageReturn);
    p.window->buttonNetworkClicked();
    p.ui->switchIgnoreUPSRemoteCommands->setChecked(false);
    p.Click(p.ui->buttonNetworkReturn);
    EXPECT_EQ(p.PanelText().toStdString(), LangText(534)) << l.png;
    EXPECT_TRUE(p.ui->switchIgnoreUPSRemoteCommands->isChecked()) << l.png;
    EXPECT_EQ(INI1.System.IgnoreRemoteUPSCommands, 1) << l.png;
    SavePng(p.window.get(), l.png);
    p.Click(p.ui->buttonConfirm);
    p.Click(p.ui->buttonNetworkReturn);
  }
  // Behind a password the switch turns.
  p.window->buttonNetworkClicked();
  p.ui->switchPasswordProtection->setChecked(true);
  p.ui->lineEditNewPasswordCalloutNetwork->setText("abc");
  p.ui->lineEditRetypePasswordCalloutNetwork->setText("abc");
  p.Click(p.ui->buttonSavePasswordCalloutNetworkOk);
  p.ui->switchIgnoreUPSRemoteCommands->setChecked(false);
  p.Click(p.ui->buttonNetworkReturn);
  EXPECT_EQ(INI1.System.IgnoreRemoteUPSCommands, 0);
  EXPECT_EQ(p.ui->rotatestackedWidget->currentIndex(), 0);
}

// What a person sees: the main page, and the language page with a question.
TEST(TalquistWindow, Pictures) {
  Program p;
  p.Start();
  SavePng(p.window.get(), "talquist_main.png");
  p.Click(p.ui->buttonMainLanguage);
  p.window->buttonCancelClicked();  // the exit question
  EXPECT_TRUE(p.PanelShown());
  SavePng(p.window.get(), "talquist_language_panel.png");
}

// The program itself, copied into a program directory and started from
// elsewhere: it finds its files beside itself, not in the working directory.
TEST(TalquistWindow, ProgramStartsInItsOwnDirectory) {
  TempProgramDir dir;
  dir.CopySample();
  dir.CopyLanguage();
  const QString program = QString::fromStdString(dir.file("Talquist"));
  ASSERT_TRUE(QFile::copy(TALQUIST_FILE, program));
  ASSERT_TRUE(QFile::link(QFileInfo(TALQUIST_FILE).absolutePath() + "/lib", QString::fromStdString(dir.file("lib"))));
  QProcess run;
  run.setWorkingDirectory(QDir::tempPath());
  run.start(program, {"-d"});
  ASSERT_TRUE(run.waitForStarted());
  QByteArray out;
  for (int i = 0; i < 100 && !out.contains("Load texts"); ++i) {
    run.waitForReadyRead(100);
    out += run.readAllStandardOutput();
  }
  EXPECT_TRUE(out.contains("Load INI ...\nAlloc memory for texts ...\nLoad texts")) << out.toStdString();
  EXPECT_EQ(run.state(), QProcess::Running);  // the window waits for its user
  EXPECT_TRUE(dir.Exists("debugs.log"));
  run.kill();
  run.waitForFinished();
}

}  // namespace
