// The e-mail and SMS page of the window: its two tabs, the settings shown
// from and stored into INI1 through the core, the recipient lists with their
// callouts, and the test messages the send button asks for.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QTimer>

#include "bounded_text.h"
#include "clock.h"
#include "config_lists.h"
#include "device_editor.h"
#include "lang.h"
#include "mail_page.h"
#include "mainwindow.h"
#include "metrotabicon.h"
#include "pending_action.h"
#include "return_button.h"
#include "simpleslideswitch.h"
#include "talquist_core.h"
#include "text_numbers.h"
#include "ui_mainwindow.h"

namespace {

QString Utf8(const std::string &text) { return QString::fromStdString(text); }
std::string Typed(const QLineEdit *edit) { return edit->text().toUtf8().toStdString(); }
template <size_t N>
QString Shown(const char (&field)[N]) {
  return QString::fromUtf8(field, static_cast<int>(FieldLength(field, N)));
}

enum { kMailTab = 6, kSmsTab = 7 };

// One tab of the page: its view flag, tab icon, list header and text, the
// page of both inner stacks and the list it refills.
struct MailTab {
  int flag;
  MetroTabicon *Ui_MainWindow::*icon;
  QLabel *Ui_MainWindow::*header;
  int headerText;
  int page;
  void (MainWindow::*refresh)();
};

const MailTab kMailTabs[] = {
    {kMailTab, &Ui_MainWindow::tabMailMail, &Ui_MainWindow::labelListEmail, 53, 0, &MainWindow::refreshEmailList},
    {kSmsTab, &Ui_MainWindow::tabMailSMS, &Ui_MainWindow::labelListSMS, 62, 1, &MainWindow::refreshSmsList},
};

// A tab already on show keeps what was typed; switching refills both settings
// pages and the list from INI1.
void SwitchMailTab(MainWindow &w, const MailTab &tab) {
  if (w.viewFlags[tab.flag] != 0) return;
  Ui_MainWindow *ui = w.ui;
  (ui->*tab.icon)->setChecked(true);
  w.viewFlags[kMailTab] = w.viewFlags[kSmsTab] = 0;
  w.viewFlags[tab.flag] = 1;
  (ui->*tab.header)->setText(QString::fromUtf8(LangText(tab.headerText)));
  ui->stackedWidgetEmailHigher->setCurrentIndex(tab.page);
  w.fillSmsPage();
  w.fillSmtpPage();
  w.fillSmtpAuthentication();
  (w.*tab.refresh)();
  ui->stackedWidgetEmailLower->setCurrentIndex(tab.page);
}

// A recipient callout for `index` (the first free one for a new recipient;
// kMaxRecipients when none is free: 1, nothing filled).
int OpenRecipient(int &editIndex, int index, bool stored, QLineEdit *name, const QString &storedName, QLineEdit *to,
                  const QString &storedTo) {
  editIndex = index;
  if (index >= kMaxRecipients) return 1;
  name->setText(stored ? storedName : QString());
  to->setText(stored ? storedTo : QString());
  return 0;
}

// Settings alone mail nobody: each tab says so while no event has its action on.
void ShowActionNotes(Ui_MainWindow *ui) {
  ui->labelNoActionEmail->setVisible(!AnyEventSends(INI1, false));
  ui->labelNoActionSMS->setVisible(!AnyEventSends(INI1, true));
}

void HideCallout(Ui_MainWindow *ui, QWidget *callout) {
  ui->widgetBackgroundDisable->hide();
  callout->hide();
}

}  // namespace

void MainWindow::buttonEmailClicked() {
  ShowActionNotes(ui);
  buttonTabMailMailClicked();
  ui->rotatestackedWidget->setCurrentIndex(kPageEmail);
}

void MainWindow::buttonTabMailMailClicked() { SwitchMailTab(*this, kMailTabs[0]); }
void MainWindow::buttonTabMailSMSClicked() { SwitchMailTab(*this, kMailTabs[1]); }

void MainWindow::fillSmtpPage() {
  const bool on = ui->switchSMTPEnabled->isChecked();
  const SmtpForm f = SmtpFormOf(INI1);
  QWidget *const widgets[] = {ui->listListEmail,          ui->labelSMTPCrypto,         ui->comboBoxCrypto,
                              ui->labelSMTPServerName,    ui->labelSMTPDomainName,     ui->labelSMTPSenderName,
                              ui->labelSMTPSenderAddress, ui->labelSMTPSubject,        ui->lineEditSMTPServerName,
                              ui->lineEditSMTPDomainName, ui->lineEditSMTPSenderName,  ui->lineEditSMTPSenderAddress,
                              ui->lineEditSMTPSubject,    ui->groupBoxSMTPAuthentication, ui->labelSMTPAuthentication,
                              ui->switchSMTPAuthentication};
  for (QWidget *w : widgets) w->setEnabled(on);
  const struct {
    QLineEdit *edit;
    const std::string &text;
  } texts[] = {{ui->lineEditSMTPServerName, f.server},
               {ui->lineEditSMTPDomainName, f.domain},
               {ui->lineEditSMTPSenderName, f.senderName},
               {ui->lineEditSMTPSenderAddress, f.senderAddress},
               {ui->lineEditSMTPSubject, f.subject}};
  for (const auto &t : texts) t.edit->setText(on ? Utf8(t.text) : QString());
  ui->comboBoxCrypto->setCurrentIndex(on ? f.cryptoRow : -1);
  ui->switchSMTPAuthentication->setChecked(on && f.authentication);
  fillSmtpAuthentication();
  updateMailButtons();
}

