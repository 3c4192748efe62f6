// The parallel group and group event pages in the window, one scenario per
// process: what the user picks and types reaches the working copy and the
// group files, and the daemon raises the saved event against the simulated
// UPS line.

#include "form_fonts.h"
#include "ini/ini_image.h"
#include "ini/ini_reader.h"
#include "itemlistcustom.h"
#include "lang.h"
#include "mainwindow.h"
#include "simpleslideswitch.h"
#include "talquist_core.h"
#include "testing/test_support.h"
#include "ui_mainwindow.h"
#include "window_program.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bounded_text.h"
#include "daemon_process.h"
#include "line_simulator.h"

namespace {

// Four UPS devices A-D and a modular cabinet, no groups.
void FourDevices() {
  std::memset(INI1.Ups, 0, sizeof INI1.Ups);
  std::memset(INI1.Groups, 0, sizeof INI1.Groups);
  const char *names[] = {"UPS-A", "UPS-B", "UPS-C", "UPS-D", "Cab"};
  const char *types[] = {"PLOXA19601XX", "VARKO11201XX", "VARKO11201XX", "VARKO19601XX", "VARKO51201XX"};
  for (int d = 0; d < 5; ++d) {
    StoreField(INI1.Ups[d].Name, sizeof INI1.Ups[d].Name, names[d]);
    StoreField(INI1.Ups[d].Type, sizeof INI1.Ups[d].Type, types[d]);
  }
}

// Started on the sample configuration with adjust applied to the working
// copy; Program(nullptr, false) leaves the start to the test.
class Program : public WindowProgram {
 public:
  explicit Program(void (*adjust)() = FourDevices, bool start = true) {
    if (start) Start(adjust);
  }
  void Type(QLineEdit *edit, const char *text) { WindowProgram::Type(edit, QString::fromUtf8(text)); }
  void GroupTab() {
    window->buttonConfigClicked();
    window->buttonTabParallelGroupClicked();
  }
  itemListCustom *GroupRow(int record) {
    QListWidget *list = ui->listListParallelGroup;
    for (int i = 0; i < list->count(); ++i) {
      auto *row = static_cast<itemListCustom *>(list->itemWidget(list->item(i)));
      if (row->rowIndex == record) return row;
    }
    return nullptr;
  }
  // The main save with its question confirmed. Confirming the result would
  // end the program: the test puts the notice away to go on.
  void SaveAll() {
    Click(ui->buttonMainSave);
    Click(ui->buttonConfirm);
    ASSERT_EQ(Panel().toStdString(), LangText(15));
    window->buttonAbortClicked();
  }
};

QComboBox *MemberCombo(Ui_MainWindow *ui, int row) {
  QComboBox *const combos[] = {ui->comboBoxUps1ParallelGroup, ui->comboBoxUps2ParallelGroup,
                               ui->comboBoxUps3ParallelGroup, ui->comboBoxUps4ParallelGroup,
                               ui->comboBoxUps5ParallelGroup};
  return combos[row];
}
QAbstractButton *MemberButton(Ui_MainWindow *ui, int row) {
  QAbstractButton *const buttons[] = {ui->buttonAddUps1ParallelGroup, ui->buttonAddUps2ParallelGroup,
                                      ui->buttonAddUps3ParallelGroup, ui->buttonAddUps4ParallelGroup,
                                      ui->buttonAddUps5ParallelGroup};
  return buttons[row];
}

// Members picked row by row (a device twice is refused), one removed, an N+1
// group saved through the page and the main save: group_00.ini holds the three
// members without gaps. Deleting the first of two groups removes the surplus
// file, and a new group in the freed slot starts empty.
TEST(TalquistGroupPages, GroupSavedCompactedAndDeleted) {
  Program p;
  p.GroupTab();
  p.Click(p.ui->buttonConfigAdd);
  ASSERT_EQ(p.ui->rotatestackedWidget->currentIndex(), 5);
  EXPECT_EQ(p.ui->lineEditParallelGroupName->text(), "Parallel Group 01");
  EXPECT_EQ(p.ui->comboBoxUps1ParallelGroup->count(), 4);  // the cabinet is not offered
  EXPECT_TRUE(p.ui->comboBoxUps2ParallelGroup->isHidden());

  for (int row = 0; row < 4; ++row) {
    if (row > 0) p.Click(MemberButton(p.ui, row));  // add a row
    ASSERT_FALSE(MemberCombo(p.ui, row)->isHidden()) << row;
    p.Pick(MemberCombo(p.ui, row), row);
  }
  p.Click(MemberButton(p.ui, 4));
  p.Pick(MemberCombo(p.ui, 4), 0);  // UPS-A again
  EXPECT_EQ(p.Panel().toStdString(), LangText(296));
  EXPECT_TRUE(MemberCombo(p.ui, 4)->isHidden());
  EXPECT_EQ(INI1.Groups[0].Members[4], 0);
  p.Click(p.ui->buttonConfirm);

  p.Click(MemberButton(p.ui, 1));  // remove UPS-B: C and D move up
  EXPECT_EQ(MemberCombo(p.ui, 1)->currentText(), "UPS-C");
  EXPECT_EQ(MemberCombo(p.ui, 2)->currentText(), "UPS-D");
  EXPECT_TRUE(MemberCombo(p.ui, 3)->isHidden());

  p.Click(p.ui->buttonConfigParallelGroupSave);
  EXPECT_EQ(p.Panel().toStdString(), LangText(60));
  p.Click(p.ui->buttonConfirm);
  p.Pick(p.ui->comboBoxRedundancyLevel, 3);  // N+3 of three members
  p.Click(p.ui->buttonConfigParallelGroupSave);
  EXPECT_EQ(p.Panel().toStdString(), LangText(515));
  p.Click(p.ui->buttonConfirm);
  p.Pick(p.ui->comboBoxRedundancyLevel, 1);
  EXPECT_FALSE(p.ui->switchUpsShutdownParallelGroup->isEnabled());
  p.ui->switchOnBatteryParallelGroup->setChecked(true);
  EXPECT_EQ(p.ui->lineEditDelayOnBatteryParallelGroup->text(), "5");
  p.Type(p.ui->lineEditDelayOnBatteryParallelGroup, "12");
  ASSERT_TRUE(p.ui->switchUpsShutdownParallelGroup->isEnabled());
  p.ui->switchUpsShutdownParallelGroup->setChecked(true);
  p.Type(p.ui->lineEditDelayUpsShutdownParallelGroup, "90");
  SavePng(p.window.get(), "group_editor.png");
  p.Click(p.ui->buttonConfigParallelGroupSave);
  ASSERT_EQ(p.Panel(), QString());
  EXPECT_EQ(p.ui->rotatestackedWidget->currentIndex(), 2);
  ASSERT_NE(p.GroupRow(0), nullptr);

  // A second group of two, then the main save.
  p.Click(p.ui->buttonConfigAdd);
  EXPECT_EQ(p.ui->lineEditParallelGroupName->text(), "Parallel Group 02");
  p.Pick(p.ui->comboBoxUps1ParallelGroup, 1);
  p.Click(p.ui->buttonAddUps2ParallelGroup);
  p.Pick(p.ui->comboBoxUps2ParallelGroup, 3);
  p.Pick(p.ui->comboBoxRedundancyLevel, 0);
  p.Click(p.ui->buttonConfigParallelGroupSave);
  ASSERT_EQ(p.Panel(), QString());
  p.Click(p.ui->buttonConfigReturn);
  p.SaveAll();
  const std::string first = p.dir.Read("group_00.ini");
  EXPECT_NE(first.find("[UPS]\nUPS_00=1\nUPS_01=3\nUPS_02=4\n\n"), std::string::npos) << first;
  for (const char *line : {"Name=\"Parallel Group 01\"", "AllowedSystemShutdown=1", "SystemShutdownDelay=12",
                           "AllowedUPSShutdown=1", "UPSShutdownDelay=90", "RedundancyLevel=1"})
    EXPECT_NE(first.find(line), std::string::npos) << line;
  ASSERT_TRUE(p.dir.Exists("group_01.ini"));

  p.GroupTab();
  p.Click(p.GroupRow(0)->cancelButton());
  p.Click(p.ui->buttonConfirm);
  ASSERT_NE(p.GroupRow(0), nullptr);
  EXPECT_EQ(p.GroupRow(1), nullptr);
  p.Click(p.ui->buttonConfigReturn);
  p.SaveAll();
  EXPECT_FALSE(p.dir.Exists("group_01.ini"));
  EXPECT_NE(p.dir.Read("group_00.ini").find("Name=\"Parallel Group 02\""), std::string::npos);

  p.GroupTab();
  p.Click(p.ui->buttonConfigAdd);
  EXPECT_EQ(p.ui->lineEditParallelGroupName->text(), "Parallel Group 02");
  EXPECT_EQ(p.window->editIndex, 1);
  EXPECT_EQ(p.ui->comboBoxUps1ParallelGroup->currentIndex(), -1);
  EXPECT_TRUE(p.ui->comboBoxUps2ParallelGroup->isHidden());
  EXPECT_FALSE(p.ui->switchOnBatteryParallelGroup->isChecked());
  const GroupConfig zero{};
  EXPECT_EQ(std::memcmp(&INI1.Groups[1], &zero, sizeof zero), 0);
}

// Group "Hall" of A, B and C with redundancy N+1.
void HallGroup() {
  FourDevices();
  StoreField(INI1.Groups[0].Name, 64, "Hall");
  for (int m = 0; m < 3; ++m) INI1.Groups[0].Members[m] = static_cast<uint16_t>(m + 1);
  INI1.Groups[0].RedundancyLevel = 1;
}

struct ConditionUi {
  QComboBox *event, *quantifier;
  QSpinBox *count;
  QAbstractButton *button;
};
ConditionUi Condition(Ui_MainWindow *ui, int k) {
  const ConditionUi rows[] = {
      {ui->comboBoxEvent1ParallelGroup, ui->comboBoxPriority1ParallelGroup, ui->spinBoxEvent1ParallelGroup,
       ui->buttonEvent1ParallelGroup},
      {ui->comboBoxEvent2ParallelGroup, ui->comboBoxPriority2ParallelGroup, ui->spinBoxEvent2ParallelGroup,
       ui->buttonEvent2ParallelGroup},
      {ui->comboBoxEvent3ParallelGroup, ui->comboBoxPriority3ParallelGroup, ui->spinBoxEvent3ParallelGroup,
       ui->buttonEvent3ParallelGroup},
      {ui->comboBoxEvent4ParallelGroup, ui->comboBoxPriority4ParallelGroup, ui->spinBoxEvent4ParallelGroup,
       ui->buttonEvent4ParallelGroup},
  };
  return rows[k];
}

// A new event: row 1 picks the event, the quantifier and the count.
void FirstCondition(Program &p, int event, int quantifier, int count) {
  ConditionUi c = Condition(p.ui, 0);
  p.Pick(c.event, event);
  ASSERT_TRUE(c.quantifier->isEnabled());
  p.Pick(c.quantifier, quantifier);
  c.count->setValue(count);
}

QTreeWidgetItem *EventItem(Ui_MainWindow *ui, int child) { return ui->treeJobsParallelGroup->topLevelItem(0)->child(child); }

// "At least 2 members on battery" with a log entry and the system shutdown;
// rows removed move up; all 64 slots fill, a 65th is refused, and a delete
// moves the later events down.
TEST(TalquistGroupPages, GroupEventsThroughThePage) {
  Program p(HallGroup);
  p.GroupTab();
  p.Click(p.GroupRow(0)->jobsButton());
  ASSERT_EQ(p.ui->rotatestackedWidget->currentIndex(), 6);
  ASSERT_EQ(p.ui->treeParallelJobsConfiguration->topLevelItem(0)->childCount(), 3);
  EXPECT_FALSE(p.ui->groupBoxJobsParallelGroupSetup->isEnabled());

  p.Click(p.ui->buttonAddEventParallelGroup);
  FirstCondition(p, 2, 1, 2);
  EXPECT_EQ(Condition(p.ui, 0).count->maximum(), 3);
  EXPECT_FALSE(Condition(p.ui, 1).button->isHidden());
  // Rows 2-4 added, then row 2 removed: rows 3 and 4 move up.
  for (int k = 1; k < 4; ++k) {
    p.Click(Condition(p.ui, k).button);
    p.Pick(Condition(p.ui, k).event, 10 + k);
    p.Pick(Condition(p.ui, k).quantifier, 3);
  }
  p.Click(Condition(p.ui, 1).button);
  EXPECT_EQ(Condition(p.ui, 1).event->currentIndex(), 12);
  EXPECT_EQ(Condition(p.ui, 2).event->currentIndex(), 13);
  EXPECT_TRUE(Condition(p.ui, 3).event->isHidden());
  p.Type(p.ui->lineEditMessageParallelGroup, "Two on battery");
  p.ui->switchLogEventParallelGroup->setChecked(true);
  EXPECT_EQ(p.ui->lineEditDelayLogEventParallelGroup->text(), "0");
  p.ui->switchSystemShutdownParallelGroup->setChecked(true);
  p.ui->switchFileParallelGroup->setChecked(true);
  EXPECT_FALSE(p.ui->frameCalloutFileParallelGroup->isHidden());
  p.Type(p.ui->lineEditDelayFileParallelGroup, "70000");
  SavePng(p.window.get(), "group_event_editor.png");
  p.Click(p.ui->buttonEditEventParallelGroup);
  EXPECT_EQ(p.Panel().toStdString(), LangText(333));
  p.Click(p.ui->buttonConfirm);
  p.ui->switchFileParallelGroup->setChecked(false);
  p.Click(p.ui->buttonEditEventParallelGroup);
  ASSERT_EQ(p.Panel(), QString());
  const GroupEventRecord &stored = INI1.Groups[0].Events[0];
  const uint16_t types[6] = {3, 13, 14, 0, 0, 0}, priorities[6] = {102, 255, 255, 0, 0, 0};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(stored.Type[k], types[k]) << k;
    EXPECT_EQ(stored.Priority[k], priorities[k]) << k;
  }
  EXPECT_EQ(stored.Job.Log, 1);
  EXPECT_EQ(stored.Job.Shutdown, 1);
  EXPECT_EQ(stored.Job.Execute, 0);
  EXPECT_STREQ(stored.Job.Message, "Two on battery");

