// The scheduler page of the window: its list of entries and the entry editor
// callout, wired to the core's scheduler page.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>

#include <ctime>

#include "bounded_text.h"
#include "clock.h"
#include "config_lists.h"
#include "itemlistcustom.h"
#include "mainwindow.h"
#include "pending_action.h"
#include "return_button.h"
#include "scheduler_page.h"
#include "talquist_core.h"
#include "transpbutton.h"
#include "ui_mainwindow.h"

namespace {

std::string Typed(const QLineEdit *edit) { return edit->text().toUtf8().toStdString(); }

}  // namespace

// The flag marks the scheduler page as open; ret() clears it when the page is left.
void MainWindow::buttonSchedClicked() {
  viewFlags[8] = 1;
  refreshSchedulerList();
  ui->rotatestackedWidget->setCurrentIndex(kPageScheduler);
}

void MainWindow::refreshSchedulerList() { refreshRecordList(kRowSchedule, kMaxSchedules); }

// Prepares the entry callout for an existing entry, or for a new one when entry is outside 0 to
// kMaxSchedules - 1, as with the 255 that the add button passes on. Returns 0 when the fields are
// ready and 1 when no schedule is free; editIndex has then already been moved past the last entry.
int MainWindow::openSchedulerEditor(int entry) {
  ui->comboBoxDeviceNameScheduler->clear();
  // Only slots with a name get a row, so row and slot can differ: with slots 0 and 3 in use, slot
  // 3 is row 1. The slot number is therefore kept as the row's data and read back by
  // scheduleForm().
  for (int slot = 0; slot < kMaxDevices; ++slot) {
    const char *name = INI1.Ups[slot].Name;
    // The name is passed on with its length, so fromUtf8 needs no terminating zero in the field.
    const size_t n = FieldLength(name, sizeof INI1.Ups[slot].Name);
    if (n > 0) ui->comboBoxDeviceNameScheduler->addItem(QString::fromUtf8(name, static_cast<int>(n)), slot);
  }
  if (entry < 0 || entry >= kMaxSchedules) {
    editIndex = FirstFreeSchedule(INI1);
    if (editIndex >= kMaxSchedules) return 1;
    ui->comboBoxActionScheduler->setCurrentIndex(0);
    ui->comboBoxDeviceNameScheduler->setCurrentIndex(0);
    ui->radioButtonOneTime->setChecked(true);
  } else {
    editIndex = entry;
    const ScheduleEntry &e = INI1.Schedules[entry];
    // Actions are stored from 1 and rows count from 0, so action 1 selects row 0, and a stored 0
    // becomes -1, which selects nothing.
    ui->comboBoxActionScheduler->setCurrentIndex(e.Action - 1);
    // An entry whose slot names no device shows no pick: it has to be chosen.
    ui->comboBoxDeviceNameScheduler->setCurrentIndex(ui->comboBoxDeviceNameScheduler->findData(e.UpsIndex));
    // The buttons stand in the order of the recurrence values, so value 1 picks the one-time
    // button. The range check below keeps a stored value outside the four from indexing past the
    // array.
    QRadioButton *const buttons[] = {ui->radioButtonOneTime, ui->radioButtonDaily, ui->radioButtonWeekly,
                                     ui->radioButtonMonthly};
    if (e.Recurrence >= kRecurOnce && e.Recurrence <= kRecurMonthly) buttons[e.Recurrence - 1]->setChecked(true);
  }
  // Has to come last, because it reads both editIndex and the checked recurrence button.
  fillSchedulerTimeFields();
  return 0;
}

