#include "mainwindow.h"

#include "form_state.h"
#include "language_texts.h"
#include "ui_mainwindow.h"

MainWindow::MainWindow(QWidget *parent, int startupState, const QString &startupMessage, const QString &confirmCaption)
    : QMainWindow(parent), ui(new Ui_MainWindow), startupState(startupState) {
  ui->setupUi(this);
  ApplyFormStartState(*ui, NeutralBranding());
  if (startupState == 0) {
    applyLanguageTexts();
  } else {
    // Without language texts (no memory for them, no configuration) the
    // button keeps the form's own caption: a panel without a button would
    // leave no way on.
    showMessage(startupMessage, QString(), confirmCaption.isEmpty() ? ui->buttonConfirm->text() : confirmCaption,
                QString());
  }
}

MainWindow::~MainWindow() { delete ui; }

void MainWindow::applyLanguageTexts() { ApplyLanguageTexts(this, *ui, NeutralBranding()); }

void MainWindow::showMessage(const QString &message, const QString &abortCaption, const QString &confirmCaption,
                             const QString &closeCaption) {
  ui->labelMessageError->setText(message);
  const struct {
    QAbstractButton *button;
    const QString &caption;
  } buttons[] = {{ui->buttonAbort, abortCaption}, {ui->buttonConfirm, confirmCaption}, {ui->buttonClose, closeCaption}};
  for (const auto &b : buttons) {
    b.button->setText(b.caption);
    b.button->setVisible(!b.caption.isEmpty());
  }
  ui->widgetMessageError->raise();
  ui->widgetMessageError->show();
}

void MainWindow::buttonConfirmClicked() {
  ui->widgetMessageError->hide();
  // After a failed start-up the panel's only button ends the program.
  if (startupState != 0) close();
}

void MainWindow::buttonCloseClicked() { ui->widgetMessageError->hide(); }

void MainWindow::buttonAbortClicked() { ui->widgetMessageError->hide(); }

// The slots below get their behaviour with the link and device-page code.
void MainWindow::listWidgetLocalItemClicked(QListWidgetItem *) {}
void MainWindow::listWidgetRemoteItemClicked(QListWidgetItem *) {}
void MainWindow::buttonBrowseNoSelectClicked() {}
void MainWindow::buttonDirectIpNoSelectClicked() {}
void MainWindow::buttonInsertDirectIpClicked() {}
void MainWindow::buttonReturnDirectIpClicked() {}
void MainWindow::buttonInsertUDPPasswordClicked() {}
void MainWindow::buttonReturnUDPPasswordClicked() {}
void MainWindow::tabJQWCabinetAClicked() {}
void MainWindow::tabJQWCabinetBClicked() {}
void MainWindow::tabJQWCabinetCClicked() {}
void MainWindow::tabJQWCabinetDClicked() {}
void MainWindow::buttonNavigationDrawClicked() {}
void MainWindow::buttonNavigationDrawNoSelectClicked() {}
void MainWindow::buttonDataLogNoSelectClicked() {}
void MainWindow::buttonEventLogNoSelectClicked() {}
void MainWindow::buttonCommandClicked() {}
void MainWindow::buttonSetupClicked() {}
void MainWindow::buttonStandardAlarmClicked() {}
void MainWindow::buttonJQWAlarmClicked() {}
void MainWindow::buttonStandardInputOnLineClicked() {}
void MainWindow::buttonStandardBypassOnLineClicked() {}
void MainWindow::buttonStandardBatteryOnLineClicked() {}
void MainWindow::buttonStandardOutputOnLineClicked() {}
void MainWindow::buttonStandardInputOffLineClicked() {}
void MainWindow::buttonStandardBatteryOffLineClicked() {}
void MainWindow::buttonStandardOutputOffLineClicked() {}
void MainWindow::buttonStandardSystemOnLineClicked() {}
void MainWindow::buttonStandardSystemOffLineClicked() {}
void MainWindow::buttonKZDSystemClicked() {}
void MainWindow::buttonSTSFennicClicked() {}
void MainWindow::buttonStandardGraphOnLineClicked() {}
void MainWindow::buttonStandardDetailOnLineClicked() {}
void MainWindow::buttonStandardGraphOffLineClicked() {}
void MainWindow::buttonStandardDetailOffLineClicked() {}
void MainWindow::buttonKZDInputClicked() {}
void MainWindow::buttonSTSSource1Clicked() {}
void MainWindow::buttonSTSSource2Clicked() {}
void MainWindow::tabDetailInputClicked() {}
void MainWindow::tabDetailBypassClicked() {}
void MainWindow::tabDetailBatteryClicked() {}
void MainWindow::tabDetailOutputClicked() {}
void MainWindow::buttonDetailHomeClicked() {}
void MainWindow::tabJQWInputClicked() {}
void MainWindow::tabJQWBypassClicked() {}
void MainWindow::tabJQWBatteryClicked() {}
void MainWindow::tabJQWOutputClicked() {}
void MainWindow::buttonJQWHomeClicked() {}
void MainWindow::buttonJQWInfoClicked() {}
void MainWindow::buttonSystemInfoClicked() {}
void MainWindow::tabSystemSensorClicked() {}
void MainWindow::tabSystemSensorPlusClicked() {}
void MainWindow::tabSystemParallelClicked() {}
void MainWindow::buttonSystemHomeClicked() {}
void MainWindow::tabInfoPropertyClicked() {}
void MainWindow::tabInfoNominalClicked() {}
void MainWindow::buttonInfoHomeClicked() {}
void MainWindow::buttonEventlogReturnClicked() {}
void MainWindow::buttonDatalogReturnClicked() {}
void MainWindow::buttonCommandReturnClicked() {}
void MainWindow::buttonEventlogCancelClicked() {}
void MainWindow::buttonDatalogCancelClicked() {}
void MainWindow::buttonEventlogExportClicked() {}
void MainWindow::buttonDatalogExportClicked() {}
void MainWindow::buttonEventlogPrintClicked() {}
void MainWindow::buttonDatalogPrintClicked() {}
void MainWindow::comboBoxDatalogSelectedDeviceChanged(int) {}
void MainWindow::comboBoxCommandSelectedDeviceChanged(int) {}
void MainWindow::slideSwitchShutdownDeviceToggle(bool) {}
void MainWindow::slideSwitchRebootDeviceToggle(bool) {}
void MainWindow::slideSwitchTestBatteryToggle(bool) {}
void MainWindow::slideSwitchCancelCommandToggle(bool) {}
void MainWindow::slideSwitchOnBypassToggle(bool) {}
void MainWindow::slideSwitchOnInverterToggle(bool) {}