  // Clicked in the list, the event shows again as stored.
  ASSERT_EQ(p.ui->treeJobsParallelGroup->topLevelItem(0)->childCount(), 1);
  p.window->treeJobsParallelGroupClicked(EventItem(p.ui, 0), 0);
  EXPECT_EQ(Condition(p.ui, 0).quantifier->currentIndex(), 1);
  EXPECT_EQ(Condition(p.ui, 0).count->value(), 2);
  EXPECT_FALSE(Condition(p.ui, 0).count->isHidden());
  EXPECT_TRUE(Condition(p.ui, 1).count->isHidden());
  EXPECT_TRUE(p.ui->switchSystemShutdownParallelGroup->isChecked());
  SavePng(p.window.get(), "group_event_loaded.png");

  // An export to a link planted at the typed path is refused, and the notice
  // names the file; where the link points stays as it was.
  p.dir.Write("shadow", "root only\n");
  ASSERT_EQ(symlink(p.dir.file("shadow").c_str(), p.dir.file("events.bin").c_str()), 0);
  p.window->exportGroupEvents(QString::fromStdString(p.dir.file("events.bin")));
  EXPECT_TRUE(p.Panel().startsWith(QString::fromUtf8(LangText(8)) + "\n" + QString::fromStdString(p.dir.file("events.bin")) + ": "))
      << p.Panel().toStdString();
  SavePng(p.window.get(), "group_export_link_refused.png");
  p.Click(p.ui->buttonConfirm);
  EXPECT_EQ(p.dir.Read("shadow"), "root only\n");

