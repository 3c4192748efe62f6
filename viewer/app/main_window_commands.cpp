// The message panel's confirm and abort, and the command page: the device
// list (each entry keeps its slot), the six command switches with their
// questions, the commands sent on confirm, the return, and the shutdown
// countdown panels.
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <cstring>

#include "ini/ini_image.h"
#include "link_state.h"
#include "mainwindow.h"
#include "rotatestackedwidget.h"
#include "shm/shm.h"
#include "simpleslideswitch.h"
#include "ui_mainwindow.h"
#include "viewer_commands.h"
#include "viewer_texts.h"

namespace {

// Turns clicks on the message panel and the command switches into device commands. A switch turned
// on goes through askCommand, which stores its code in pendingAction and opens a question; confirm
// takes that code and runs it, abort only puts the switch back. The target device is read from the
// command page's list at the moment of confirming, not when the question was asked.
// updateCountdown stands apart: it reads the time left for the selected device and paints both
// countdown panels alike.
constexpr int kNoAction = 15;
constexpr int kTextConfirm = 1, kTextAbort = 2, kTextWrongPassword = 701, kTextOk = 711;
constexpr uint8_t kWrongPasswordCs = 251;
// An index into GiChars, not into the record: subtracting the field's own offset makes
// GiChars[kCrcFlagByte] land on byte 662 of DeviceData. The next constant reaches byte 988 of
// SMDevice through IdentBlock in the same way.
constexpr size_t kCrcFlagByte = 662 - offsetof(DeviceData, GiChars);
constexpr size_t kRemoteCountdownAt = 988 - offsetof(SMDevice, IdentBlock);
constexpr uint16_t kNoCountdown = 0xFFFF, kNoRestart = 0xFFFF, kShutdownDelay = 1;
// Selections above this value, 0xFFFD to 0xFFFF, have no local slot; updateCountdown then reads
// the working record instead of the shared header.
constexpr uint16_t kNoLocalDevice = 0xFFFC;
constexpr int kMainPageNoSelect = 1, kMainPageUps = 0, kMainPageCommand = 5, kViewCommand = 10;

enum CommandKind { kShutdown, kReboot, kUpsCommand };

// The command switches: pending-action code, switch, question, what confirm sends.
struct CommandSwitch {
  // Shares its number range with the log pages' pending actions: 0 to 3 are handled before the
  // table is searched, and 15 means nothing is pending. A new switch needs a code outside those.
  int code;
  // A pointer to member, so the table can be constant and exist before any window;
  // ui->*(c->toggle) gives the actual switch.
  SimpleSlideSwitch *Ui_MainWindow::*toggle;
  int question;
  CommandKind kind;
  uint16_t command;  // for kUpsCommand
};
// The toggle slots further down pass these codes as plain numbers, so a code changed here must
// change there too.
const CommandSwitch kCommandSwitches[] = {
    {6, &Ui_MainWindow::slideSwitchShutdownDevice, 734, kShutdown, 0},
    {7, &Ui_MainWindow::slideSwitchRebootDevice, 735, kReboot, 0},
    {8, &Ui_MainWindow::slideSwitchTestBattery, 736, kUpsCommand, 4},
    {9, &Ui_MainWindow::slideSwitchCancelCommand, 737, kUpsCommand, 6},
    {10, &Ui_MainWindow::slideSwitchOnBypass, 738, kUpsCommand, 11},
    {11, &Ui_MainWindow::slideSwitchOnInverter, 739, kUpsCommand, 12},
};

const CommandSwitch *CommandSwitchOf(int code) {
  for (const CommandSwitch &c : kCommandSwitches)
    if (c.code == code) return &c;
  return nullptr;
}

// The slot an entry of a device list stands for, -1 for none.
int SlotOfEntry(const QComboBox *list) {
  bool ok = false;
  // The entry's stored slot is used, not its row. An empty list has no current data, so ok stays
  // false and the result is -1.
  const int slot = list->currentData().toInt(&ok);
  return ok && slot >= 0 && slot < kMaxDevices ? slot : -1;
}

void SetHighlightColour(const QColor &colour, QWidget *widget) {
  QPalette palette = widget->palette();
  // Both colour groups are set, otherwise the bar would change colour when the window loses focus.
  palette.setBrush(QPalette::Active, QPalette::Highlight, QBrush(colour));
  palette.setBrush(QPalette::Inactive, QPalette::Highlight, QBrush(colour));
  widget->setPalette(palette);
}

void SetTextColour(const QColor &colour, QWidget *widget) {
  QPalette palette = widget->palette();
  palette.setBrush(QPalette::Active, QPalette::WindowText, QBrush(colour));
  palette.setBrush(QPalette::Inactive, QPalette::WindowText, QBrush(colour));
  widget->setPalette(palette);
}

}  // namespace

