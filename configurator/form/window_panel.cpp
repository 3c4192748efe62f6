// The message panel and the buttons that answer it: save, exit, confirm,
// abort, close and every page's return button. The decisions are the core's;
// this file only reads the widgets they depend on and shows their results.
#include "mainwindow.h"

#include "clock.h"
#include "device_editor.h"
#include "group_editor.h"
#include "group_event_editor.h"
#include "mail_page.h"
#include "pending_action.h"
#include "return_button.h"
#include "scheduler_page.h"
#include "sensor_editor.h"
#include "talquist_core.h"
#include "ui_mainwindow.h"

#include <QCloseEvent>
#include <QTimer>

#include <cstring>
#include <memory>

namespace {

// The tabs of a page are exclusive, which would keep the checked one checked:
// leaving the page unchecks them all.
void UncheckTabs(std::initializer_list<QAbstractButton *> tabs) {
  for (QAbstractButton *tab : tabs) {
    tab->setAutoExclusive(false);
    tab->setChecked(false);
    tab->setAutoExclusive(true);
  }
}

}  // namespace

void MainWindow::showMessage(const QString &message, const QString &abortCaption, const QString &confirmCaption,
                             const QString &closeCaption) {
  const struct {
    QAbstractButton *button;
    const QString &caption;
  } buttons[] = {{ui->buttonAbort, abortCaption}, {ui->buttonConfirm, confirmCaption}, {ui->buttonClose, closeCaption}};
  for (const auto &b : buttons) {
    b.button->setVisible(!b.caption.isEmpty());
    if (!b.caption.isEmpty()) b.button->setText(b.caption);
  }
  ui->labelMessageError->setText(message);
  ui->widgetMessageError->show();
}

void MainWindow::showPanel(const PanelTexts &panel) {
  showMessage(QString::fromStdString(panel.message), QString::fromStdString(panel.abortCaption),
              QString::fromStdString(panel.confirmCaption), QString::fromStdString(panel.closeCaption));
}

void MainWindow::buttonLanguageClicked() { ui->rotatestackedWidget->setCurrentIndex(kPageLanguage); }
void MainWindow::buttonNetworkClicked() { ui->rotatestackedWidget->setCurrentIndex(kPageNetwork); }
void MainWindow::buttonInfoClicked() { ui->rotatestackedWidget->setCurrentIndex(kPageInfo); }

void MainWindow::buttonAbortClicked() {
  testMailTimer->stop();  // a test message given up is no longer waited for
  testSmsTimer->stop();
  ui->widgetMessageError->hide();
  AbortPendingAction(pendingAction);
}

// Only the save question shows this button: the program ends unsaved.
void MainWindow::buttonCloseClicked() { leave(); }

void MainWindow::leave() {
  leaving = true;
  close();
}

void MainWindow::closeEvent(QCloseEvent *event) {
  if (leaving || startupState != kStartupOk || (!ConfigChanged() && !pageEntriesPending())) {
    event->accept();
    return;
  }
  event->ignore();
  showPanel(ExitButtonPressed(pendingAction));
}

void MainWindow::buttonSaveClicked() {
  const SaveButtonResult result = SaveButtonPressed(pendingAction);
  if (result.closeWindow) {
    leave();
    return;
  }
  showPanel(result.panel);
}

void MainWindow::buttonCancelClicked() { showPanel(ExitButtonPressed(pendingAction)); }

void MainWindow::buttonConfirmClicked() {
  ActionContext ctx;
  ctx.deleteIndex = deleteIndex;
  ctx.editIndex = editIndex;
  ctx.groupEventIndex = groupEventIndex;
  ctx.tabUpsActive = tabUpsActive;
  ctx.tabJqwActive = tabJqwActive;
  const QByteArray family = ui->comboBoxTypeDevice->currentText().toUtf8();
  ctx.jobFamilyText = ui->comboBoxTypeDevice->currentIndex() < 0 ? nullptr : family.constData();
  ctx.jobIndex = ui->listWidgetEvent->currentRow();

  const ConfirmResult result = ConfirmPendingAction(pendingAction, ctx);
  if (result.followUp & kFollowHidePanel) ui->widgetMessageError->hide();
  if (result.followUp & kFollowShowPanel) showPanel(result.panel);
  if (result.followUp & kFollowShowConfigPage) ui->rotatestackedWidget->setCurrentIndex(kPageConfig);
  afterConfirm(result);
  if (result.followUp & kFollowCloseWindow) leave();
}

