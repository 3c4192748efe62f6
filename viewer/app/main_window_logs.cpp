// The event-log and data-log pages: loading a log into its table, deleting
// it, exporting it as a CSV file and printing it. The logs are the daemon's
// files in the program directory it announces in the shared header.
#include <unistd.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyle>
#include <QTableWidget>
#include <cstdio>
#include <cstring>

#include "bounded_text.h"
#include "log_export.h"
#include "log_fields.h"
#include "log_printer.h"
#include "mainwindow.h"
#include "prog_dir.h"
#include "rotatestackedwidget.h"
#include "shm/shm.h"
#include "ui_mainwindow.h"
#include "viewer_texts.h"

namespace {

constexpr int kNoAction = 15;
constexpr int kTextConfirm = 1, kTextAbort = 2, kTextNoLog = 710, kTextOk = 711, kTextDeleteLog = 712,
              kTextOverwrite = 713, kTextNotCreated = 714, kTextEventlog = 715, kTextDatalog = 717;
constexpr int kMainPageDatalog = 3, kMainPageEventlog = 4, kViewEventlog = 8, kViewDatalog = 9;

// Pending-action codes of the log pages, by log: delete, overwrite, print
// failed, export failed.
struct LogCodes {
  int remove, overwrite, printFailed, exportFailed;
};
constexpr LogCodes kLogCodes[] = {{0, 2, 4, 12}, {1, 3, 5, 13}};
constexpr int kDatalogMissing = 14;  // the chosen device's data log cannot be opened

QString NoteOfCap(int caption, const LogTail &tail) {
  if (tail.total <= tail.lines.size()) return T(caption);
  return T(caption) + QStringLiteral("  (%1 / %2)").arg(tail.lines.size()).arg(tail.total);
}

// The column headings the table shows, for the CSV header and the print.
QStringList Headings(const QTableWidget *table) {
  QStringList headings;
  for (int c = 0; c < table->columnCount(); ++c) {
    const QTableWidgetItem *item = table->horizontalHeaderItem(c);
    headings << (item != nullptr ? item->text() : QString());
  }
  return headings;
}

std::vector<std::string> Utf8(const QStringList &texts) {
  std::vector<std::string> out;
  for (const QString &t : texts) out.push_back(t.toUtf8().toStdString());
  return out;
}

QString Text(const std::string &s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// The rows of the log below the table's empty first row, which stays last.
void FillTable(QTableWidget *table, LogKind kind, const LogTail &tail) {
  table->setUpdatesEnabled(false);
  const int first = table->rowCount() - 1;
  table->setRowCount(first + static_cast<int>(tail.lines.size()) + 1);
  int row = first;
  for (const std::string &line : tail.lines) {
    QStringList cells;
    if (kind == kEventLogKind) {
      const EventLogFields f = SplitEventLogLine(line);
      cells << Text(f.date) << Text(f.time) << Text(f.name) << (f.hasCode ? Text(f.code) : QStringLiteral("---"))
            << Text(f.text);
    } else {
      const DataLogFields f = SplitDataLogLine(line);
      cells << Text(f.date) << Text(f.time);
      for (const std::string &v : f.values) cells << Text(v);
    }
    for (int c = 0; c < cells.size(); ++c) table->setItem(row, c, new QTableWidgetItem(cells[c]));
    ++row;
  }
  // Date and time read whole in any font.
  const QFontMetrics metrics(table->font());
  const int pad = 2 * table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 4;
  for (const auto &column : {std::make_pair(0, "00.00.0000"), std::make_pair(1, "00:00:00")}) {
    const int width = metrics.horizontalAdvance(QString::fromLatin1(column.second)) + pad;
    if (table->columnWidth(column.first) < width) table->setColumnWidth(column.first, width);
  }
  table->setUpdatesEnabled(true);
}

}  // namespace

int MainWindow::datalogSlot() const {
  bool ok = false;
  const int slot = ui->comboBoxDatalogSelectedDevice->currentData().toInt(&ok);
  return ok && slot >= 0 && slot < kDeviceSlots ? slot : -1;
}

// The daemon's logs lie in the program directory both share; the directory
// in the segment's header is never used: whoever may write the segment could
// point pages, exports and deletes anywhere.
std::string MainWindow::logPath(int kind) const {
  if (SMHeader == nullptr) return std::string();
  char name[16];
  if (kind == kEventLogKind) {
    snprintf(name, sizeof name, "event.log");
  } else {
    const int slot = datalogSlot();
    if (slot < 0) return std::string();
    snprintf(name, sizeof name, "data_%02d.log", slot);
  }
  char path[kProgramDirSize + sizeof name];
  if (ProgramFilePath(path, sizeof path, name) != 0) return std::string();
  return path;
}

void MainWindow::showLogNotice(int code, int text) {
  pendingAction = code;
  showMessage(T(text), QString(), T(kTextOk), QString());
}

int MainWindow::loadEventlogTable() {
  LogTail tail;
  if (!ReadLogTail(logPath(kEventLogKind).c_str(), kShownLogLines, &tail)) {
    showLogNotice(kNoAction, kTextNoLog);
    return 1;
  }
  FillTable(ui->tableWidgetEventlog, kEventLogKind, tail);
  ui->labelEventlog->setText(NoteOfCap(kTextEventlog, tail));
  return 0;
}

void MainWindow::loadDatalogTable() {
  if (datalogSlot() < 0) return;
  LogTail tail;
  if (!ReadLogTail(logPath(kDataLogKind).c_str(), kShownLogLines, &tail)) {
    showLogNotice(kDatalogMissing, kTextNoLog);
    return;
  }
  FillTable(ui->tableWidgetDatalog, kDataLogKind, tail);
  ui->labelDatalog->setText(NoteOfCap(kTextDatalog, tail));
}

void MainWindow::buttonEventLogNoSelectClicked() {
  closeDrawers();
  QTableWidget *table = ui->tableWidgetEventlog;
  table->setRowCount(1);
  if (loadEventlogTable() == 1) return;
  table->setCurrentCell(table->rowCount() - 1, 1);
  ui->rotatestackedWidgetMain->setCurrentIndex(kMainPageEventlog);
  previousViewState = viewState;
  viewState = kViewEventlog;
}

void MainWindow::buttonDataLogNoSelectClicked() {
  closeDrawers();
  ui->tableWidgetDatalog->setRowCount(1);
  // Filling the list loads nothing: no device is chosen until the user picks one.
  QComboBox *list = ui->comboBoxDatalogSelectedDevice;
  {
    const QSignalBlocker quiet(list);
    fillDeviceList(list);
    list->setCurrentIndex(-1);
  }
  ui->labelDatalog->setText(T(kTextDatalog));
  ui->tableWidgetDatalog->hide();
  ui->rotatestackedWidgetMain->setCurrentIndex(kMainPageDatalog);
  previousViewState = viewState;
  viewState = kViewDatalog;
}

void MainWindow::comboBoxDatalogSelectedDeviceChanged(int) {
  QTableWidget *table = ui->tableWidgetDatalog;
  table->setRowCount(1);
  loadDatalogTable();
  table->setVisible(table->rowCount() > 1);
  table->setCurrentCell(table->rowCount() - 1, 1);
}

void MainWindow::buttonEventlogReturnClicked() { returnFromSubPage(); }
void MainWindow::buttonDatalogReturnClicked() { returnFromSubPage(); }

void MainWindow::buttonEventlogCancelClicked() {
  pendingAction = kLogCodes[kEventLogKind].remove;
  showMessage(T(kTextDeleteLog), T(kTextAbort), T(kTextConfirm), QString());
}

void MainWindow::buttonDatalogCancelClicked() {
  pendingAction = kLogCodes[kDataLogKind].remove;
  showMessage(T(kTextDeleteLog), T(kTextAbort), T(kTextConfirm), QString());
}

void MainWindow::deleteLog(int code) {
  const int kind = code == kLogCodes[kEventLogKind].remove ? kEventLogKind : kDataLogKind;
  const std::string path = logPath(kind);
  // A log that is not there is no error.
  if (!path.empty()) unlink(path.c_str());
}

void MainWindow::buttonEventlogExportClicked() {
  exportFileName = QFileDialog::getSaveFileName(this, T(kTextEventlog), QDir::homePath() + "/eventlog.csv",
                                                tr("Text files (*.csv)"));
  exportToChosenFile(kEventLogKind);
}

void MainWindow::buttonDatalogExportClicked() {
  exportFileName = QFileDialog::getSaveFileName(this, T(kTextDatalog), QDir::homePath() + "/datalog.csv",
                                                tr("Text files (*.csv)"));
  exportToChosenFile(kDataLogKind);
}

void MainWindow::exportToChosenFile(int kind) {
  if (exportFileName.isEmpty()) return;
  if (access(QFile::encodeName(exportFileName).constData(), F_OK) == 0) {
    pendingAction = kLogCodes[kind].overwrite;
    showMessage(T(kTextOverwrite), T(kTextAbort), T(kTextConfirm), QString());
    return;
  }
  if (kind == kEventLogKind)
    exportEventlogCsv();
  else
    exportDatalogCsv();
}

void MainWindow::exportLog(int kind) {
  const QTableWidget *table = kind == kEventLogKind ? ui->tableWidgetEventlog : ui->tableWidgetDatalog;
  const int result = ExportLogCsv(static_cast<LogKind>(kind), logPath(kind).c_str(),
                                  QFile::encodeName(exportFileName).constData(), Utf8(Headings(table)));
  if (result == kLogExportNoLog) showLogNotice(kLogCodes[kind].exportFailed, kTextNoLog);
  if (result == kLogExportNotWritten) showLogNotice(kLogCodes[kind].exportFailed, kTextNotCreated);
}

void MainWindow::exportEventlogCsv() { exportLog(kEventLogKind); }

void MainWindow::exportDatalogCsv() {
  if (datalogSlot() < 0) return;
  exportLog(kDataLogKind);
}

bool MainWindow::prepareLogPrint(int kind, LogPrintJob *job, int *pages) {
  if (kind == kDataLogKind && datalogSlot() < 0) return false;
  const std::string path = logPath(kind);
  *pages = LogPrintPageCount(path.c_str());
  if (*pages < 0) {
    showLogNotice(kLogCodes[kind].printFailed, kTextNoLog);
    return false;
  }
  job->kind = static_cast<LogKind>(kind);
  job->path = path;
  job->headings = Headings(kind == kEventLogKind ? ui->tableWidgetEventlog : ui->tableWidgetDatalog);
  if (kind == kDataLogKind) job->deviceName = DeviceNameOfEntry(ui->comboBoxDatalogSelectedDevice->currentText());
  job->printTime = QDateTime::currentDateTime();
  return true;
}

void MainWindow::printLog(int kind) {
  LogPrintJob job;
  int pages = 0;
  if (!prepareLogPrint(kind, &job, &pages)) return;
  QPrinter printer(QPrinter::ScreenResolution);
  PrepareLogPrinter(printer, pages);
  QPrintDialog dialog(&printer, nullptr);
  dialog.setMinMax(1, pages > 0 ? pages : 1);
  if (dialog.exec() != QDialog::Accepted) return;
  job.printTime = QDateTime::currentDateTime();
  PrintLogPages(printer, job);
}

void MainWindow::buttonEventlogPrintClicked() { printLog(kEventLogKind); }
void MainWindow::buttonDatalogPrintClicked() { printLog(kDataLogKind); }