  // The other 63 slots, then a 65th.
  for (int e = 1; e < 64; ++e) {
    p.Click(p.ui->buttonAddEventParallelGroup);
    FirstCondition(p, 0, 3, 1);
    p.Type(p.ui->lineEditMessageParallelGroup, ("E " + std::to_string(e)).c_str());
    p.Click(p.ui->buttonEditEventParallelGroup);
    ASSERT_EQ(p.Panel(), QString()) << e;
  }
  EXPECT_EQ(p.ui->treeJobsParallelGroup->topLevelItem(0)->childCount(), 64);
  p.Click(p.ui->buttonAddEventParallelGroup);
  EXPECT_EQ(p.Panel().toStdString(), LangText(302));
  p.Click(p.ui->buttonConfirm);

  QTreeWidgetItem *tenth = EventItem(p.ui, 10);
  p.ui->treeJobsParallelGroup->setCurrentItem(tenth);
  p.window->treeJobsParallelGroupClicked(tenth, 0);
  p.Click(p.ui->buttonCancelEventParallelGroup);
  EXPECT_EQ(p.Panel().toStdString(), LangText(247));
  p.Click(p.ui->buttonConfirm);
  EXPECT_STREQ(INI1.Groups[0].Events[10].Job.Message, "E 11");
  EXPECT_STREQ(INI1.Groups[0].Events[62].Job.Message, "E 63");
  EXPECT_EQ(INI1.Groups[0].Events[63].Job.Message[0], '\0');
  EXPECT_EQ(p.ui->treeJobsParallelGroup->topLevelItem(0)->childCount(), 63);
  EXPECT_TRUE(p.ui->buttonEditEventParallelGroup->isHidden());
}

