// The viewer end to end: the real daemon polls the simulated UPS line, the
// window selects the PLOXA UPS, shows it on battery in its status line, shows the daemon's
// event-log line, and a confirmed shutdown reaches the simulated UPS as its
// UPS-off frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTableView>
#include <QTest>
#include <string>

#include "link_state.h"
#include "mainwindow.h"
#include "shm/mailbox.h"
#include "shm/shm.h"
#include "simpleslideswitch.h"
#include "ui_mainwindow.h"
#include "window_fixture.h"

namespace {

// Runs the window's event loop until cond holds or timeoutMs passed.
bool WaitInWindow(const std::function<bool()>& cond, int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    QTest::qWait(50);
    if (cond()) return true;
  }
  return false;
}

bool TableHas(QTableView* t, int column, const QString& text) {
  for (int r = 0; r < Rows(t); ++r)
    if (Cell(t, r, column).contains(text)) return true;
  return false;
}

TEST_F(WindowTest, BatteryEventLogAndAConfirmedShutdownReachTheLine) {
  REQUIRE_PRIVATE_NETWORK();
  // The sample's device jobs: mains failure and return are event-log lines.
  for (const char* jobs : {"jobs.ini", "jobsJQW.ini", "jobsKZD.ini", "jobsSTS.ini"})
    TempProgramDir::CopyFileTo(DataDir() + "/sample/" + jobs, ddir.file(jobs));
  StartDaemonAndViewer(83);
  MainWindow& w = OpenWindow();
  ClickRow(w.ui->listWidgetLocal, 1);  // Line-PLOXA, slot 0
  ASSERT_TRUE(WaitInWindow(
      [] {
        WorkingSnapshot s;
        TakeWorkingSnapshot(&s);
        return std::string(s.record.Name) == "Line-PLOXA" && s.record.DataValid == 1;
      },
      10000));

  Simulate("1 battery");
  ASSERT_TRUE(WaitInWindow(
      [] {
        WorkingSnapshot s;
        TakeWorkingSnapshot(&s);
        return std::string(s.record.StatusText).find("battery") != std::string::npos;
      },
      15000));
  // The page machine's status line says so.
  EXPECT_TRUE(WaitInWindow([&w] { return w.ui->labelStandardState->text().contains("battery", Qt::CaseInsensitive); },
                           5000))
      << w.ui->labelStandardState->text().toStdString();
  // And the alarm list names it.
  const auto alarmListSaysBattery = [&w] {
    for (int i = 0; i < w.ui->listWidgetStandardAlarm->count(); ++i)
      if (w.ui->listWidgetStandardAlarm->item(i)->text().contains("battery", Qt::CaseInsensitive)) return true;
    return false;
  };
  EXPECT_TRUE(WaitInWindow(alarmListSaysBattery, 5000))
      << (w.ui->listWidgetStandardAlarm->count() > 0 ? w.ui->listWidgetStandardAlarm->item(0)->text().toStdString() : "no alarm row");
  SaveShot("end_to_end_battery.png");
  ASSERT_TRUE(WaitInWindow([this] { return ddir.Read("event.log").find(" 02 ") != std::string::npos; }, 15000))
      << ddir.Read("event.log");

  // The daemon's own line on the event-log page.
  w.buttonEventLogNoSelectClicked();
  ASSERT_EQ(w.viewState, 8);
  EXPECT_TRUE(TableHas(w.ui->tableWidgetEventlog, 2, "Line-PLOXA"));
  EXPECT_TRUE(TableHas(w.ui->tableWidgetEventlog, 3, "02"));
  SaveShot("end_to_end_eventlog.png");
  w.buttonEventlogReturnClicked();

  // Shutdown of the listed PLOXA UPS, confirmed.
  w.buttonCommandClicked();
  ASSERT_EQ(w.ui->comboBoxCommandSelectedDevice->currentText(), "01 - Line-PLOXA");
  w.ui->slideSwitchShutdownDevice->setChecked(true);
  SaveShot("end_to_end_question.png");
  w.ui->buttonConfirm->click();
  EXPECT_FALSE(w.ui->slideSwitchShutdownDevice->isChecked());
  ASSERT_TRUE(WaitInWindow([this] { return ddir.Read("record.txt").find("1 B1 06 01 00 B8\n") != std::string::npos; },
                           5000))
      << ddir.Read("record.txt");
  EXPECT_EQ(MailboxLoadLock(SMHeader->Mailbox), 0);
}

}  // namespace
