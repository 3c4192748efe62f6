// The event-log and data-log pages: loading a log into its table, deleting
// it, exporting it as a CSV file and printing it. The logs are the daemon's
// files in the program directory it announces in the shared header.
#include <sys/stat.h>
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
#include <QTableView>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "atomic_file.h"
#include "bounded_text.h"
#include "log_export.h"
#include "log_fields.h"
#include "log_printer.h"
#include "log_table_model.h"
#include "mainwindow.h"
#include "prog_dir.h"
#include "rotatestackedwidget.h"
#include "shm/shm.h"
#include "ui_mainwindow.h"
#include "lang.h"
#include "viewer_texts.h"

namespace {

constexpr int kNoAction = 15;
constexpr int kTextCannotDelete = 1145;
constexpr int kTextConfirm = 1, kTextAbort = 2, kTextNoLog = 710, kTextOk = 711, kTextDeleteLog = 712,
              kTextOverwrite = 713, kTextNotCreated = 714, kTextEventlog = 715, kTextDatalog = 717,
              kTextEventlogTitle = 760, kTextDatalogTitle = 761, kTextCsvFiles = 762;
constexpr int kMainPageDatalog = 3, kMainPageEventlog = 4, kViewEventlog = 8, kViewDatalog = 9;

// Pending-action codes of the log pages, by log: delete, overwrite, print
// failed, export failed.
struct LogCodes {
  int remove, overwrite, printFailed, exportFailed;
};
constexpr LogCodes kLogCodes[] = {{0, 2, 4, 12}, {1, 3, 5, 13}};
constexpr int kDatalogMissing = 14;  // the chosen device's data log cannot be opened

LogTableModel *EventModel(Ui_MainWindow *ui) { return LogTableModel::Of(ui->tableWidgetEventlog, kEventLogKind); }
LogTableModel *DataModel(Ui_MainWindow *ui) { return LogTableModel::Of(ui->tableWidgetDatalog, kDataLogKind); }

std::vector<std::string> Utf8(const QStringList &texts) {
  std::vector<std::string> out;
  for (const QString &t : texts) out.push_back(t.toUtf8().toStdString());
  return out;
}

// Why this user cannot delete the log at path (an errno), 0 when it can or
// the log is not there: removing a name takes write and search rights on its
// folder, and in a sticky folder only the owner of the file or of the folder
// (or root) may remove it.
int DeleteRefusal(const std::string &path) {
  struct stat file;
  if (path.empty() || lstat(path.c_str(), &file) != 0) return 0;
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (access(folder.c_str(), W_OK | X_OK) != 0) return errno;
  struct stat dir;
  if (stat(folder.c_str(), &dir) != 0) return errno;
  const uid_t me = geteuid();
  if ((dir.st_mode & S_ISVTX) != 0 && me != 0 && file.st_uid != me && dir.st_uid != me) return EPERM;
  return 0;
}

// Column 1 of the last line: the view opens on the newest lines. A table
// has a row for each line and no more, so nothing empty is highlighted.
void ShowNewest(QTableView *table) {
  const int rows = table->model()->rowCount();
  if (rows == 0) return;
  const QModelIndex last = table->model()->index(rows - 1, 1);
  table->setCurrentIndex(last);
  table->scrollTo(last);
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

// Which file and why: a refused link must not read like a full disk.
void MainWindow::showWriteFailure(int code, const QByteArray &path, int err) {
  showFileFailure(code, kTextNotCreated, path, err);
}

void MainWindow::showFileFailure(int code, int text, const QByteArray &path, int err) {
  char why[kAtomicPathSize + 128];
  DescribeWriteFailure(why, sizeof why, path.constData(), err);
  pendingAction = code;
  showMessage(T(text) + QLatin1Char('\n') + QFile::decodeName(why), QString(), T(kTextOk), QString());
}

int MainWindow::loadEventlogTable() {
  if (!EventModel(ui)->load(logPath(kEventLogKind).c_str())) {
    showLogNotice(kNoAction, kTextNoLog);
    return 1;
  }
  return 0;
}

void MainWindow::loadDatalogTable() {
  if (datalogSlot() < 0) return;
  if (!DataModel(ui)->load(logPath(kDataLogKind).c_str())) showLogNotice(kDatalogMissing, kTextNoLog);
}

void MainWindow::buttonEventLogNoSelectClicked() {
  closeDrawers();
  EventModel(ui)->clear();
  if (loadEventlogTable() == 1) return;
  ShowNewest(ui->tableWidgetEventlog);
  ui->rotatestackedWidgetMain->setCurrentIndex(kMainPageEventlog);
  previousViewState = viewState;
  viewState = kViewEventlog;
}

void MainWindow::buttonDataLogNoSelectClicked() {
  closeDrawers();
  DataModel(ui)->clear();
  // Filling the list loads nothing: no device is chosen until the user picks one.
  QComboBox *list = ui->comboBoxDatalogSelectedDevice;
  {
    const QSignalBlocker quiet(list);
    fillDeviceList(list);
    list->setCurrentIndex(-1);
  }
  ui->tableWidgetDatalog->hide();
  ui->rotatestackedWidgetMain->setCurrentIndex(kMainPageDatalog);
  previousViewState = viewState;
  viewState = kViewDatalog;
}

void MainWindow::comboBoxDatalogSelectedDeviceChanged(int) {
  LogTableModel *model = DataModel(ui);
  model->clear();
  loadDatalogTable();
  ui->tableWidgetDatalog->setVisible(model->rowCount() > 0);
  ShowNewest(ui->tableWidgetDatalog);
}

void MainWindow::buttonEventlogReturnClicked() { returnFromSubPage(); }
void MainWindow::buttonDatalogReturnClicked() { returnFromSubPage(); }

void MainWindow::buttonEventlogCancelClicked() { askDeleteLog(kEventLogKind); }
void MainWindow::buttonDatalogCancelClicked() { askDeleteLog(kDataLogKind); }

// A log this user may not delete is not offered for deletion: the panel says
// why instead of asking.
void MainWindow::askDeleteLog(int kind) {
  const std::string path = logPath(kind);
  const int refused = DeleteRefusal(path);
  if (refused != 0) {
    showFileFailure(kNoAction, kTextCannotDelete, QByteArray::fromStdString(path), refused);
    return;
  }
  pendingAction = kLogCodes[kind].remove;
  showMessage(T(kTextDeleteLog), T(kTextAbort), T(kTextConfirm), QString());
}

void MainWindow::deleteLog(int code) {
  const int kind = code == kLogCodes[kEventLogKind].remove ? kEventLogKind : kDataLogKind;
  const std::string path = logPath(kind);
  // A log that is not there is no error; any other refusal is said.
  if (!path.empty() && unlink(path.c_str()) != 0 && errno != ENOENT)
    showFileFailure(kNoAction, kTextCannotDelete, QByteArray::fromStdString(path), errno);
}

void MainWindow::buttonEventlogExportClicked() {
  exportFileName = QFileDialog::getSaveFileName(this, T(kTextEventlog), QDir::homePath() + "/eventlog.csv",
                                                T(kTextCsvFiles));
  exportToChosenFile(kEventLogKind);
}

void MainWindow::buttonDatalogExportClicked() {
  exportFileName = QFileDialog::getSaveFileName(this, T(kTextDatalog), QDir::homePath() + "/datalog.csv",
                                                T(kTextCsvFiles));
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
  const LogTableModel *model = kind == kEventLogKind ? EventModel(ui) : DataModel(ui);
  const QByteArray target = QFile::encodeName(exportFileName);
  int writeError = 0;
  const int result =
      ExportLogCsv(static_cast<LogKind>(kind), logPath(kind).c_str(), target.constData(), Utf8(model->headings()), &writeError);
  if (result == kLogExportNoLog) showLogNotice(kLogCodes[kind].exportFailed, kTextNoLog);
  if (result == kLogExportNotWritten) showWriteFailure(kLogCodes[kind].exportFailed, target, writeError);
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
  job->headings = (kind == kEventLogKind ? EventModel(ui) : DataModel(ui))->headings();
  if (kind == kDataLogKind) job->deviceName = DeviceNameOfEntry(ui->comboBoxDatalogSelectedDevice->currentText());
  job->printTime = QDateTime::currentDateTime();
  job->titlePattern = LangText(kind == kEventLogKind ? kTextEventlogTitle : kTextDatalogTitle);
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
  int writeError = 0;
  if (PrintLogPages(printer, job, &writeError) < 0 && writeError != 0)
    showWriteFailure(kLogCodes[kind].printFailed, QFile::encodeName(printer.outputFileName()), writeError);
}

void MainWindow::buttonEventlogPrintClicked() { printLog(kEventLogKind); }
void MainWindow::buttonDatalogPrintClicked() { printLog(kDataLogKind); }