void Script(const TempProgramDir &dir, const std::string &name, const std::string &body) {
  dir.Write(name, "#!/bin/sh\n" + body + "\n");
  chmod(dir.file(name).c_str(), 0755);
}

void Control(const TempProgramDir &dir, const std::string &line) {
  int fd = open(dir.file("ctl").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  const std::string text = line + "\n";
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
}

// Two UPS devices on the simulated line; the group and its event made in the
// pages and saved; the real daemon raises the event once both members run on
// battery, and not while only one does.
TEST(TalquistGroupPages, DaemonRaisesTheSavedGroupEvent) {
  const unsigned short port = TestPort(37);
  Program p(nullptr, false);
  unlink(p.dir.file("group_00.ini").c_str());
  p.dir.Write("dravel.ini",
              "[System]\nName=\"Lab\"\nLanguage=0\nEventLog=2\nDataLog=0\nEnabledGroups=0\n"
              "HibernateSupport=0\nDelayOfAlarm=0\n"
              "[Serial]\nDevice=\"AUTO\"\nCheckRate=1\n"
              "[Network]\nCheckRate=2\nServer=0\nPort=" + std::to_string(port) + "\n"
              "[EmailConfig]\nAllowed=0\n[SMSConfig]\nAllowed=0\n"
              "[UPS_00]\nName=\"UPS-1\"\nType=\"PLOXA 10kVA-01\"\nConnection=0\nPort=\"" + p.dir.file("ups-link") +
              "\"\nAddress=1\n"
              "[UPS_01]\nName=\"UPS-2\"\nType=\"PLOXA 10kVA-01\"\nConnection=0\nPort=\"" + p.dir.file("ups-link") +
              "\"\nAddress=2\n");
  Script(p.dir, "ups_shut.scr", "date > \"$(dirname \"$0\")/shut.marker\"");
  p.Start();
  p.GroupTab();
  p.Click(p.ui->buttonConfigAdd);
  p.Pick(p.ui->comboBoxUps1ParallelGroup, 0);
  p.Click(p.ui->buttonAddUps2ParallelGroup);
  p.Pick(p.ui->comboBoxUps2ParallelGroup, 1);
  p.Pick(p.ui->comboBoxRedundancyLevel, 0);
  p.Click(p.ui->buttonConfigParallelGroupSave);
  ASSERT_EQ(p.Panel(), QString());
  p.Click(p.GroupRow(0)->jobsButton());
  p.Click(p.ui->buttonAddEventParallelGroup);
  FirstCondition(p, 2, 1, 2);  // at least 2 members on battery
  p.Type(p.ui->lineEditMessageParallelGroup, "Both on battery");
  p.ui->switchLogEventParallelGroup->setChecked(true);
  p.ui->switchSystemShutdownParallelGroup->setChecked(true);
  p.Click(p.ui->buttonEditEventParallelGroup);
  ASSERT_EQ(p.Panel(), QString());
  p.Click(p.ui->buttonConfigParallelJobsSave);
  p.Click(p.ui->buttonConfigReturn);  // the configuration page enables the groups
  p.SaveAll();
  ASSERT_TRUE(p.dir.Exists("group_00.ini"));

  pid_t sim = StartLineSimulator(p.dir, UPSSIM_PATH, "1:ploxa0", "2:ploxa0");
  ASSERT_TRUE(WaitFor([&] { return p.dir.Read("sim.out").find("ready") != std::string::npos; }, 5000));
  pid_t daemon = StartDaemonProcess(p.dir, {});
  // One member on battery is not enough.
  Control(p.dir, "1 battery");
  const bool one = WaitFor([&] { return p.dir.Read("event.log").find("on battery") != std::string::npos; }, 30000);
  sleep(3);
  const bool early = p.dir.Read("event.log").find("Both on battery") != std::string::npos;
  Control(p.dir, "2 battery");
  const bool raised =
      WaitFor([&] { return p.dir.Read("event.log").find("Both on battery") != std::string::npos; }, 30000);
  const bool shutdown = WaitFor([&] { return p.dir.Exists("shut.marker"); }, 20000);
  SignalOnceCaught(daemon, SIGTERM);
  WaitExit(daemon, 15000);
  kill(sim, SIGTERM);
  WaitExit(sim, 5000);
  EXPECT_TRUE(one) << p.dir.Read("event.log");
  EXPECT_FALSE(early) << p.dir.Read("event.log");
  EXPECT_TRUE(raised) << p.dir.Read("event.log");
  EXPECT_TRUE(shutdown) << p.dir.Read("event.log");
}

}  // namespace
