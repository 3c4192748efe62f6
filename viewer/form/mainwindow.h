// The viewer's main window: owns the generated form and receives every
// signal the form connects. Slots whose behaviour belongs to the link and
// device-page code are declared here with empty bodies until that code
// lands, so that no connection of the form fails.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <string>

#include "device_entry.h"
#include "link_state.h"

class QComboBox;
class QListWidgetItem;
class QPixmap;
class QPropertyAnimation;
class QTimer;
class Ui_MainWindow;
class PollThread;
class BrowseThread;
struct LogPrintJob;

// Wait frame shown, 0..15.
extern int waitFrameIndex;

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

  // Connects the window to the daemons after a good start-up: report, UDP
  // socket, texts, the local list, timers, poll thread and a direct-IP start.
  // main calls it right after construction when startupState is 0.
  void startViewer();

  // Timers, drawer animations and wait frames (created by the constructor).
  QTimer *mainTimer = nullptr;
  QTimer *updateListTimer = nullptr;
  QTimer *waitTimer = nullptr;
  QPropertyAnimation *commandDrawerSlideIn = nullptr;
  QPropertyAnimation *commandDrawerClose = nullptr;
  QPropertyAnimation *commandNoSelectDrawerSlideIn = nullptr;
  QPropertyAnimation *commandNoSelectDrawerClose = nullptr;
  QPixmap *waitFrames[16] = {};

  int rowCount = 0;                        // rows of both lists, header rows included
  DeviceEntry *selectedEntry = nullptr;    // entry of the row clicked last (owned by its row)
  int browseIndex = 0;                     // BrowseData index of the remote device chosen last
  bool directIpMode = false;               // the remote list holds the direct-IP entry
  bool remoteView = false;                 // a remote selection or a browse is under way
  bool cabinetTabChecked[4] = {};          // cabinet tab A..D marked
  int viewState = 0;                       // page on screen
  int previousViewState = 0;
  int topology = 0;
  quint8 pageFlags[22] = {};               // [19] layout pending, [20] cabinet live
  bool drawerOpen = false;
  bool drawerNoSelectOpen = false;
  bool showModuleShelters = true;
  int cabinetRecordIndex = 0;
  time_t commWaitStart = 0;                // time of the last remote selection
  int pendingAction = 15;                  // 15 = none
  QString exportFileName;
  std::atomic<int> browseBusy{0};          // 1 while a browse thread runs
  uint16_t browseRequestType = 16;
  QString browseTargetAddress;
  PollThread *pollThread = nullptr;
  BrowseThread *browseThread = nullptr;

  // The device lists.
  void addDeviceItem(DeviceEntry entry, bool local);
  void fillLocalList();
  void refreshLocalList();
  void selectRemoteDevice(uint16_t password);
  void leaveCurrentPage();
  void browseRemoteDevices();
  void uncheckAllTabs();

  // The device pages' one-second refresh: every updater reads `shown`, the
  // copy of the working record taken at the start of the tick.
  WorkingSnapshot shown{};
  void refreshDevicePage();
  void updateStandardOrJqw();
  void showCommLostPage();
  // The tab rows of the device pages.
  void selectDetailTabInput();
  void selectDetailTabBypass();
  void selectDetailTabBattery();
  void selectDetailTabOutput();
  void selectSystemTabSensor();
  void selectJqwTabOutput();
  void selectInfoTabProperty();
  // The single-UPS pages and the information page.
  void updateStandardImages();
  void layoutStandardPages();
  void updateStandardValues();
  void showDisplayStrings();
  void updateStandardState();
  void updateStandardFluxOnLine();
  void updateStandardFluxOffLine();
  void updateInfoPage();
  // The pages of the other families, the alarm list and the sensor and
  // parallel pages, called by the refresh at their places.
  void layoutStsPage();
  void updateStsPage();
  void updateStsState();
  void updateKzdPage();
  void updateKzdStateLabels();
  void layoutSensorPages();
  void updateSensorValues();
  void updateParallelPage();
  void updateAlarmList();
  void updateJqwColours();
  void updateJqwShelters();
  void updateJqwValues();
  void updateJqwState();
  void updateJqwFlux();

  // Sets the message and the three captions and shows the message panel; a
  // button whose caption is empty is hidden.
  void showMessage(const QString &message, const QString &abortCaption, const QString &confirmCaption,
                   const QString &closeCaption);

  // Puts the loaded language texts, the title and the version on the form.
  void applyLanguageTexts();

  // The log pages: the tables (every line of a log, read as rows come into
  // view), the CSV export into exportFileName, and what follows the save
  // dialog (the overwrite question or the export; kind 0 event log, 1 data log).
  int loadEventlogTable();
  void loadDatalogTable();
  void exportEventlogCsv();
  void exportDatalogCsv();
  void exportToChosenFile(int kind);
  // What printing a log draws (false: nothing to print, or its message shown).
  bool prepareLogPrint(int kind, LogPrintJob *job, int *pages);

  // The shutdown countdown panels; the start value and the restart flag
  // live between calls.
  void updateCountdown();
  uint16_t countdownStart = 0;
  uint8_t countdownRestart = 1;
  // What the single-UPS or modular drawing was last laid out for.
  uint64_t laidOutKey = 0;

 public slots:
  // Timers.
  void TimerMainTimer();
  void TimerUpdateListTimer();
  void TimerIndicatorWaitTimer();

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

 protected:
  void closeEvent(QCloseEvent *event) override;

 private:
  int startupState;
  bool closing = false;
  void stopViewer();  // ends the browse and poll threads (destructor)
  void selectCabinet(int cabinet);
  void checkPasswordAndSelect();
  void removeRemoteRows();
  void appendAddressRow(const QString &text);
  void showInformation(int text);
  void startWait();
  void stopWait();
  void closeDrawers();
  bool localDaemonRuns() const;
  // The system shutdown procedure of the local daemon is under way: said
  // under the status line of the device on screen.
  void showShutdownUnderWay(bool underWay);
  void setLogButtonsEnabled(bool on);
  void setSelectionBusy(bool busy);
  void cabinetFallBack();
  int commLostNow() const;             // CommLost as the poll thread left it
  DeviceEntry *displayEntry();         // the selected row's entry, else a scratch one
  DeviceEntry scratchEntry;
  void setDirectIpRowIcon(const char *path);
  void markRefusedRemoteRow();
  // Opens a page of the device stack with its tab of page flag `flag`
  // (selected unless it is), in view state `state`; nothing while communication is lost.
  void openTabPage(int flag, int page, int state);
  void openDetailTab(int flag);
  void restoreStandardAlarmFrames();
  void leaveSubPage(int state);  // back from the detail, system, info, log, command or cabinet view
  // Message panel and command page. The device lists: one entry "NN - name"
  // per configured device, each keeping its slot as the entry's data.
  void fillDeviceList(QComboBox *list);
  void askCommand(int code, bool on);
  void runCommand(int code);
  void resetCommandSwitch(int code);
  void returnFromSubPage();
  // Log pages.
  int datalogSlot() const;
  std::string logPath(int kind) const;
  void showLogNotice(int code, int text);
  void showWriteFailure(int code, const QByteArray &path, int err);
  // Text `text`, then the path and the reason; confirm then runs `code`.
  void showFileFailure(int code, int text, const QByteArray &path, int err);
  void askDeleteLog(int kind);
  void deleteLog(int code);
  void exportLog(int kind);
  void printLog(int kind);
  // Family pages.
  void followRemoteCabinet();               // cabinetRecordIndex of a remote system, kept 0..3
  void showFamilyPage(int page, int state);  // leaves states 0 and 1 for a family page
};