void MainWindow::fillDeviceList(QComboBox *list) {
  list->clear();
  for (int i = 0; i < kMaxDevices; ++i) {
    const UpsConfig &u = INI.Ups[i];
    // Unnamed slots are skipped, so rows and slots drift apart: with slots 0 and 2 named, row 1
    // reads "03 - " and carries slot 2.
    if (u.Name[0] == '\0') continue;
    // The length is bounded by the field, as a name may fill it without a terminating zero.
    const QString name = QString::fromUtf8(u.Name, static_cast<int>(strnlen(u.Name, sizeof u.Name)));
    list->addItem(QString::asprintf("%02u - ", static_cast<unsigned>(i + 1)) + name, i);
  }
}

void MainWindow::buttonConfirmClicked() {
  ui->widgetMessageError->hide();
  // After a failed start-up the panel's only button ends the program.
  if (startupState != 0) {
    close();
    return;
  }
  // One-shot: the code is taken before anything runs, so a later message
  // can never confirm it again.
  const int code = pendingAction;
  pendingAction = kNoAction;
  switch (code) {
    case 0:
    case 1: deleteLog(code); break;
    case 2: exportEventlogCsv(); break;
    case 3: exportDatalogCsv(); break;
    // Codes outside the table, such as 15 or the log notices, fall through here and only close the
    // panel.
    default:
      if (CommandSwitchOf(code) != nullptr) runCommand(code);
      break;
  }
}

void MainWindow::buttonAbortClicked() {
  ui->widgetMessageError->hide();
  const int code = pendingAction;
  pendingAction = kNoAction;
  // After a log question the code is not in the table, and the call does nothing.
  resetCommandSwitch(code);
}

void MainWindow::resetCommandSwitch(int code) {
  const CommandSwitch *c = CommandSwitchOf(code);
  if (c == nullptr) return;
  SimpleSlideSwitch *toggle = ui->*(c->toggle);
  toggle->setChecked(false);
  toggle->setEnabled(true);
}

// Sends nothing when no entry is chosen or the slot has no shared record, yet the switch is still
// reset at the end; askCommand left it disabled, and it would otherwise stay so.
void MainWindow::runCommand(int code) {
  const CommandSwitch *c = CommandSwitchOf(code);
  const int slot = SlotOfEntry(ui->comboBoxCommandSelectedDevice);
  if (c != nullptr && slot >= 0 && SMHeader != nullptr && SM_DEV[slot] != nullptr) {
    const uint8_t digit = static_cast<uint8_t>(SM_DEV[slot]->Data.GiChars[kCrcFlagByte]);
    // The record holds the flag as a character: '1' becomes 1. It is set before the command goes
    // out.
    CommandCrcFlag = static_cast<uint8_t>(digit - '0');
    const uint16_t s = static_cast<uint16_t>(slot);
    switch (c->kind) {
      case kShutdown: TarvinUPSOFF(s, kShutdownDelay, kNoRestart); break;
      case kReboot: TarvinUPSOFF(s, kShutdownDelay, static_cast<uint16_t>(ui->spinBoxReboot->value())); break;
      case kUpsCommand: SendUpsCommand(s, c->command, 0); break;
    }
  }
  resetCommandSwitch(code);
}

void MainWindow::askCommand(int code, bool on) {
  const CommandSwitch *c = CommandSwitchOf(code);
  // Turning a switch off asks nothing, so the reset after a confirm or abort cannot open a new
  // question.
  if (!on || c == nullptr) return;
  // Disabled while the question is open: it cannot be turned off meanwhile.
  (ui->*(c->toggle))->setEnabled(false);
  pendingAction = code;
  showMessage(T(c->question), T(kTextAbort), T(kTextConfirm), QString());
}

void MainWindow::slideSwitchShutdownDeviceToggle(bool on) { askCommand(6, on); }
void MainWindow::slideSwitchRebootDeviceToggle(bool on) { askCommand(7, on); }
void MainWindow::slideSwitchTestBatteryToggle(bool on) { askCommand(8, on); }
void MainWindow::slideSwitchCancelCommandToggle(bool on) { askCommand(9, on); }
void MainWindow::slideSwitchOnBypassToggle(bool on) { askCommand(10, on); }
void MainWindow::slideSwitchOnInverterToggle(bool on) { askCommand(11, on); }

