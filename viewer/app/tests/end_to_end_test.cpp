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
#include "segment_window.h"
#include "standard_status.h"
#include "status_colours.h"
#include "viewer_texts.h"
#include <sys/stat.h>

namespace {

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
  ASSERT_NE(SMOperator, nullptr);
  EXPECT_EQ(MailboxLoadLock(SMOperator->Mailbox), 0);
  // The command is the daemon's event-log line, named after the UPS and the viewer.
  EXPECT_NE(ddir.Read("event.log").find("Line-PLOXA          UPS off command sent - delay: 1 s, the UPS stays off when the mains return - from the viewer"),
            std::string::npos)
      << ddir.Read("event.log");
}


// The page against the segment at one look: the status line the status word
// gives, the input voltage and the input icon's colour.
bool PageShowsSlot(MainWindow& w, int slot) {
  const SMDevice& s = *SM_DEV[slot];
  const StatusLine line = StandardStatusLine(s.StatusWord, w.topology);
  QLabel* vin = w.topology != 0 ? w.ui->labelStandardVin1ValueOnLine : w.ui->labelStandardVin1ValueOffLine;
  QWidget* input = w.topology != 0 ? static_cast<QWidget*>(w.ui->buttonStandardInputOnLine)
                                   : static_cast<QWidget*>(w.ui->buttonStandardInputOffLine);
  return w.viewState == 2 && w.ui->labelStandardState->text() == T(line.text) &&
         vin->text() == QString::number(s.Data.Vin[0]) &&
         SameColour(IconColour(input), StandardIconColours(s.StatusWord, w.topology).input);
}

// Follows the segment for seconds while the daemon stays in its shutdown
// procedure: the page may lag the segment by two ticks, never more; the
// status line carries the procedure's text. False when the procedure ended.
bool FollowsThroughTheProcedure(MainWindow& w, int slot, int seconds) {
  int behind = 0;
  for (int waited = 0; waited < seconds * 1000; waited += 500) {
    QTest::qWait(500);
    if (HeaderRunning() != 0) return false;
    WorkingSnapshot s;
    TakeWorkingSnapshot(&s);  // the daemon still counts as there: its data are taken
    const bool live = s.record.DataValid == 1 && w.ui->buttonCommand->isEnabled();
    behind = live && PageShowsSlot(w, slot) && w.ui->labelStandardAlarm->text() == T(743) ? 0 : behind + 1;
    EXPECT_LE(behind, 4) << "the page is " << behind / 2 << " s behind: "
                         << w.ui->labelStandardState->text().toStdString() << " / "
                         << w.ui->labelStandardAlarm->text().toStdString();
    if (behind > 4) return true;
  }
  return true;
}

// Low battery starts the system shutdown procedure, which clears the running
// flag for half a minute while the daemon goes on polling: the viewer keeps
// following the UPS and says the shutdown is under way; a viewer started
// meanwhile shows the UPS too.
TEST_F(WindowTest, ShutdownProcedureIsFollowedAndShownByOpenAndNewViewers) {
  REQUIRE_PRIVATE_NETWORK();
  moreIni = "[UPS_01]\nSystemShutdown=1\n";
  ddir.Write("ups_shut.scr", "#!/bin/sh\nexit 0\n");
  ASSERT_EQ(chmod(ddir.file("ups_shut.scr").c_str(), 0750), 0);
  StartDaemonAndViewer(84);
  MainWindow& w = OpenWindow();
  ClickRow(w.ui->listWidgetLocal, 2);  // Line-VARKO, slot 1
  ASSERT_TRUE(WaitInWindow([&w] { return PageShowsSlot(w, 1) && w.ui->labelStandardState->text() == T(585); },
                           20000));

  Simulate("2 lowbattery");
  ASSERT_TRUE(WaitInWindow([] { return HeaderRunning() == 0; }, 30000)) << ddir.Read("event.log");
  // Longer than the nine seconds after which a silent daemon counts as gone.
  ASSERT_TRUE(FollowsThroughTheProcedure(w, 1, 12)) << "the procedure ended early";
  EXPECT_EQ(w.ui->labelStandardState->text(), T(586));
  EXPECT_TRUE(SameColour(TextColour(w.ui->labelStandardAlarm), status_colour::kRed));
  EXPECT_TRUE(w.ui->buttonCommand->isEnabled());
  EXPECT_TRUE(WaitInWindow([&w] { return ShowsPicture(Row(w.ui->listWidgetLocal, 2),
                                                      ":/images/merilon/group_parallel_acfail.png"); }, 12000));
  SaveShot("shutdown_procedure.png");

  // A viewer started now: the UPS's row leads to its page, not to "not running".
  window.reset();
  ResetViewer();
  ASSERT_EQ(StartViewer(ddir, {}, false), 0);
  MainWindow& again = OpenWindow();
  ASSERT_EQ(HeaderRunning(), 0) << "the procedure ended before the second viewer started";
  ClickRow(again.ui->listWidgetLocal, 2);
  EXPECT_FALSE(again.ui->widgetMessageError->isVisible()) << again.ui->labelMessageError->text().toStdString();
  EXPECT_TRUE(WaitInWindow([&again] { return PageShowsSlot(again, 1); }, 5000));
  FollowsThroughTheProcedure(again, 1, 3);
}

}  // namespace
