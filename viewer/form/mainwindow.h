// The viewer's main window: owns the generated form and receives every
// signal the form connects. Slots whose behaviour belongs to the link and
// device-page code are declared here with empty bodies until that code
// lands, so that no connection of the form fails.
#pragma once

#include <QMainWindow>
#include <QString>

class QListWidgetItem;
class Ui_MainWindow;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // startupState: 0 when the start-up succeeded; otherwise the message panel
  // shows startupMessage with one button that closes the window, captioned
  // confirmCaption (the form's own caption when no language texts exist).
  explicit MainWindow(QWidget *parent = nullptr, int startupState = 0, const QString &startupMessage = QString(),
                      const QString &confirmCaption = QString());
  ~MainWindow() override;

  MainWindow(const MainWindow &) = delete;
  MainWindow &operator=(const MainWindow &) = delete;

  Ui_MainWindow *ui;

  // Sets the message and the three captions and shows the message panel; a
  // button whose caption is empty is hidden.
  void showMessage(const QString &message, const QString &abortCaption, const QString &confirmCaption,
                   const QString &closeCaption);

  // Puts the loaded language texts, the title and the version on the form.
  void applyLanguageTexts();

 public slots:
  // Device lists, network and direct IP.
  void listWidgetLocalItemClicked(QListWidgetItem *item);
  void listWidgetRemoteItemClicked(QListWidgetItem *item);
  void buttonCloseClicked();
  void buttonBrowseNoSelectClicked();
  void buttonDirectIpNoSelectClicked();
  void buttonInsertDirectIpClicked();
  void buttonReturnDirectIpClicked();
  void buttonInsertUDPPasswordClicked();
  void buttonReturnUDPPasswordClicked();
  void tabJQWCabinetAClicked();
  void tabJQWCabinetBClicked();
  void tabJQWCabinetCClicked();
  void tabJQWCabinetDClicked();

  // Message panel, drawers and page navigation.
  void buttonConfirmClicked();
  void buttonAbortClicked();
  void buttonNavigationDrawClicked();
  void buttonNavigationDrawNoSelectClicked();
  void buttonDataLogNoSelectClicked();
  void buttonEventLogNoSelectClicked();
  void buttonCommandClicked();
  void buttonSetupClicked();
  void buttonStandardAlarmClicked();
  void buttonJQWAlarmClicked();
  void buttonStandardInputOnLineClicked();
  void buttonStandardBypassOnLineClicked();
  void buttonStandardBatteryOnLineClicked();
  void buttonStandardOutputOnLineClicked();
  void buttonStandardInputOffLineClicked();
  void buttonStandardBatteryOffLineClicked();
  void buttonStandardOutputOffLineClicked();
  void buttonStandardSystemOnLineClicked();
  void buttonStandardSystemOffLineClicked();
  void buttonKZDSystemClicked();
  void buttonSTSFennicClicked();
  void buttonStandardGraphOnLineClicked();
  void buttonStandardDetailOnLineClicked();
  void buttonStandardGraphOffLineClicked();
  void buttonStandardDetailOffLineClicked();
  void buttonKZDInputClicked();
  void buttonSTSSource1Clicked();
  void buttonSTSSource2Clicked();
  void tabDetailInputClicked();
  void tabDetailBypassClicked();
  void tabDetailBatteryClicked();
  void tabDetailOutputClicked();
  void buttonDetailHomeClicked();
  void tabJQWInputClicked();
  void tabJQWBypassClicked();
  void tabJQWBatteryClicked();
  void tabJQWOutputClicked();
  void buttonJQWHomeClicked();
  void buttonJQWInfoClicked();
  void buttonSystemInfoClicked();
  void tabSystemSensorClicked();
  void tabSystemSensorPlusClicked();
  void tabSystemParallelClicked();
  void buttonSystemHomeClicked();
  void tabInfoPropertyClicked();
  void tabInfoNominalClicked();
  void buttonInfoHomeClicked();

  // Log and command pages.
  void buttonEventlogReturnClicked();
  void buttonDatalogReturnClicked();
  void buttonCommandReturnClicked();
  void buttonEventlogCancelClicked();
  void buttonDatalogCancelClicked();
  void buttonEventlogExportClicked();
  void buttonDatalogExportClicked();
  void buttonEventlogPrintClicked();
  void buttonDatalogPrintClicked();
  void comboBoxDatalogSelectedDeviceChanged(int index);
  void comboBoxCommandSelectedDeviceChanged(int index);
  void slideSwitchShutdownDeviceToggle(bool on);
  void slideSwitchRebootDeviceToggle(bool on);
  void slideSwitchTestBatteryToggle(bool on);
  void slideSwitchCancelCommandToggle(bool on);
  void slideSwitchOnBypassToggle(bool on);
  void slideSwitchOnInverterToggle(bool on);

 private:
  int startupState;
};