// The store of the page on show that its return button runs: 0 stored (or
// nothing to store), 1 refused (its notice is on show unless quiet).
int MainWindow::storePageOnShow(bool quiet) {
  const int step = LeaveStepOfPage(ui->rotatestackedWidget->currentIndex());
  const int action = pendingAction;
  int refused = 0;
  switch (step) {
    case kLeaveStoreConfig: {
      const QByteArray period = ui->lineEditUpdateDevice->text().toUtf8();
      const ConfigPageEntries entries{ui->lineEditUpdateDevice->isEnabled(), period.constData(),
                                      ui->switchDisableActions->isChecked(),
                                      ui->switchCommunicationAlarm->isChecked(),
                                      ui->switchDisableSystemShutdown->isChecked(),
                                      INI.Groups[0].Name[0] != '\0'};
      if (const int refusal = StoreConfigPage(INI1, entries)) {
        showPanel(ShowNotice(pendingAction, refusal));
        refused = 1;
      }
      break;
    }
    case kLeaveStoreMail:
      refused = storeSmtpPage() != 0 || storeSmsPage() != 0 ? 1 : 0;
      break;
    case kLeaveStoreNetwork:
      refused = storeNetworkPage() != 0 ? 1 : 0;
      break;
    case kLeaveStoreInfo:
      refused = storeInfoPage() != 0 ? 1 : 0;
      break;
    case kLeaveStoreJobs: {
      // With every job off the delay is not shown: the stored one stays.
      if (!ui->lineEditGenerationDelay->isEnabled()) break;
      const QByteArray delay = ui->lineEditGenerationDelay->text().toUtf8();
      if (const int refusal = StoreJobsPage(INI1, delay.constData())) {
        showPanel(ShowNotice(pendingAction, refusal));
        refused = 1;
      }
      break;
    }
    default:
      break;
  }
  if (refused != 0 && quiet) {
    ui->widgetMessageError->hide();
    pendingAction = action;
  }
  return refused;
}

int MainWindow::storeOpenEditor() {
  auto typed = [](const QLineEdit *edit) { return edit->text().toUtf8().toStdString(); };
  switch (ui->rotatestackedWidget->currentIndex()) {
    case kPageConfigDevice:
      return StoreDeviceEntries(INI1, deviceEntries(), deviceShown.get());
    case kPageConfigJqwSystem:
      return SaveJqwSystem(INI1, editIndex, jqwPageEntries(), &jqwShown);
    case kPageConfigParallelGroup:
      return SaveGroup(INI1, editIndex, parallelGroupEntries());
    case kPageConfigParallelJobs:
      // Only an event opened with Add or from the list has entries of its own.
      if (ui->buttonEditEventParallelGroup->isHidden()) return 0;
      return StoreGroupEvent(INI1, editIndex, groupEventIndex, groupEventEntries());
    case kPageConfigSensor:
      return SaveSensor(INI1, editIndex, sensorEntries()).text;
    case kPageScheduler:
      if (ui->frameAddScheduler->isHidden()) return 0;
      return StoreScheduleEntry(INI1, editIndex, scheduleForm(), ClockSeconds());
    case kPageEmail:
      if (!ui->frameCalloutEmail->isHidden())
        return StoreEmailRecipient(INI1, editIndex, typed(ui->lineEditCalloutNameEmail),
                                   typed(ui->lineEditCalloutAddressEmail));
      if (!ui->frameCalloutSMS->isHidden())
        return StoreSmsRecipient(INI1, editIndex, typed(ui->lineEditCalloutNameSMS),
                                 typed(ui->lineEditCalloutNumberSMS));
      return 0;
    default:
      return 0;
  }
}

// What is typed on a settings page reaches INI1 only through its return
// button, and what is typed in a record editor or callout only through its
// save: a close asks about either as about any stored change, with the
// question the editors' return button asks. The working copy is left as it
// was: the page keeps the entries for its buttons.
bool MainWindow::pageEntriesPending() {
  auto before = std::make_unique<IniStructure>(INI1);
  const bool refused = storePageOnShow(true) != 0 || storeOpenEditor() != 0;
  const bool changed = refused || std::memcmp(&INI1, before.get(), sizeof INI1) != 0;
  std::memcpy(&INI1, before.get(), sizeof INI1);
  return changed;
}

void MainWindow::ret() {
  const int page = ui->rotatestackedWidget->currentIndex();
  const int step = LeaveStepOfPage(page);
  if (step == kLeaveAskDiscard) {
    showPanel(DiscardEditorQuestion(pendingAction));
    return;
  }
  if (storePageOnShow(false) != 0) return;
  switch (step) {
    case kLeaveStoreConfig:
      UncheckTabs({ui->tabConfigUps, ui->tabConfigParallelGroup, ui->tabConfigJqw, ui->tabConfigJqwSystem,
                   ui->tabConfigSts, ui->tabConfigSensor});
      tabUpsActive = tabJqwActive = tabStsActive = false;
      tabJqwSystemActive = tabParallelGroupActive = tabSensorActive = false;
      break;
    case kLeaveApplyTexts:
      applyLanguageTexts();
      break;
    case kLeaveScheduler:
      viewFlags[8] = 0;
      break;
    case kLeaveStoreMail:
      UncheckTabs({ui->tabMailMail, ui->tabMailSMS});
      viewFlags[6] = viewFlags[7] = 0;
      break;
    default:
      break;
  }
  ui->rotatestackedWidget->setCurrentIndex(kPageMain);
}
