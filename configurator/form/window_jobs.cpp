// The jobs page: the families of the configured devices, their events, the
// seven actions of the clicked job with delays and intervals, the program
// chosen through a file dialog, all jobs off, and the two resets.
#include "device_editor.h"
#include "ini/ini_image.h"
#include "jobs_page.h"
#include "lang.h"
#include "prog_dir.h"
#include "mainwindow.h"
#include "pending_action.h"
#include "return_button.h"
#include "talquist_core.h"
#include "text_numbers.h"
#include "ui_mainwindow.h"

#include <QFileDialog>

namespace {

// One action of a job: its widgets and its fields (no interval: null).
struct JobAction {
  // Pointers to members, not to objects: they are applied as ui->*a.sw or job->*a.flag, so one
  // constant table serves whichever job is selected. Where an action has no interval, both
  // interval widgets and intervalField are null.
  SimpleSlideSwitch *Ui_MainWindow::*sw;
  QLabel *Ui_MainWindow::*name;
  QLabel *Ui_MainWindow::*delayLabel;
  QLineEdit *Ui_MainWindow::*delay;
  QLabel *Ui_MainWindow::*intervalLabel;
  QLineEdit *Ui_MainWindow::*interval;
  uint16_t JobRecord::*flag;
  uint16_t JobRecord::*delayField;
  uint16_t JobRecord::*intervalField;
};

// These values index kJobActions, so the table's rows must keep this order.
enum { kLog, kLocal, kBroadcast, kShutdown, kEmail, kSms, kExecute, kActions };
using U = Ui_MainWindow;
const JobAction kJobActions[kActions] = {
    {&U::switchLogEvent, &U::labelLogEvent, &U::labelDelayLogEvent, &U::lineEditDelayLogMessage, nullptr, nullptr,
     &JobRecord::Log, &JobRecord::LogDelay, nullptr},
    {&U::switchLocalMessage, &U::labelLocalMessage, &U::labelDelayLocalMessage, &U::lineEditDelayLocalMessage,
     &U::labelIntervalLocalMessage, &U::lineEditIntervalLocalMessage, &JobRecord::LocalMessage,
     &JobRecord::LocalMessageDelay, &JobRecord::LocalMessageInterval},
    {&U::switchBroadcastMessage, &U::labelBroadcastMessage, &U::labelDelayBroadcastMessage,
     &U::lineEditDelayBroadcastMessage, &U::labelIntervalBroadcastMessage, &U::lineEditIntervalBroadcastMessage,
     &JobRecord::NetMessage, &JobRecord::NetMessageDelay, &JobRecord::NetMessageInterval},
    {&U::switchSystemShutdown, &U::labelSystemShutdown, &U::labelDelaySystemShutdown, &U::lineEditDelaySystemShutdown,
     nullptr, nullptr, &JobRecord::Shutdown, &JobRecord::ShutdownDelay, nullptr},
    {&U::switchEmail, &U::labelEmail, &U::labelDelayEmail, &U::lineEditDelayEmail, nullptr, nullptr, &JobRecord::Email,
     &JobRecord::EmailDelay, nullptr},
    {&U::switchSMS, &U::labelSMS, &U::labelDelaySMS, &U::lineEditDelaySMS, nullptr, nullptr, &JobRecord::SMS,
     &JobRecord::SMSDelay, nullptr},
    {&U::switchExecuteFile, &U::labelExecuteFile, &U::labelDelayExecuteFile, &U::lineEditDelayExecuteFile,
     &U::labelIntervalExecuteFile, &U::lineEditIntervalExecuteFile, &JobRecord::Execute, &JobRecord::ExecuteDelay,
     &JobRecord::ExecuteInterval},
};

QString Text(int n) { return QString::fromUtf8(LangText(n)); }

}  // namespace

// The family and the job the page has selected; null when either is missing.
JobRecord *MainWindow::selectedJob(JobFamily *family) {
  // On this early return the family is left untouched, so callers must test the result before
  // using it.
  if (ui->comboBoxTypeDevice->currentIndex() < 0) return nullptr;
  // The family is found by the combo's displayed text, so the entries must be texts that
  // JobTableOfDeviceType recognises. The returned record is edited in place by the functions
  // below.
  const QByteArray text = ui->comboBoxTypeDevice->currentText().toUtf8();
  if (family) *family = JobTableOfDeviceType(text.constData());
  return SelectedJob(INI1, text.constData(), ui->listWidgetEvent->currentRow());
}

