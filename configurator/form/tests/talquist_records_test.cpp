// The record editors against what a user does: a modular system of three
// cabinets whose own rules differ, with a transfer switch beside them, edited
// through the page and saved, the files compared key by key; and every record
// editor left by a window close with a typed value. One scenario per process
// (the program's globals load once).

#include "ini/ini_image.h"
#include "ini/ini_writer.h"
#include "itemlistcustom.h"
#include "lang.h"
#include "language_flags.h"
#include "mainwindow.h"
#include "return_button.h"
#include "simpleslideswitch.h"
#include "talquist_core.h"
#include "testing/test_support.h"
#include "text_numbers.h"
#include "transpbutton.h"
#include "ui_mainwindow.h"
#include "window_program.h"

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bounded_text.h"

namespace {

// Every key of every configuration file, as "file [section] key" -> value.
using Keys = std::map<std::string, std::string>;

Keys KeysOf(const TempProgramDir &dir) {
  Keys keys;
  for (const QString &name : QDir(QString::fromStdString(dir.path())).entryList({"*.ini"}, QDir::Files)) {
    if (name.startsWith("langnew_")) continue;
    std::istringstream in(dir.Read(name.toStdString()));
    std::string line, section;
    while (std::getline(in, line)) {
      if (!line.empty() && line[0] == '[') section = line;
      const size_t eq = line.find('=');
      if (eq == std::string::npos || line[0] == ';') continue;
      keys[name.toStdString() + " " + section + " " + line.substr(0, eq)] = line.substr(eq + 1);
    }
  }
  return keys;
}

// The keys whose values differ, one line each, for a readable failure.
std::string Differences(const Keys &expected, const Keys &actual) {
  std::string out;
  for (const auto &kv : actual) {
    auto e = expected.find(kv.first);
    if (e == expected.end())
      out += kv.first + " appeared: " + kv.second + "\n";
    else if (e->second != kv.second)
      out += kv.first + ": expected " + e->second + ", got " + kv.second + "\n";
  }
  for (const auto &kv : expected)
    if (actual.find(kv.first) == actual.end()) out += kv.first + " went missing\n";
  return out;
}

// A cabinet's own rules.
struct Cabinet {
  const char *name;
  bool delayOn;
  int delay;
  bool leadOn;
  int lead;
  bool upsOff;
  int upsOffDelay;
};

// The sample's two devices stay in slots 0 and 1 (its group, sensor and
// schedule use them); the cabinets take slots 2 to 4, a transfer switch 5.
constexpr int kFirstCabinet = 2;

void StoreCabinet(int slot, const Cabinet &c) {
  UpsConfig &u = INI1.Ups[slot];
  std::memset(&u, 0, sizeof u);
  StoreField(u.Name, sizeof u.Name, c.name);
  StoreField(u.Type, sizeof u.Type, "VARKO51201XX");
  u.Connection = 3;
  StoreField(u.IPAddress, sizeof u.IPAddress, "127.0.0.1");
  u.Device = static_cast<uint16_t>(slot);
  u.SystemShutDelayAllow = c.delayOn;
  u.SystemShutdownDelay = static_cast<uint16_t>(c.delay);
  u.SystemShutLeadAllow = c.leadOn;
  u.SystemShutdownLead = static_cast<uint16_t>(c.lead);
  u.SystemShutdown = c.delayOn || c.leadOn;
  u.UPSShutdown = c.upsOff;
  u.UPSShutdownDelay = static_cast<uint16_t>(c.upsOffDelay);
}

// Cab-A: delay rule on at 7 min, lead off, UPS-off after 180 s; Cab-B: delay
// off, lead on at 15 min, no UPS-off; Cab-C: both computer rules off, UPS-off
// after 300 s. Numbers of rules that are off are kept by the records.
const Cabinet kCabinets[3] = {{"Cab-A", true, 7, false, 10, true, 180},
                              {"Cab-B", false, 5, true, 15, false, 120},
                              {"Cab-C", false, 5, false, 10, true, 300}};

void StoreSystem(const Cabinet (&cabinets)[3], const int (&order)[3]) {
  for (int c = 0; c < 3; ++c) StoreCabinet(kFirstCabinet + c, cabinets[c]);
  UpsConfig &sts = INI1.Ups[kFirstCabinet + 3];
  std::memset(&sts, 0, sizeof sts);
  StoreField(sts.Name, sizeof sts.Name, "STS-1");
  StoreField(sts.Type, sizeof sts.Type, "VARKO31201XX");
  sts.Connection = 3;
  StoreField(sts.IPAddress, sizeof sts.IPAddress, "127.0.0.1");
  sts.Device = 9;
  sts.UPSReboot = 1;
  ModularConfig &m = INI1.Modular[0];
  std::memset(&m, 0, sizeof m);
  StoreField(m.Name, sizeof m.Name, "Hall");
  for (int c = 0; c < 3; ++c) m.BPUIndex[c] = static_cast<uint16_t>(kFirstCabinet + order[c] + 1);
}

class Program : public WindowProgram {
 public:
  itemListCustom *Row(QListWidget *list, int i) {
    return static_cast<itemListCustom *>(list->itemWidget(list->item(i)));
  }
  // The working copy written as the files the test starts from.
  void WriteFiles() {
    std::memcpy(&INI, &INI1, sizeof INI);
    ASSERT_EQ(SaveAllINI(), 0);
  }
  void OpenSystem() {
    Click(ui->buttonMainConfig);
    window->buttonTabJqwSystemClicked();
    Click(Row(ui->listListJqwSystem, 0)->editButton());
    ASSERT_EQ(ui->rotatestackedWidget->currentIndex(), kPageConfigJqwSystem);
  }
};

std::string Key(int slot, const char *key) {
  char section[16];
  std::snprintf(section, sizeof section, "[UPS_%02d]", slot);
  return std::string("dravel.ini ") + section + " " + key;
}

// The lead rule on at 11 min in all three cabinets; the reopened system shows
// the last cabinet's switches (delay off, lead on, UPS-off on) and the first
// one's numbers. Lead switched off, saved, the save confirmed: only the lead
// switch changes (and the computer-shutdown flag of the cabinets left without
// a rule); Cab-A, whose delay rule still shuts its computer down, and Cab-C
// keep UPS-off and its delay.
TEST(TalquistCabinets, LeadSwitchedOffChangesOnlyTheLeadKeys) {
  Program p;
  p.Start([] {
    Cabinet cabinets[3] = {kCabinets[0], kCabinets[1], kCabinets[2]};
    for (Cabinet &c : cabinets) {
      c.leadOn = true;
      c.lead = 11;
    }
    StoreSystem(cabinets, {0, 1, 2});
  });
  p.WriteFiles();
  const Keys before = KeysOf(p.dir);
  p.OpenSystem();
  EXPECT_FALSE(p.ui->switchDelayAfterAcFailJqwSystem->isChecked());
  EXPECT_TRUE(p.ui->switchAutonomyJqwSystem->isChecked());
  EXPECT_EQ(p.ui->lineEditAutonomyJqwSystem->text(), "11");
  EXPECT_TRUE(p.ui->switchEnableJqwShutdown->isChecked());
  EXPECT_EQ(p.ui->lineEditDelayJqwShutdown->text(), "180");

  p.ui->switchAutonomyJqwSystem->setChecked(false);
  EXPECT_FALSE(p.ui->switchEnableJqwShutdown->isChecked());  // greyed and unticked by the page
  EXPECT_FALSE(p.ui->switchEnableJqwShutdown->isEnabled());
  p.Click(p.ui->buttonConfigDeviceJqwSystemSave);
  ASSERT_EQ(p.Panel(), QString());
  p.Click(p.ui->buttonConfigReturn);
  p.SaveAndReload();

  Keys expected = before;
  for (int c = 0; c < 3; ++c) {
    expected[Key(kFirstCabinet + c, "SystemShutLeadAllow")] = "0";
    expected[Key(kFirstCabinet + c, "SystemShutdown")] = kCabinets[c].delayOn ? "1" : "0";
  }
  const Keys after = KeysOf(p.dir);
  EXPECT_EQ(Differences(expected, after), "");
  EXPECT_EQ(after.at(Key(kFirstCabinet, "UPSShutdown")), "1");
  EXPECT_EQ(after.at(Key(kFirstCabinet + 2, "UPSShutdown")), "1");
  EXPECT_EQ(after.at(Key(kFirstCabinet + 2, "UPSShutdownDelay")), "300");
}

// Each rule switched from the state each cabinet shows (the cabinets ordered
// so that each is the last one once), saved, the files compared key by key:
// the switched rule goes into every cabinet with the number the page showed
// (the first cabinet's), every other key stays. A UPS-off switch the page
// greys and unticks because both computer rules show off is nobody's change.
TEST(TalquistCabinets, EachSwitchFromEachCabinetsState) {
  Program p;
  p.Start([] { StoreSystem(kCabinets, {0, 1, 2}); });
  const int orders[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
  const char *const ruleNames[3] = {"delay", "lead", "UPS-off"};
  p.Click(p.ui->buttonMainConfig);
  for (const auto &order : orders) {
    const Cabinet &first = kCabinets[order[0]];
    const Cabinet &last = kCabinets[order[2]];
    for (int rule = kRuleDelay; rule <= kRuleUpsOff; ++rule) {
      SCOPED_TRACE(std::string(last.name) + " shown, " + ruleNames[rule] + " switched");
      StoreSystem(kCabinets, order);
      p.WriteFiles();
      const Keys before = KeysOf(p.dir);
      ASSERT_EQ(p.window->openJqwSystemEditor(0), 0);
      p.ui->rotatestackedWidget->setCurrentIndex(kPageConfigJqwSystem);
      SimpleSlideSwitch *const switches[] = {p.ui->switchDelayAfterAcFailJqwSystem, p.ui->switchAutonomyJqwSystem,
                                             p.ui->switchEnableJqwShutdown};
      const bool shownOn[] = {last.delayOn, last.leadOn, last.upsOff && (last.delayOn || last.leadOn)};
      for (int r = kRuleDelay; r <= kRuleUpsOff; ++r) ASSERT_EQ(switches[r]->isChecked(), shownOn[r]) << r;
      if (rule == kRuleUpsOff && !last.delayOn && !last.leadOn) {
        EXPECT_FALSE(switches[rule]->isEnabled());  // nothing to switch
        continue;
      }
      const bool on = !shownOn[rule];
      switches[rule]->setChecked(on);
      p.Click(p.ui->buttonConfigDeviceJqwSystemSave);
      ASSERT_EQ(p.Panel(), QString());
      p.WriteFiles();

      Keys expected = before;
      for (int c = 0; c < 3; ++c) {
        const Cabinet &own = kCabinets[c];
        auto set = [&](const char *key, int value) { expected[Key(kFirstCabinet + c, key)] = std::to_string(value); };
        bool delayOn = own.delayOn, leadOn = own.leadOn;
        if (rule == kRuleDelay) {
          delayOn = on;
          set("SystemShutDelayAllow", on);
          if (on) set("SystemShutdownDelay", first.delay);
        } else if (rule == kRuleAutonomy) {
          leadOn = on;
          set("SystemShutLeadAllow", on);
          if (on) set("SystemShutdownLead", first.lead);
        } else {
          set("UPSShutdown", on);
          if (on) set("UPSShutdownDelay", first.upsOffDelay);
        }
        set("SystemShutdown", delayOn || leadOn);
      }
      EXPECT_EQ(Differences(expected, KeysOf(p.dir)), "");
    }
  }
}

// A group whose system rules are off with UPS-off on (after 240 s): the page
// greys and unticks UPS-off; a rule switched on shows it again as stored, and
// switched off and confirmed, the group keeps every byte.
TEST(TalquistCabinets, GroupUpsOffWithoutRuleKept) {
  Program p;
  p.Start([] {
    GroupConfig &g = INI1.Groups[0];
    g.AllowedBatteryShutdown = g.AllowedSystemShutdown = 0;
    g.AllowedUPSShutdown = 1;
    g.UPSShutdownDelay = 240;
  });
  p.WriteFiles();
  const Keys before = KeysOf(p.dir);
  p.Click(p.ui->buttonMainConfig);
  p.window->buttonTabParallelGroupClicked();
  p.Click(p.Row(p.ui->listListParallelGroup, 0)->editButton());
  ASSERT_EQ(p.ui->rotatestackedWidget->currentIndex(), kPageConfigParallelGroup);
  EXPECT_FALSE(p.ui->switchUpsShutdownParallelGroup->isChecked());
  EXPECT_FALSE(p.ui->switchUpsShutdownParallelGroup->isEnabled());
  p.ui->switchOnBatteryParallelGroup->setChecked(true);
  EXPECT_TRUE(p.ui->switchUpsShutdownParallelGroup->isChecked());
  EXPECT_EQ(p.ui->lineEditDelayUpsShutdownParallelGroup->text(), "240");
  p.ui->switchOnBatteryParallelGroup->setChecked(false);
  p.Click(p.ui->buttonConfigParallelGroupSave);
  ASSERT_EQ(p.Panel(), QString());
  p.WriteFiles();
  EXPECT_EQ(Differences(before, KeysOf(p.dir)), "");
}

// The rules of the cabinet and transfer-switch pages are hidden: a new device
// there starts from the new record's rules, not from the device the page
// showed before (here the sample's first UPS, all its rules on).
TEST(TalquistCabinets, NewCabinetStartsFromTheNewRecordsRules) {
  Program p;
  p.Start();
  p.Click(p.ui->buttonMainConfig);
  p.window->buttonTabUpsClicked();
  p.Click(p.Row(p.ui->listListUps, 0)->editButton());
  ASSERT_TRUE(p.ui->switchEnableDeviceShutdown->isChecked());
  p.Click(p.ui->buttonConfigDeviceReturn);
  p.Click(p.ui->buttonConfirm);
  p.window->buttonTabJqwClicked();
  p.Click(p.ui->buttonConfigAdd);
  ASSERT_EQ(p.ui->rotatestackedWidget->currentIndex(), kPageConfigDevice);
  p.Click(p.ui->buttonConfigDeviceSave);
  ASSERT_EQ(p.Panel(), QString());
  const UpsConfig &u = INI1.Ups[2];
  EXPECT_STREQ(u.Name, "JQW 03");
  EXPECT_EQ(u.SystemShutDelayAllow, 1);
  EXPECT_EQ(u.SystemShutdownDelay, 5);
  EXPECT_EQ(u.SystemShutLeadAllow, 0);
  EXPECT_EQ(u.UPSShutdown, 0);
  EXPECT_EQ(u.UPSShutdownDelay, kNewUpsOffDelay);
}

// A record editor with a typed value, and a window close: the question of the
// editor's return button; "No" keeps the page and what was typed, "Yes" leaves
// and no file changes. prepare (optional) makes the files the test starts
// from; open() shows the editor and types; typed() reads what was typed.
void CloseAsksAndDiscards(void (*prepare)(), const std::function<void(Program &)> &open,
                          const std::function<QString(Program &)> &typed) {
  Program p;
  p.Start(prepare);
  if (prepare) p.WriteFiles();
  const std::map<std::string, std::string> before = [&p] {
    std::map<std::string, std::string> files;
    for (const QString &name : QDir(QString::fromStdString(p.dir.path())).entryList({"*.ini"}, QDir::Files))
      files[name.toStdString()] = p.dir.Read(name.toStdString());
    return files;
  }();
  ASSERT_FALSE(ConfigChanged());
  open(p);
  const int page = p.ui->rotatestackedWidget->currentIndex();
  const QString value = typed(p);
  ASSERT_FALSE(ConfigChanged());  // typed, not stored

  p.window->close();
  EXPECT_TRUE(p.window->isVisible());
  EXPECT_EQ(p.Panel().toStdString(), LangText(kTextLeaveQuestion));
  EXPECT_EQ(p.ui->buttonAbort->text().toStdString(), LangText(kTextStop));
  EXPECT_EQ(p.ui->buttonConfirm->text().toStdString(), LangText(kTextGoOn));
  EXPECT_FALSE(p.ui->buttonClose->isVisible());
  p.Click(p.ui->buttonAbort);
  EXPECT_TRUE(p.window->isVisible());
  EXPECT_EQ(p.Panel(), QString());
  EXPECT_EQ(p.ui->rotatestackedWidget->currentIndex(), page);
  EXPECT_EQ(typed(p), value);

  p.window->close();
  ASSERT_EQ(p.Panel().toStdString(), LangText(kTextLeaveQuestion));
  p.Click(p.ui->buttonConfirm);
  EXPECT_FALSE(p.window->isVisible());
  for (const auto &kv : before) EXPECT_EQ(p.dir.Read(kv.first), kv.second) << kv.first;
}

QString Append(QLineEdit *edit, const char *text) {
  edit->setFocus();
  edit->end(false);
  QTest::keyClicks(edit, QString::fromUtf8(text));
  return edit->text();
}

TEST(TalquistRecordClose, Device) {
  CloseAsksAndDiscards(
      nullptr,
      [](Program &p) {
        p.Click(p.ui->buttonMainConfig);
        p.window->buttonTabUpsClicked();
        p.Click(p.Row(p.ui->listListUps, 0)->editButton());
        Append(p.ui->lineEditDeviceName, "X");
      },
      [](Program &p) { return p.ui->lineEditDeviceName->text(); });
}

TEST(TalquistRecordClose, ModularSystem) {
  CloseAsksAndDiscards(
      [] { StoreSystem(kCabinets, {0, 1, 2}); },
      [](Program &p) {
        p.OpenSystem();
        Append(p.ui->lineEditJqwSystemName, "X");
      },
      [](Program &p) { return p.ui->lineEditJqwSystemName->text(); });
}

TEST(TalquistRecordClose, Group) {
  CloseAsksAndDiscards(
      nullptr,
      [](Program &p) {
        p.Click(p.ui->buttonMainConfig);
        p.window->buttonTabParallelGroupClicked();
        p.Click(p.Row(p.ui->listListParallelGroup, 0)->editButton());
        Append(p.ui->lineEditParallelGroupName, "X");
      },
      [](Program &p) { return p.ui->lineEditParallelGroupName->text(); });
}

TEST(TalquistRecordClose, GroupEvent) {
  CloseAsksAndDiscards(
      nullptr,
      [](Program &p) {
        p.Click(p.ui->buttonMainConfig);
        p.window->buttonTabParallelGroupClicked();
        p.Click(p.Row(p.ui->listListParallelGroup, 0)->jobsButton());
        QTreeWidgetItem *group = p.ui->treeJobsParallelGroup->topLevelItem(0);
        ASSERT_TRUE(group != nullptr && group->childCount() > 0);
        QTreeWidgetItem *event = group->child(0);
        p.ui->treeJobsParallelGroup->setCurrentItem(event);
        p.window->treeJobsParallelGroupClicked(event, 0);
        ASSERT_TRUE(p.ui->lineEditMessageParallelGroup->isEnabled());
        Append(p.ui->lineEditMessageParallelGroup, "X");
      },
      [](Program &p) { return p.ui->lineEditMessageParallelGroup->text(); });
}

TEST(TalquistRecordClose, Sensor) {
  CloseAsksAndDiscards(
      nullptr,
      [](Program &p) {
        p.Click(p.ui->buttonMainConfig);
        p.window->buttonTabSensorClicked();
        p.Click(p.Row(p.ui->listListSensor, 0)->editButton());
        Append(p.ui->lineEditSensorName, "X");
      },
      [](Program &p) { return p.ui->lineEditSensorName->text(); });
}

TEST(TalquistRecordClose, ScheduleEntry) {
  CloseAsksAndDiscards(
      nullptr,
      [](Program &p) {
        p.Click(p.ui->buttonMainScheduler);
        p.window->buttonSchedClicked();
        p.Click(p.Row(p.ui->listListScheduler, 0)->editButton());
        ASSERT_TRUE(p.ui->frameAddScheduler->isVisible());
        p.ui->radioButtonDaily->click();
        p.ui->lineEditDaily->setText("06:05");
      },
      [](Program &p) { return p.ui->lineEditDaily->text(); });
}

// Mail and SMS on, so that their lists can be edited; the page as loaded
// passes its own checks.
void MailOn() {
  INI1.EmailConfig.Allowed = 1;
  INI1.SMSConfig.Allowed = 1;
  StoreField(INI1.SMSConfig.SMSCentre, sizeof INI1.SMSConfig.SMSCentre, "+420603052000");
}

TEST(TalquistRecordClose, MailRecipient) {
  CloseAsksAndDiscards(
      MailOn,
      [](Program &p) {
        p.Click(p.ui->buttonMainMail);
        p.window->buttonTabMailMailClicked();
        p.Click(p.Row(p.ui->listListEmail, 0)->editButton());
        ASSERT_TRUE(p.ui->frameCalloutEmail->isVisible());
        Append(p.ui->lineEditCalloutNameEmail, "X");
      },
      [](Program &p) { return p.ui->lineEditCalloutNameEmail->text(); });
}

TEST(TalquistRecordClose, SmsRecipient) {
  CloseAsksAndDiscards(
      MailOn,
      [](Program &p) {
        p.Click(p.ui->buttonMainMail);
        p.window->buttonTabMailSMSClicked();
        p.Click(p.Row(p.ui->listListSMS, 0)->editButton());
        ASSERT_TRUE(p.ui->frameCalloutSMS->isVisible());
        Append(p.ui->lineEditCalloutNameSMS, "X");
      },
      [](Program &p) { return p.ui->lineEditCalloutNameSMS->text(); });
}

// Opened and left as shown, an editor holds nothing to lose: the close asks
// nothing (here the modular system, whose cabinets' rules differ).
TEST(TalquistRecordClose, UntouchedEditorClosesAtOnce) {
  Program p;
  p.Start([] { StoreSystem(kCabinets, {0, 1, 2}); });
  p.WriteFiles();
  p.OpenSystem();
  p.window->close();
  EXPECT_FALSE(p.window->isVisible()) << p.Panel().toStdString();
}

// Every record editor opened on a stored record and left as shown holds no
// entry of the user's: a close would ask nothing on its account.
TEST(TalquistRecordClose, UntouchedEditorsHoldNothing) {
  Program p;
  p.Start([] {
    StoreSystem(kCabinets, {0, 1, 2});
    MailOn();
  });
  p.WriteFiles();
  auto check = [&p](const char *what) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(p.window->pageEntriesPending());
    EXPECT_FALSE(ConfigChanged());
  };
  p.Click(p.ui->buttonMainConfig);
  const struct {
    void (MainWindow::*tab)();
    QListWidget *Ui_MainWindow::*list;
    TranspButton *Ui_MainWindow::*back;
  } lists[] = {
      {&MainWindow::buttonTabUpsClicked, &Ui_MainWindow::listListUps, &Ui_MainWindow::buttonConfigDeviceReturn},
      {&MainWindow::buttonTabJqwClicked, &Ui_MainWindow::listListJqw, &Ui_MainWindow::buttonConfigDeviceReturn},
      {&MainWindow::buttonTabStsClicked, &Ui_MainWindow::listListSts, &Ui_MainWindow::buttonConfigDeviceReturn},
      {&MainWindow::buttonTabJqwSystemClicked, &Ui_MainWindow::listListJqwSystem,
       &Ui_MainWindow::buttonConfigDeviceJqwSystemReturn},
      {&MainWindow::buttonTabParallelGroupClicked, &Ui_MainWindow::listListParallelGroup,
       &Ui_MainWindow::buttonConfigParallelGroupReturn},
      {&MainWindow::buttonTabSensorClicked, &Ui_MainWindow::listListSensor, &Ui_MainWindow::buttonConfigSensorReturn},
  };
  for (const auto &l : lists) {
    (p.window.get()->*l.tab)();
    QListWidget *list = p.ui->*l.list;
    for (int i = 0; i < list->count(); ++i) {
      p.Click(p.Row(list, i)->editButton());
      ASSERT_NE(p.ui->rotatestackedWidget->currentIndex(), kPageConfig);
      check((list->objectName() + " " + QString::number(i)).toUtf8().constData());
      p.Click(p.ui->*l.back);
      p.Click(p.ui->buttonConfirm);
    }
  }
  p.window->buttonTabParallelGroupClicked();
  p.Click(p.Row(p.ui->listListParallelGroup, 0)->jobsButton());
  QTreeWidgetItem *event = p.ui->treeJobsParallelGroup->topLevelItem(0)->child(0);
  p.window->treeJobsParallelGroupClicked(event, 0);
  check("group event");
  p.Click(p.ui->buttonConfigParallelJobsReturn);
  p.Click(p.ui->buttonConfirm);
  p.Click(p.ui->buttonConfigReturn);
  p.Click(p.ui->buttonMainMail);
  p.Click(p.Row(p.ui->listListEmail, 0)->editButton());
  check("mail recipient");
  p.Click(p.ui->buttonCalloutCancelEmail);
  p.window->buttonTabMailSMSClicked();
  p.Click(p.Row(p.ui->listListSMS, 0)->editButton());
  check("SMS recipient");
}

// The close question over an editor with a typed name, in English, German,
// Chinese and French (TALQUIST_PNG_DIR=<dir> keeps them).
TEST(TalquistRecordClose, QuestionInFourLanguages) {
  Program p;
  for (int language : {2, 3, 6}) p.dir.CopyLanguage(language);
  p.Start();
  for (int language : {0, 2, 6, 3}) {
    SCOPED_TRACE(language);
    p.Click(p.ui->buttonMainLanguage);
    QAbstractButton *flag = nullptr;
    for (const LanguageFlag &f : kLanguageFlags)
      if (f.language == language) flag = p.window->findChild<QAbstractButton *>(QLatin1String(f.button));
    ASSERT_NE(flag, nullptr);
    p.Click(flag);
    p.Click(p.ui->buttonLanguageReturn);
    p.Click(p.ui->buttonMainConfig);
    p.window->buttonTabUpsClicked();
    p.Click(p.Row(p.ui->listListUps, 0)->editButton());
    Append(p.ui->lineEditDeviceName, "X");
    p.window->close();
    ASSERT_EQ(p.Panel().toStdString(), LangText(kTextLeaveQuestion));
    SavePng(p.window.get(), ("close-device-editor-" + std::to_string(language) + ".png").c_str());
    p.Click(p.ui->buttonAbort);
    p.Click(p.ui->buttonConfigDeviceReturn);
    p.Click(p.ui->buttonConfirm);  // discards the typed name
    p.Click(p.ui->buttonConfigReturn);
    ASSERT_EQ(p.ui->rotatestackedWidget->currentIndex(), kPageMain) << p.Panel().toStdString();
  }
}

}  // namespace