void MainWindow::buttonCommandClicked() {
  closeDrawers();
  WorkingSnapshot snap;
  TakeWorkingSnapshot(&snap);
  if (snap.record.CS == kWrongPasswordCs) {
    // Drops any open question, so that OK on this notice cannot confirm it.
    pendingAction = kNoAction;
    showMessage(T(kTextWrongPassword), QString(), T(kTextOk), QString());
    return;
  }
  for (QWidget *frame : {ui->frameShutdownDevice, ui->frameRebootDevice, ui->frameTestBattery, ui->frameCancelCommand,
                         ui->frameOnBypass, ui->frameOnInverter})
    frame->hide();
  // The first entry becomes the current one and shows its frames.
  fillDeviceList(ui->comboBoxCommandSelectedDevice);
  ui->rotatestackedWidgetMain->setCurrentIndex(kMainPageCommand);
  // Saved before viewState is overwritten; returnFromSubPage needs it to find the way back.
  previousViewState = viewState;
  viewState = kViewCommand;
}

void MainWindow::comboBoxCommandSelectedDeviceChanged(int) {
  const int slot = SlotOfEntry(ui->comboBoxCommandSelectedDevice);
  const uint16_t s = slot >= 0 ? static_cast<uint16_t>(slot) : 255;
  // One answer, for command 1, governs both shutdown and reboot. Without a chosen slot the query
  // is made with 255.
  const bool offOn = IsCommandAvailable(1, s) != 0;
  ui->frameShutdownDevice->setVisible(offOn);
  ui->frameRebootDevice->setVisible(offOn);
  ui->frameTestBattery->setVisible(IsCommandAvailable(4, s) != 0);
  // Cancel, bypass and inverter are not offered to the user.
}

void MainWindow::returnFromSubPage() {
  // States 0 and 1 go back to the page without a selected device, higher ones to the device page.
  ui->rotatestackedWidgetMain->setCurrentIndex(previousViewState <= 1 ? kMainPageNoSelect : kMainPageUps);
  viewState = previousViewState;
}

void MainWindow::buttonCommandReturnClicked() { returnFromSubPage(); }

void MainWindow::updateCountdown() {
  uint16_t selected;
  {
    std::lock_guard<std::mutex> lock(RecordMutex);
    selected = SelectedDevice;
  }
  uint16_t left = kNoCountdown;
  if (selected > kNoLocalDevice) {
    WorkingSnapshot snap;
    TakeWorkingSnapshot(&snap);
    memcpy(&left, snap.record.IdentBlock + kRemoteCountdownAt, sizeof left);
  } else if (SMHeader != nullptr) {
    left = SMHeader->ShutdownCountdown;
  }
  QWidget *const frames[] = {ui->frameCountdownOnLine, ui->frameCountdownOffLine};
  QLabel *const labels[] = {ui->labelCountdownOnLine, ui->labelCountdownOffLine};
  QProgressBar *const bars[] = {ui->progressBarCountdownOnLine, ui->progressBarCountdownOffLine};
  if (left == kNoCountdown) {
    for (QWidget *f : frames) f->hide();
    // Arms the next countdown to take its own first value as the full span.
    countdownRestart = 1;
    return;
  }
  // The first value seen counts as 100 percent: a countdown first seen at 120 shows 50 when 60 is
  // left. If the time is later raised above that start, the minimum below holds the bar at 100.
  if (countdownRestart != 0) {
    countdownStart = left;
    countdownRestart = 0;
  }
  const QString text = QString::asprintf("%02u:%02u", left / 60u, left % 60u);
  // A countdown first seen at 0 has no span to measure: the bar stays empty.
  const int percent = countdownStart != 0 ? static_cast<int>(std::min(100u, left * 100u / countdownStart)) : 0;
  // Blue above 180, orange from 61 to 180, red from 60 down.
  const QColor colour = left > 180 ? QColor(0, 174, 240) : left <= 60 ? QColor(238, 28, 37) : QColor(247, 148, 50);
  for (int i = 0; i < 2; ++i) {
    labels[i]->setText(text);
    SetTextColour(colour, labels[i]);
    bars[i]->setValue(percent);
    SetHighlightColour(colour, bars[i]);
    frames[i]->show();
  }
}