void MainWindow::buttonJobsClicked() {
  fillJobsDeviceTypes();
  showShutdownScriptNote();
  ui->rotatestackedWidget->setCurrentIndex(kPageJobs);
}

void MainWindow::fillJobsDeviceTypes() {
  ui->comboBoxTypeDevice->clear();
  for (int entry : JobFamilyEntries(INI1)) ui->comboBoxTypeDevice->addItem(Text(entry));
  // Undoes Qt's selection of the first added entry. It must precede clearJobActionWidgets, which
  // needs the page to have no job selected.
  ui->comboBoxTypeDevice->setCurrentIndex(-1);
  ui->listWidgetEvent->clear();
  ui->listWidgetEvent->setEnabled(false);
  clearJobActionWidgets();
  // Called by hand to bring the page in line with the switch. It also stores the switch's state,
  // so the switch must already show the configured value by now.
  switchDisableAllJobsToggle(ui->switchDisableAllJobs->isChecked());
}

// Call this only with no job selected, as both callers do. Unticking a switch can run
// toggleJobAction, which would write the off state into a selected job.
void MainWindow::clearJobActionWidgets() {
  for (const JobAction &a : kJobActions) {
    (ui->*a.sw)->setEnabled(false);
    (ui->*a.sw)->setChecked(false);
    for (QWidget *w : {static_cast<QWidget *>(ui->*a.name), static_cast<QWidget *>(ui->*a.delayLabel)})
      w->setEnabled(false);
    (ui->*a.delay)->setEnabled(false);
    (ui->*a.delay)->clear();
    if (a.interval) {
      (ui->*a.intervalLabel)->setEnabled(false);
      (ui->*a.interval)->setEnabled(false);
      (ui->*a.interval)->clear();
    }
  }
  ui->frameCalloutExecuteFile->hide();
  ui->labelMessage->setEnabled(false);
  ui->lineEditMessage->setEnabled(false);
  ui->lineEditMessage->clear();
  ui->buttonDefaultOne->hide();
  ui->buttonDefaultAll->hide();
}

// Lists the events of the chosen family. A list row is the event's number within the family, used
// as such by selectedJob and JobRepeatable, so the list must not be sorted or filtered.
void MainWindow::comboBoxTypeDeviceChanged(int) {
  ui->listWidgetEvent->clear();
  if (ui->comboBoxTypeDevice->currentIndex() < 0) {
    ui->listWidgetEvent->setEnabled(false);
    clearJobActionWidgets();
    return;
  }
  const JobFamily family = JobTableOfDeviceType(ui->comboBoxTypeDevice->currentText().toUtf8().constData());
  for (int row = 0; row < family.events; ++row) ui->listWidgetEvent->addItem(Text(JobEventText(family, row)));
  ui->listWidgetEvent->setCurrentRow(-1);
  ui->listWidgetEvent->setEnabled(true);
}

void MainWindow::listWidgetEventClicked(QListWidgetItem *) {
  JobFamily family{};
  JobRecord *job = selectedJob(&family);
  if (!job) return;
  const int row = ui->listWidgetEvent->currentRow();
  for (int i = 0; i < kActions; ++i) {
    // Shutdown depends on the event and is handled separately below.
    if (i == kShutdown) continue;
    (ui->*kJobActions[i].name)->setEnabled(true);
    (ui->*kJobActions[i].sw)->setEnabled(true);
  }
  const bool shutdown = JobShutdownCapable(family, row);
  ui->labelSystemShutdown->setEnabled(shutdown);
  ui->switchSystemShutdown->setEnabled(shutdown);
  ui->switchSystemShutdown->setChecked(shutdown && job->Shutdown != 0);
  // The switches must show this job before the toggleJobAction calls below, because those write
  // the switch state back; a switch still showing the previous job would overwrite this one's
  // flag.
  for (int i : {kLog, kExecute, kLocal, kBroadcast, kEmail, kSms})
    (ui->*kJobActions[i].sw)->setChecked(job->*kJobActions[i].flag != 0);
  // The length is bounded by the field's size, so a message that fills it without a terminating
  // zero is still read correctly.
  ui->lineEditMessage->setText(QString::fromUtf8(job->Message, static_cast<int>(strnlen(job->Message, sizeof job->Message))));
  // Run explicitly, since a switch whose state did not change sends no signal and its edits would
  // still show the previous job.
  for (int i : {kLog, kLocal, kBroadcast, kExecute, kShutdown, kEmail, kSms}) toggleJobAction(i);
  ui->buttonDefaultOne->show();
  ui->buttonDefaultAll->show();
  ui->labelMessage->setEnabled(true);
  ui->lineEditMessage->setEnabled(true);
}

