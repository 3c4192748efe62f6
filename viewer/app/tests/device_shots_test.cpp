// What an operator sees in five languages against the real daemon and the
// simulated line: the page of the PLOXA UPS and of a VARKO UPS with
// their values, and the event-log page with the UPS-off line. In a language of
// another script the device page shows no English the language file does not
// give. VIEWER_SHOTS=dir keeps the pictures.
#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <functional>
#include <string>

#include "link_state.h"
#include "mainwindow.h"
#include "simpleslideswitch.h"
#include "testing/test_support.h"
#include "ui_mainwindow.h"
#include "window_fixture.h"

namespace {

// Every text the window shows now: visible labels, buttons and group titles.
QStringList ShownTexts(QWidget& w) {
  QStringList shown;
  for (QLabel* l : w.findChildren<QLabel*>())
    if (l->isVisible() && !l->text().isEmpty()) shown << l->text();
  for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
    if (b->isVisible() && !b->text().isEmpty()) shown << b->text();
  for (QGroupBox* g : w.findChildren<QGroupBox*>())
    if (g->isVisible() && !g->title().isEmpty()) shown << g->title();
  return shown;
}

class DeviceShots : public WindowTest, public ::testing::WithParamInterface<int> {
 protected:
  // Shots named after the language; the device page's texts checked where
  // the language is written in another script.
  void ShootPage(const char* what) {
    const int n = GetParam();
    SaveShot(("device_" + std::string(what) + "_" + std::to_string(n) + ".png").c_str());
    if (n != 6 && n != 7 && n != 8) return;
    for (QString text : ShownTexts(*window))
      EXPECT_EQ(LatinWordsOutsideLanguage(text.remove(QRegularExpression("/\\S*")).toStdString(), n,
                                          {"Line-PLOXA", "Line-VARKO", "Modular-1", "Cabinet-A", "Switch", "DRAVEL",
                                           "PLOXA", "VARKO", "kVA", "VA", "kW", "Hz", "Ah", "min"}),
                std::vector<std::string>{})
          << what << ": " << text.toStdString();
  }
};

TEST_P(DeviceShots, DevicePagesAndTheUpsOffLineInTheLanguage) {
  REQUIRE_PRIVATE_NETWORK();
  language = GetParam();
  StartDaemonAndViewer(90 + GetParam());
  MainWindow& w = OpenWindow();
  const auto pageHasValues = [&w] {
    return w.viewState == 2 && (w.ui->labelStandardVin1ValueOnLine->text().toInt() > 0 ||
                                w.ui->labelStandardVin1ValueOffLine->text().toInt() > 0);
  };
  ClickRow(w.ui->listWidgetLocal, 1);  // Line-PLOXA, slot 0
  ASSERT_TRUE(WaitInWindow(pageHasValues, 10000));
  ShootPage("ploxa");
  ClickRow(w.ui->listWidgetLocal, 2);  // Line-VARKO, slot 1
  ASSERT_TRUE(WaitInWindow(
      [&] {
        WorkingSnapshot s;
        TakeWorkingSnapshot(&s);
        return std::string(s.record.Name) == "Line-VARKO" && s.record.DataValid == 1 && pageHasValues();
      },
      10000));
  ShootPage("varko");

  // Shutdown of the PLOXA UPS, confirmed: the daemon's line on the event-log page.
  w.buttonCommandClicked();
  w.ui->slideSwitchShutdownDevice->setChecked(true);
  w.ui->buttonConfirm->click();
  ASSERT_TRUE(WaitInWindow([this] { return ddir.Read("event.log").find("Line-PLOXA") != std::string::npos; }, 10000))
      << ddir.Read("event.log");
  w.buttonEventLogNoSelectClicked();
  ASSERT_EQ(w.viewState, 8);
  // One row per line, however long the line is in the language, and no
  // blank row after the last: each row has its date, the UPS-off line its name.
  QTableView* log = w.ui->tableWidgetEventlog;
  ASSERT_GE(Rows(log), 2) << ddir.Read("event.log");
  for (int r = 0; r < Rows(log); ++r) EXPECT_EQ(Cell(log, r, 0).size(), 10) << Cell(log, r, 4).toStdString();
  EXPECT_EQ(Cell(log, 1, 2).trimmed(), "Line-PLOXA");
  EXPECT_EQ(QString::fromStdString(ddir.Read("event.log")).split('\n')[1].mid(40), Cell(log, 1, 4));
  SaveShot(("eventlog_" + std::to_string(GetParam()) + ".png").c_str());
}

// English, German, Chinese, Korean, Russian.
INSTANTIATE_TEST_SUITE_P(Languages, DeviceShots, ::testing::Values(0, 2, 6, 7, 8));

}  // namespace