void MainWindow::fillSmtpAuthentication() {
  const bool on = ui->switchSMTPAuthentication->isChecked();
  for (QWidget *w : {static_cast<QWidget *>(ui->labelSMTPUsername), static_cast<QWidget *>(ui->labelSMTPPassword),
                     static_cast<QWidget *>(ui->lineEditSMTPUsername), static_cast<QWidget *>(ui->lineEditSMTPPassword)})
    w->setEnabled(on);
  const SmtpForm f = SmtpFormOf(INI1);
  ui->lineEditSMTPUsername->setText(on ? Utf8(f.login) : QString());
  ui->lineEditSMTPPassword->setText(on ? Utf8(f.password) : QString());
}

void MainWindow::fillSmsPage() {
  const bool on = ui->switchSMSEnabled->isChecked();
  QWidget *const widgets[] = {ui->listListSMS,          ui->labelSMSEnabled,      ui->labelSMSConnectionPort,
                              ui->comboBoxSMSSerialPort, ui->labelSMSCentreNumber, ui->lineEditSMSCentreNumber};
  for (QWidget *w : widgets) w->setEnabled(on);
  const SmsForm f = SmsFormOf(INI1);
  ui->comboBoxSMSSerialPort->setCurrentIndex(on ? f.portRow : -1);
  ui->lineEditSMSSerialPort->setVisible(on && f.portRow == kSmsPortOther);
  ui->lineEditSMSSerialPort->setText(on ? Utf8(f.otherPort) : QString());
  ui->lineEditSMSCentreNumber->setText(on ? Utf8(f.centre) : QString());
  updateMailButtons();
}

// Add follows the switch of the tab on show, send whether its list has rows.
void MainWindow::updateMailButtons() {
  const bool sms = viewFlags[kSmsTab] != 0;
  ui->buttonEmailAdd->setEnabled((sms ? ui->switchSMSEnabled : ui->switchSMTPEnabled)->isChecked());
  ui->buttonEmailSend->setEnabled((sms ? ui->listListSMS : ui->listListEmail)->count() > 0);
}

void MainWindow::switchSMTPEnabledToggle(bool) { fillSmtpPage(); }
void MainWindow::switchSMTPAuthenticationToggle(bool) { fillSmtpAuthentication(); }
void MainWindow::switchSMSEnabledToggle(bool) { fillSmsPage(); }

void MainWindow::comboboxSMSSerialPortChanged(int index) {
  ui->lineEditSMSSerialPort->setVisible(index == kSmsPortOther);
}

// A refusal shows its text and brings its tab back to the front.
int MainWindow::storeSmtpPage() {
  SmtpForm f;
  f.enabled = ui->switchSMTPEnabled->isChecked();
  f.cryptoRow = ui->comboBoxCrypto->currentIndex();
  f.server = Typed(ui->lineEditSMTPServerName);
  f.domain = Typed(ui->lineEditSMTPDomainName);
  f.senderName = Typed(ui->lineEditSMTPSenderName);
  f.senderAddress = Typed(ui->lineEditSMTPSenderAddress);
  f.subject = Typed(ui->lineEditSMTPSubject);
  f.authentication = ui->switchSMTPAuthentication->isChecked();
  f.login = Typed(ui->lineEditSMTPUsername);
  f.password = Typed(ui->lineEditSMTPPassword);
  const int refusal = StoreSmtpSettings(INI1, f);
  if (refusal == 0) return 0;
  showPanel(ShowNotice(pendingAction, refusal));
  buttonTabMailMailClicked();
  return 1;
}

int MainWindow::storeSmsPage() {
  SmsForm f;
  f.enabled = ui->switchSMSEnabled->isChecked();
  f.portRow = ui->comboBoxSMSSerialPort->currentIndex();
  f.otherPort = Typed(ui->lineEditSMSSerialPort);
  f.centre = Typed(ui->lineEditSMSCentreNumber);
  const int refusal = StoreSmsSettings(INI1, f);
  if (refusal == 0) return 0;
  showPanel(ShowNotice(pendingAction, refusal));
  buttonTabMailSMSClicked();
  return 1;
}

void MainWindow::refreshEmailList() {
  refreshRecordList(kRowEmail, kMaxRecipients);
  updateMailButtons();
}