// Brings an action's edits in line with its switch and stores the switch in the job. Delay and
// interval are only shown, not written: with a stored delay of 30, switching off blanks the edit
// and switching on shows 30 again.
void MainWindow::toggleJobAction(int action) {
  JobFamily family{};
  JobRecord *job = selectedJob(&family);
  if (!job) return;
  const JobAction &a = kJobActions[action];
  const bool on = (ui->*a.sw)->isChecked();
  // Only the jobs.ini families know a system shutdown.
  const bool stores = action != kShutdown || family.code == 21;
  (ui->*a.delayLabel)->setEnabled(on && stores);
  (ui->*a.delay)->setEnabled(on && stores);
  if (on && stores)
    (ui->*a.delay)->setText(QString::number(job->*a.delayField));
  else
    (ui->*a.delay)->clear();
  if (a.interval) {
    // An interval needs both the action switched on and an event that can repeat.
    const bool interval = on && JobRepeatable(family, ui->listWidgetEvent->currentRow());
    (ui->*a.intervalLabel)->setEnabled(interval);
    (ui->*a.interval)->setEnabled(interval);
    if (interval)
      (ui->*a.interval)->setText(QString::number(job->*a.intervalField));
    else
      (ui->*a.interval)->clear();
  }
  if (action == kExecute) {
    ui->frameCalloutExecuteFile->setVisible(on);
    ui->lineEditCalloutExecuteFile->setEnabled(on);
    if (on)
      ui->lineEditCalloutExecuteFile->setText(QString::fromUtf8(job->File, static_cast<int>(strnlen(job->File, sizeof job->File))));
    else
      ui->lineEditCalloutExecuteFile->clear();
  }
  // Where the family has no system shutdown, the job's flag is left alone.
  if (stores) job->*a.flag = on ? 1 : 0;
}

void MainWindow::switchLogEventToggle(bool) { toggleJobAction(kLog); }
void MainWindow::switchLocalMessageToggle(bool) { toggleJobAction(kLocal); }
void MainWindow::switchBroadcastMessageToggle(bool) { toggleJobAction(kBroadcast); }
void MainWindow::switchSystemShutdownToggle(bool) { toggleJobAction(kShutdown); }
void MainWindow::switchEmailToggle(bool) { toggleJobAction(kEmail); }
void MainWindow::switchSMSToggle(bool) { toggleJobAction(kSms); }
void MainWindow::switchExecuteFileToggle(bool) { toggleJobAction(kExecute); }

// A number out of range is refused with a notice and leaves the job as it was.
void MainWindow::storeJobNumber(QLineEdit *edit, uint16_t JobRecord::*field) {
  JobRecord *job = selectedJob(nullptr);
  if (!job) return;
  // The core works on a copy, and the field is written only after it accepts. CleanTypedText is
  // applied to the text first.
  uint16_t value = job->*field;
  if (const int refusal = StoreJobNumber(&value, CleanTypedText(edit->text().toUtf8().toStdString()))) {
    showPanel(ShowNotice(pendingAction, refusal));
    return;
  }
  job->*field = value;
}

