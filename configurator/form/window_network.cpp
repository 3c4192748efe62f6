// The network and information pages of the window: switches show their
// callouts, the password callout, and the stores run by the return button.
#include <QFileDialog>
#include <QLineEdit>

#include "ini/remote_commands.h"
#include "lang.h"
#include "mainwindow.h"
#include "network_page.h"
#include "pending_action.h"
#include "simpleslideswitch.h"
#include "talquist_core.h"
#include "ui_mainwindow.h"

namespace {

QString Utf8(const std::string &text) { return QString::fromStdString(text); }
std::string Typed(const QLineEdit *edit) { return edit->text().toUtf8().toStdString(); }

constexpr int kTextHttpFolderCaption = 42;

}  // namespace

// Every callout field from INI1, whatever its switch shows, so that leaving a
// page that was only looked at stores what was loaded.
void MainWindow::fillPageCallouts() {
  const NetworkForm network = NetworkFormOf(INI1);
  ui->lineEditCalloutUDPPort->setText(Utf8(network.udpPort));
  ui->lineEditCalloutHTTPPath->setText(Utf8(network.httpPath));
  const InfoForm info = InfoFormOf(INI1);
  ui->lineEditCalloutLograte->setText(Utf8(info.rate));
  ui->lineEditCalloutMinsize->setText(Utf8(info.minSize));
  ui->lineEditCalloutMaxsize->setText(Utf8(info.maxSize));
}

// The bool argument is ignored and the state is read from the switch itself, so the handler gives
// the same result however it is called.
void MainWindow::switchTCPIPEnabledToggle(bool) {
  ui->frameCalloutTCPIP->setVisible(ui->switchTCPIPEnabled->isChecked());
}

void MainWindow::switchHTTPEnabledToggle(bool) {
  ui->frameCalloutHTTP->setVisible(ui->switchHTTPEnabled->isChecked());
}

void MainWindow::switchDataLogfileToggle(bool) {
  ui->frameCalloutLogfile->setVisible(ui->switchDataLogfile->isChecked());
}

// While passwordSwitchArmed is 0 the handler does nothing, so code can set the switch without
// opening the callout or clearing the protection flag. Switching on only opens the callout: INI1
// is left alone here until a password is confirmed. Switching off clears the flag in INI1 at once.
void MainWindow::switchPasswordProtectionToggle(bool) {
  if (passwordSwitchArmed == 0) return;
  if (ui->switchPasswordProtection->isChecked()) {
    ui->widgetBackgroundDisable->show();
    ui->frameCalloutNetwork->show();
    ui->frameCalloutNetwork->raise();
  } else {
    INI1.System.PasswordProtection = 0;
  }
}

// ConfirmNetworkPassword returns 0 or the number of the text that explains its refusal, and
// reports through on whether the switch may stay on.
void MainWindow::buttonSavePasswordCalloutNetworkOkClicked() {
  bool on = true;
  const int refusal = ConfirmNetworkPassword(INI1, Typed(ui->lineEditNewPasswordCalloutNetwork),
                                             Typed(ui->lineEditRetypePasswordCalloutNetwork), &on);
  if (refusal != 0) {
    // The callout is lowered, not hidden, so that it does not cover the notice and both password
    // fields keep what was typed for another try.
    ui->frameCalloutNetwork->lower();
    showPanel(ShowNotice(pendingAction, refusal));
    return;
  }
  if (!on) ui->switchPasswordProtection->setChecked(false);
  ui->widgetBackgroundDisable->hide();
  ui->frameCalloutNetwork->hide();
}

// Gives up the protection whatever the fields hold: the flag is cleared in INI1 and the switch
// follows it.
void MainWindow::buttonSavePasswordCalloutNetworkWasteClicked() {
  INI1.System.PasswordProtection = 0;
  ui->switchPasswordProtection->setChecked(false);
  ui->widgetBackgroundDisable->hide();
  ui->frameCalloutNetwork->hide();
}

// Closes the callout without reading the fields. The flag in INI1 decides the switch: still 0
// means no password was confirmed, so the switch goes back off, while protection that was already
// on stays on.
void MainWindow::buttonSavePasswordCalloutNetworkClicked() {
  if (INI1.System.PasswordProtection == 0) ui->switchPasswordProtection->setChecked(false);
  ui->widgetBackgroundDisable->hide();
  ui->frameCalloutNetwork->hide();
}

// Only the line edit changes here; the path reaches INI1 when storeNetworkPage runs.
void MainWindow::buttonHTTPPathClicked() {
  const QString dir = QFileDialog::getExistingDirectory(
      this, QString::fromUtf8(LangText(kTextHttpFolderCaption)), QStringLiteral("/home"),
      QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
  ui->lineEditCalloutHTTPPath->setText(dir);
}

// Gathers the whole page into a form, hidden callouts included, and lets StoreNetworkSettings
// accept or refuse it. Returns 0 when stored and 1 when refused, with the notice already on show.
// storePageOnShow also runs this as a quiet trial and then hides the notice and restores
// pendingAction itself.
int MainWindow::storeNetworkPage() {
  NetworkForm form;
  form.tcpip = ui->switchTCPIPEnabled->isChecked();
  form.udpPort = Typed(ui->lineEditCalloutUDPPort);
  form.http = ui->switchHTTPEnabled->isChecked();
  form.httpPath = Typed(ui->lineEditCalloutHTTPPath);
  form.ignoreRemoteCommands = ui->switchIgnoreUPSRemoteCommands->isChecked();
  const int refusal = StoreNetworkSettings(INI1, form);
  if (refusal == 0) return 0;
  // Remote commands stay ignored until a password protects them.
  if (refusal == kTextRemoteCommandsNeedPassword) ui->switchIgnoreUPSRemoteCommands->setChecked(true);
  showPanel(ShowNotice(pendingAction, refusal));
  return 1;
}

// Works like storeNetworkPage: 0 when stored, 1 after showing the notice. The rate and size fields
// are passed on as text, so any judgement of their content comes back as the refusal.
int MainWindow::storeInfoPage() {
  InfoForm form;
  form.eventLog = ui->switchEventLogfile->isChecked();
  form.dataLog = ui->switchDataLogfile->isChecked();
  form.rate = Typed(ui->lineEditCalloutLograte);
  form.minSize = Typed(ui->lineEditCalloutMinsize);
  form.maxSize = Typed(ui->lineEditCalloutMaxsize);
  form.tooltip = ui->switchTooltip->isChecked();
  const int refusal = StoreInfoSettings(INI1, form);
  if (refusal == 0) return 0;
  showPanel(ShowNotice(pendingAction, refusal));
  return 1;
}