void MainWindow::refreshSmsList() {
  refreshRecordList(kRowSms, kMaxRecipients);
  updateMailButtons();
}

int MainWindow::openEmailRecipientEditor(int index) {
  const bool stored = index >= 0 && index < kMaxRecipients;
  const EmailRecipient &r = INI1.EmailRecipients[stored ? index : 0];
  return OpenRecipient(editIndex, stored ? index : FirstFreeEmailRecipient(INI1), stored, ui->lineEditCalloutNameEmail,
                       Shown(r.Name), ui->lineEditCalloutAddressEmail, Shown(r.EmailAddress));
}

int MainWindow::openSmsRecipientEditor(int index) {
  const bool stored = index >= 0 && index < kMaxRecipients;
  const SmsRecipient &r = INI1.SmsRecipients[stored ? index : 0];
  return OpenRecipient(editIndex, stored ? index : FirstFreeSmsRecipient(INI1), stored, ui->lineEditCalloutNameSMS,
                       Shown(r.Name), ui->lineEditCalloutNumberSMS, Shown(r.TelNumber));
}

// A new recipient of the tab on show: the row editor's dispatch with a new
// record, which refuses a full list with its text.
void MainWindow::buttonEmailAddClicked() { editListItem(kNewRecord); }

// A refusal shows over the callout, which stays open.
void MainWindow::buttonCalloutModifyEmailClicked() {
  if (const int refusal = StoreEmailRecipient(INI1, editIndex, Typed(ui->lineEditCalloutNameEmail),
                                              Typed(ui->lineEditCalloutAddressEmail))) {
    ui->frameCalloutEmail->lower();
    showPanel(ShowNotice(pendingAction, refusal));
    return;
  }
  HideCallout(ui, ui->frameCalloutEmail);
  refreshEmailList();
}

void MainWindow::buttonCalloutModifySMSClicked() {
  if (const int refusal = StoreSmsRecipient(INI1, editIndex, Typed(ui->lineEditCalloutNameSMS),
                                            Typed(ui->lineEditCalloutNumberSMS))) {
    ui->frameCalloutSMS->lower();
    showPanel(ShowNotice(pendingAction, refusal));
    return;
  }
  HideCallout(ui, ui->frameCalloutSMS);
  refreshSmsList();
}

void MainWindow::buttonCalloutCancelEmailClicked() { HideCallout(ui, ui->frameCalloutEmail); }
void MainWindow::buttonCalloutCancelSMSClicked() { HideCallout(ui, ui->frameCalloutSMS); }

// The tab's settings are stored first: a refusal shows instead of the question.
void MainWindow::buttonEmailSendClicked() {
  const bool sms = viewFlags[kSmsTab] != 0;
  if (!sms && viewFlags[kMailTab] == 0) return;
  if ((sms ? storeSmsPage() : storeSmtpPage()) != 0) return;
  showPanel(TestMessageQuestion(pendingAction, sms ? kPendingTestSms : kPendingTestEmail));
}

// While the server is asked the question stays, with abort as its way out.
void MainWindow::startTestEmail(const std::string &text) {
  testMailTimer->stop();
  if (const int refusal = StartTestEmail(text)) {
    showPanel(ShowNotice(pendingAction, refusal));
    return;
  }
  testMailStartedMs = ClockMilliseconds();
  showMessage(ui->labelMessageError->text(), QString::fromUtf8(LangText(kTextCancel)), QString(), QString());
  pollTestEmail();
}

void MainWindow::pollTestEmail() {
  const int text = PollTestEmail(testMailStartedMs, ClockMilliseconds(), INI1.EmailConfig.Timeout);
  if (text == 0) {
    if (!testMailTimer->isActive()) testMailTimer->start();
    return;
  }
  testMailTimer->stop();
  PanelTexts panel = ShowNotice(pendingAction, text);
  panel.message = TestEmailResultMessage(text);
  showPanel(panel);
}

// The modem's waits run on a thread of their own; the question stays, with
// abort as its way out, until the result is there. A modem that cannot be
// opened leaves the question to try again or to give up.
void MainWindow::sendTestSms(const std::string &text) {
  testSmsTimer->stop();
  StartTestSms(text);  // a test still running is waited for instead
  showMessage(ui->labelMessageError->text(), QString::fromUtf8(LangText(kTextCancel)), QString(), QString());
  pollTestSms();
}

void MainWindow::pollTestSms() {
  const int result = PollTestSms();
  if (result == kTestSmsRunning) {
    if (!testSmsTimer->isActive()) testSmsTimer->start();
    return;
  }
  testSmsTimer->stop();
  if (result == kTestSmsNotOpened) showPanel(TestSmsNotOpenedPanel(pendingAction));
  else if (result == kTestSmsNotSent) showPanel(TestSmsNotSentPanel(pendingAction));
  else showPanel(TestSmsSentPanel(pendingAction));
}