// Refills the time rows for the checked recurrence; the editor calls it on opening and the four
// radio buttons call it on a click. With no button checked the rows stay as they are.
void MainWindow::fillSchedulerTimeFields() {
  struct Choice {
    QRadioButton *button;
    int recurrence;
  } const choices[] = {{ui->radioButtonOneTime, kRecurOnce},
                       {ui->radioButtonDaily, kRecurDaily},
                       {ui->radioButtonWeekly, kRecurWeekly},
                       {ui->radioButtonMonthly, kRecurMonthly}};
  int recurrence = kRecurNone;
  for (const Choice &c : choices)
    if (c.button->isChecked()) recurrence = c.recurrence;
  if (recurrence == kRecurNone) return;
  // All four rows are written again, so a time typed before another recurrence is clicked gets
  // replaced. Only the row of the chosen recurrence is enabled below.
  const SchedulerTimeFields f = FillSchedulerTimeFields(INI1, editIndex, recurrence, ClockSeconds());
  ui->lineEditOneTime->setText(QString::fromStdString(f.once));
  ui->lineEditDaily->setText(QString::fromStdString(f.daily));
  ui->lineEditWeekly->setText(QString::fromStdString(f.weekly));
  ui->lineEditMonthly->setText(QString::fromStdString(f.monthly));
  ui->comboBoxWeekly->setCurrentIndex(f.weekday);
  ui->spinBoxMonthly->setValue(f.monthDay);
  ui->lineEditOneTime->setEnabled(recurrence == kRecurOnce);
  ui->lineEditDaily->setEnabled(recurrence == kRecurDaily);
  ui->lineEditWeekly->setEnabled(recurrence == kRecurWeekly);
  ui->comboBoxWeekly->setEnabled(recurrence == kRecurWeekly);
  ui->lineEditMonthly->setEnabled(recurrence == kRecurMonthly);
  ui->spinBoxMonthly->setEnabled(recurrence == kRecurMonthly);
}

// A new entry: the row editor's dispatch with a new record, which refuses a
// full scheduler with its text.
void MainWindow::buttonSchedulerAddClicked() { editListItem(255); }

void MainWindow::radiobuttonOneTimeClicked() { fillSchedulerTimeFields(); }
void MainWindow::radiobuttonDailyClicked() { fillSchedulerTimeFields(); }
void MainWindow::radiobuttonWeeklyClicked() { fillSchedulerTimeFields(); }
void MainWindow::radiobuttonMonthlyClicked() { fillSchedulerTimeFields(); }

// Collects the callout's entries without judging them. Both the save button and storeOpenEditor(),
// which looks for unsaved entries on closing, hand the result to StoreScheduleEntry.
ScheduleForm MainWindow::scheduleForm() const {
  ScheduleForm form;
  const QVariant slot = ui->comboBoxDeviceNameScheduler->currentData();
  // With no device picked the row data is invalid; toInt() would turn that into 0, a real slot, so
  // -1 stands for no pick.
  form.deviceSlot = slot.isValid() ? slot.toInt() : -1;
  form.actionRow = ui->comboBoxActionScheduler->currentIndex();
  if (ui->radioButtonOneTime->isChecked()) form.recurrence = kRecurOnce;
  if (ui->radioButtonDaily->isChecked()) form.recurrence = kRecurDaily;
  if (ui->radioButtonWeekly->isChecked()) form.recurrence = kRecurWeekly;
  if (ui->radioButtonMonthly->isChecked()) form.recurrence = kRecurMonthly;
  // The texts of all four recurrences are passed on, disabled rows included; form.recurrence tells
  // which one applies.
  form.onceText = Typed(ui->lineEditOneTime);
  form.dailyText = Typed(ui->lineEditDaily);
  form.weeklyText = Typed(ui->lineEditWeekly);
  form.monthlyText = Typed(ui->lineEditMonthly);
  form.weekdayRow = ui->comboBoxWeekly->currentIndex();
  form.monthDay = ui->spinBoxMonthly->value();
  return form;
}

void MainWindow::buttonModifySchedulerClicked() {
  if (const int refusal = StoreScheduleEntry(INI1, editIndex, scheduleForm(), ClockSeconds())) {
    // Lowered so that the notice is not covered; the callout stays open with its entries for
    // correction.
    ui->frameAddScheduler->lower();
    showPanel(ShowNotice(pendingAction, refusal));
    return;
  }
  ui->widgetBackgroundDisable->hide();
  ui->frameAddScheduler->hide();
  // The list is rebuilt only after a successful store, since a refusal returns above.
  refreshSchedulerList();
}

// Nothing is stored. Hiding the frame also matters to storeOpenEditor(), which takes a hidden
// callout as having no entries to save.
void MainWindow::buttonCancelSchedulerClicked() {
  ui->widgetBackgroundDisable->hide();
  ui->frameAddScheduler->hide();
}