// These slots pair an edit with a field, and kJobActions pairs them again for display. Both must
// name the same field, or a number would be shown from one place and stored in another.
void MainWindow::editDelayLogMessageChanged() { storeJobNumber(ui->lineEditDelayLogMessage, &JobRecord::LogDelay); }
void MainWindow::editDelayLocalMessageChanged() {
  storeJobNumber(ui->lineEditDelayLocalMessage, &JobRecord::LocalMessageDelay);
}
void MainWindow::editDelayBroadcastMessageChanged() {
  storeJobNumber(ui->lineEditDelayBroadcastMessage, &JobRecord::NetMessageDelay);
}
void MainWindow::editDelaySystemShutdownChanged() {
  storeJobNumber(ui->lineEditDelaySystemShutdown, &JobRecord::ShutdownDelay);
}
void MainWindow::editDelayEmailChanged() { storeJobNumber(ui->lineEditDelayEmail, &JobRecord::EmailDelay); }
void MainWindow::editDelaySMSChanged() { storeJobNumber(ui->lineEditDelaySMS, &JobRecord::SMSDelay); }
void MainWindow::editDelayExecuteFileChanged() {
  storeJobNumber(ui->lineEditDelayExecuteFile, &JobRecord::ExecuteDelay);
}
void MainWindow::editIntervalLocalMessageChanged() {
  storeJobNumber(ui->lineEditIntervalLocalMessage, &JobRecord::LocalMessageInterval);
}
void MainWindow::editIntervalBroadcastMessageChanged() {
  storeJobNumber(ui->lineEditIntervalBroadcastMessage, &JobRecord::NetMessageInterval);
}
void MainWindow::editIntervalExecuteFileChanged() {
  storeJobNumber(ui->lineEditIntervalExecuteFile, &JobRecord::ExecuteInterval);
}

// Without a selected job the text is dropped. The field's size goes along so the store can keep to
// its bounds.
void MainWindow::editMessageChanged() {
  if (JobRecord *job = selectedJob(nullptr))
    StoreUtf8Field(job->Message, sizeof job->Message, CleanTypedText(ui->lineEditMessage->text().toUtf8().toStdString()));
}

void MainWindow::editCalloutExecuteFileChanged() {
  if (JobRecord *job = selectedJob(nullptr))
    StoreUtf8Field(job->File, sizeof job->File,
                   CleanTypedText(ui->lineEditCalloutExecuteFile->text().toUtf8().toStdString()));
}

void MainWindow::buttonCalloutExecuteFileClicked() {
  ui->lineEditCalloutExecuteFile->setText(
      QFileDialog::getOpenFileName(this, QString::fromUtf8(LangText(kTextOpenFile)), QStringLiteral("/home"),
                                   QString::fromUtf8(LangText(kTextAllFiles))));
}

// Reads the switch rather than the argument, as fillJobsDeviceTypes calls it directly. Switching
// jobs off shows a generation delay of 0 but does not write DelayOfAlarm here: a configured 15 is
// displayed again when jobs are switched back on.
void MainWindow::switchDisableAllJobsToggle(bool) {
  const bool off = ui->switchDisableAllJobs->isChecked();
  StoreSwitch(&INI1.System.DisableJobs, off);
  ui->labelGenerationDelay->setEnabled(!off);
  ui->lineEditGenerationDelay->setEnabled(!off);
  ui->lineEditGenerationDelay->setText(off ? QStringLiteral("0") : QString::number(INI1.System.DelayOfAlarm));
  // With no family selected selectedJob returns null, so later edits reach no job.
  ui->comboBoxTypeDevice->setCurrentIndex(-1);
  ui->comboBoxTypeDevice->setEnabled(!off);
}

// Both buttons only put the question; the pending kind records whether one job or all are to be
// reset.
void MainWindow::buttonDefaultOneClicked() { showPanel(DefaultsQuestion(pendingAction, kPendingDefaultJob)); }
void MainWindow::buttonDefaultAllClicked() { showPanel(DefaultsQuestion(pendingAction, kPendingDefaultJobs)); }
// Where the shutdown script is and whether the daemon can start it, by the
// daemon's own check: the page's note, and with the button how to edit it.
void MainWindow::showShutdownScriptNote() {
  // Room for two language texts and the program directory.
  char note[2 * kLanguageTextSize + kProgramDirSize];
  ShutdownScriptNote(note, sizeof note);
  ui->labelEditSystemShutdown->setText(QString::fromUtf8(note));
}

void MainWindow::buttonEditScriptClicked() {
  // Worked out afresh, because the panel's message begins with this label's text and should give
  // the script's present state.
  showShutdownScriptNote();
  PanelTexts panel = ShowNotice(pendingAction, 321);
  panel.message = ui->labelEditSystemShutdown->text().toStdString() + "\n" + panel.message;
  showPanel(panel);
}
