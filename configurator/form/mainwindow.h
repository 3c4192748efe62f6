// The configurator's main window: it owns the generated form, gives it its
// starting state, shows every question and notice in its message panel and
// wires the main page, the language page, save, exit and return to the core.
// The editor pages' slots are declared with empty bodies until their code
// lands, so that no connection of the form fails.
#pragma once

#include <QMainWindow>

#include <cstdint>
#include <memory>
#include <string>

#include "jqw_editor.h"

struct DeviceEntries;
struct GroupEntries;
struct GroupEventEntries;
struct ScheduleForm;
struct SensorEntries;
struct JobFamily;
struct JobRecord;
struct PanelTexts;
struct ConfirmResult;
class NameFit;
class QLineEdit;
class QComboBox;
class QTimer;
class QLabel;
class QSpinBox;
class QListWidgetItem;
class QTreeWidgetItem;
class Ui_MainWindow;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget *parent = nullptr);
  ~MainWindow() override;

  MainWindow(const MainWindow &) = delete;
  MainWindow &operator=(const MainWindow &) = delete;

  Ui_MainWindow *ui;

  // The confirmed action the message panel's confirm button carries out
  // (19: none) and the records the actions and editors concern.
  int pendingAction;
  int deleteIndex;
  int editIndex;
  int groupEventIndex;
  // The list on show: one configuration tab, or the e-mail tab (6), the SMS
  // tab (7) or the scheduler page (8) in viewFlags.
  bool tabUpsActive;
  bool tabJqwActive;
  bool tabStsActive;
  bool tabJqwSystemActive;
  bool tabParallelGroupActive;
  bool tabSensorActive;
  quint8 viewFlags[9];
  // The network page's password switch acts on a user's change only while 1;
  // initFromConfig sets the switch with it at 0.
  quint8 passwordSwitchArmed;
  // Members the device and parallel-group editors keep in the window.
  bool passwordSwitchLive;
  quint16 devicePasswordSum;
  bool fillingDeviceEditor;
  // The device editor's entries as it showed a stored record (none for a new one).
  std::shared_ptr<DeviceEntries> deviceShown;
  bool memberCheckArmed;

  // The message panel: an empty caption hides its button.
  void showMessage(const QString &message, const QString &abortCaption, const QString &confirmCaption,
                   const QString &closeCaption);
  // The language texts of the form, its fixed combos, title line and tool tips.
  void applyLanguageTexts();
  // The main, language, network and information pages' settings from INI1.
  void initFromConfig();
  void fillComboTextList(QComboBox *combo);
  void fillComboTextRange(QComboBox *combo);
  // The device slot 0-15 whose Name is the combo's current text; 16 for none.
  int findDeviceByComboText(QComboBox *combo);

  // Stores of the e-mail, network and information pages: 0 stored, else the
  // page keeps its entries on show (their pages fill them in).
  int storeSmtpPage();
  int storeSmsPage();
  int storeNetworkPage();
  int storeInfoPage();
  // The scheduler page: its list, the entry editor (255: a new entry; 0 when
  // the callout is filled) and its time fields by the checked recurrence.
  void refreshSchedulerList();
  int openSchedulerEditor(int entry);
  void fillSchedulerTimeFields();
  // The network and information callouts' fields from INI1 (start-up).
  void fillPageCallouts();
  // The e-mail and SMS page: its settings shown from INI1, the recipient lists
  // and their callouts (255: a new recipient; 0 when the callout is filled),
  // and the two buttons that follow the tab on show.
  void fillSmtpPage();
  void fillSmtpAuthentication();
  void fillSmsPage();
  void refreshEmailList();
  void refreshSmsList();
  int openEmailRecipientEditor(int index);
  int openSmsRecipientEditor(int index);
  void updateMailButtons();
  // The test messages after their question was confirmed: the e-mail is
  // queued and its result polled by testMailTimer (the window never waits for
  // the server); the SMS is sent on a thread of its own, its result polled
  // by testSmsTimer.
  void startTestEmail(const std::string &text);
  void sendTestSms(const std::string &text);
  QTimer *testMailTimer;
  qint64 testMailStartedMs;
  QTimer *testSmsTimer;
  // Closing by the window manager asks the exit question while edits are
  // unsaved; the program's own ways out close through leave().
  void leave();
  bool leaving = false;


  // The configuration page: tab locks, the tab switch, the lists and their rows.
  void updateDeviceTabs();
  void switchConfigTab(int tab);
  void refreshDeviceList(unsigned type);
  void refreshRecordList(unsigned type, int records);
  void refreshUpsList();
  void refreshJqwList();
  void refreshStsList();
  void refreshJqwSystemList();
  void refreshParallelGroupList();
  void refreshSensorList();
  void addListRow(unsigned type, int index);

  // The device editor for family 0 (UPS), 1 (JQW) or 2 (STS) and slot index
  // (255: a new device): 0 ready, 1 no free slot.
  int openDeviceEditor(int family, int index);
  void fillDeviceEditor(int family, int index);
  DeviceEntries deviceEntries() const;
  void updateConnectionFields();
  void updateShutdownFields(int which, int slot);
  int updateGroupShutdownLock(int slot);
  void showPasswordCallout(bool on);

  // The jobs page: the family combo, the action widgets, the selected job
  // (null with no family or no job) and the stores of its fields.
  void fillJobsDeviceTypes();
  void showShutdownScriptNote();
  void clearJobActionWidgets();
  JobRecord *selectedJob(JobFamily *family);
  void toggleJobAction(int action);
  void storeJobNumber(QLineEdit *edit, uint16_t JobRecord::*field);

  // The three operations of a list row (itemListCustom), given its record.
  void editListItem(int row);
  void confirmDeleteItem(int row);
  void openGroupEvents(int row);

  // The sensor editor: 0 ready, 1 no device carries a sensor, 2 all slots used
  // (index 255 = a new sensor); the thresholds and widgets of the chosen type.
  int openSensorEditor(int index);
  void fillSensorThresholds();
  // The modular system editor: 0 ready, 1 all slots used (255 = a new system).
  int openJqwSystemEditor(int index);
  void fillJqwDeviceCombo(QComboBox *combo);
  void fillJqwSystemTree(int slot);
  void updateJqwSystemFields(int which, int slot);
  JqwEntries jqwPageEntries() const;
  int storePageOnShow(bool quiet);
  // The record editor or callout on show stored into INI1 as its save would
  // store it, without a word: 0 stored (or none open), else its refusal.
  int storeOpenEditor();
  bool pageEntriesPending();
  SensorEntries sensorEntries() const;
  ScheduleForm scheduleForm() const;
  GroupEventEntries groupEventEntries() const;
  // The modular system page as it opened; its save stores what differs.
  JqwEntries jqwShown;
  // The UPS-off switch as it was before the page greyed and unticked it (both
  // computer rules off): shown again when a computer rule comes back, and not
  // taken for the user's choice by the save.
  bool jqwUpsOffHeld = false;
  QString jqwUpsOffHeldText;

  // The parallel group editor: opened for a slot or a new group (255): 0
  // ready, 1 all ten slots named. Member rows 0-7 and the three rules.
  int openParallelGroupEditor(int index);
  void fillParallelUpsCombo(QComboBox *combo);
  bool syncParallelUpsCombos(QComboBox *combo, QWidget *label, int row);
  void pickParallelMember(int row);
  void memberRowClicked(int row);
  void updateParallelGroupFields(int rule, int slot);
  GroupEntries parallelGroupEntries() const;
  // The group's UPS-off switch as it was before the page unticked it.
  bool groupUpsOffHeld = false;
  QString groupUpsOffHeldText;
  void fillParallelGroupTree(int slot);

  // The group event page of group editIndex: its trees, the idle editor,
  // condition rows 0-5, the action area, and the group-events file.
  void fillGroupMemberTree(int group);
  void fillGroupEventList(int group);
  void resetGroupEventEditor();
  void refreshGroupEvents();
  void loadGroupEventCondition(int k, QComboBox *event, QComboBox *quantifier, QSpinBox *count, QLabel *label);
  void conditionRowClicked(int k);
  void conditionEventChosen(int k);
  void conditionQuantifierChosen(int k);
  void fillGroupEventActions(bool open);
  void toggleGroupEventAction(int action);
  void exportGroupEvents(const QString &path);
  void importGroupEvents(const QString &path);

 public slots:
  // Start-up, message panel, save and return.
  void buttonLanguageClicked();
  void buttonNetworkClicked();
  void buttonInfoClicked();
  void buttonAbortClicked();
  void buttonCloseClicked();
  void buttonSaveClicked();
  void buttonCancelClicked();
  void buttonConfirmClicked();
  void ret();

  // Language flags.
  void buttonItalyClicked();
  void buttonGreatBritainClicked();
  void buttonGermanyClicked();
  void buttonFranceClicked();
  void buttonSpainClicked();
  void buttonCatalunyaClicked();
  void buttonChinaClicked();
  void buttonCoreaClicked();
  void buttonRussiaClicked();
  void buttonPortugalClicked();
  void buttonBrazilClicked();
  void buttonPolandClicked();

  // Scheduler.
  void buttonSchedClicked();
  void buttonSchedulerAddClicked();
  void radiobuttonOneTimeClicked();
  void radiobuttonDailyClicked();
  void radiobuttonWeeklyClicked();
  void radiobuttonMonthlyClicked();
  void buttonModifySchedulerClicked();
  void buttonCancelSchedulerClicked();

  // E-mail and SMS.
  void buttonEmailClicked();
  void buttonTabMailMailClicked();
  void buttonTabMailSMSClicked();
  void buttonEmailAddClicked();
  void buttonEmailSendClicked();
  void comboboxSMSSerialPortChanged(int index);
  void switchSMTPEnabledToggle(bool on);
  void switchSMTPAuthenticationToggle(bool on);
  void switchSMSEnabledToggle(bool on);
  void buttonCalloutModifyEmailClicked();
  void buttonCalloutCancelEmailClicked();
  void buttonCalloutModifySMSClicked();
  void buttonCalloutCancelSMSClicked();

  // Network and information pages.
  void switchTCPIPEnabledToggle(bool on);
  void switchHTTPEnabledToggle(bool on);
  void switchPasswordProtectionToggle(bool on);
  void buttonSavePasswordCalloutNetworkClicked();
  void buttonSavePasswordCalloutNetworkOkClicked();
  void buttonSavePasswordCalloutNetworkWasteClicked();
  void buttonHTTPPathClicked();
  void switchDataLogfileToggle(bool on);

  // The editors: configuration page, device, JQW system, parallel group, group events, sensor and jobs.
  void buttonConfigClicked();
  void buttonJobsClicked();
  void buttonTabUpsClicked();
  void buttonTabJqwClicked();
  void buttonTabStsClicked();
  void buttonTabJqwSystemClicked();
  void buttonTabParallelGroupClicked();
  void buttonTabSensorClicked();
  void buttonAddDeviceClicked();
  void radiobuttonLocalClicked();
  void radiobuttonRemoteClicked();
  void radiobuttonSNMPClicked();
  void buttonConfigDeviceSaveClicked();
  void buttonConfigDeviceJqwSystemSaveClicked();
  void buttonConfigParallelGroupSaveClicked();
  void buttonAddUps1ParallelGroupClicked();
  void buttonAddUps2ParallelGroupClicked();
  void buttonAddUps3ParallelGroupClicked();
  void buttonAddUps4ParallelGroupClicked();
  void buttonAddUps5ParallelGroupClicked();
  void buttonAddUps6ParallelGroupClicked();
  void buttonAddUps7ParallelGroupClicked();
  void buttonAddUps8ParallelGroupClicked();
  void buttonEvent1ParallelGroupClicked();
  void buttonEvent2ParallelGroupClicked();
  void buttonEvent3ParallelGroupClicked();
  void buttonEvent4ParallelGroupClicked();
  void buttonEvent5ParallelGroupClicked();
  void buttonEvent6ParallelGroupClicked();
  void buttonCalloutFileParallelGroupClicked();
  void buttonAddEventParallelGroupClicked();
  void buttonEditEventParallelGroupClicked();
  void buttonCancelEventParallelGroupClicked();
  void buttonConfigParallelJobsSaveClicked();
  void buttonConfigSensorSaveClicked();
  void buttonDefaultOneClicked();
  void buttonDefaultAllClicked();
  void buttonCalloutExecuteFileClicked();
  void buttonEditScriptClicked();
  void buttonPasswordCalloutDeviceOkClicked();
  void buttonPasswordCalloutDeviceWasteClicked();
  void buttonPasswordCalloutDeviceClicked();
  void switchPasswordDeviceToggle(bool on);
  void switchDelayAfterAcFailToggle(bool on);
  void switchAutonomyDeviceToggle(bool on);
  void switchEnableShutdownDeviceToggle(bool on);
  void switchDelayAfterAcFailJqwSystemToggle(bool on);
  void switchAutonomyJqwSystemToggle(bool on);
  void switchEnableJqwShutdownToggle(bool on);
  void switchOnBatteryParallelGroupToggle(bool on);
  void switchAutonomyParallelGroupToggle(bool on);
  void switchUpsShutdownParallelGroupToggle(bool on);
  void switchLogEventParallelGroupToggle(bool on);
  void switchLocalMessageParallelGroupToggle(bool on);
  void switchBroadcastMessageParallelGroupToggle(bool on);
  void switchSMSParallelGroupToggle(bool on);
  void switchEmailParallelGroupToggle(bool on);
  void switchFileParallelGroupToggle(bool on);
  void switchDisableAllJobsToggle(bool on);
  void switchLogEventToggle(bool on);
  void switchLocalMessageToggle(bool on);
  void switchBroadcastMessageToggle(bool on);
  void switchSystemShutdownToggle(bool on);
  void switchEmailToggle(bool on);
  void switchSMSToggle(bool on);
  void switchExecuteFileToggle(bool on);
  void switchDisableActionsToggle(bool on);
  void switchRemoteSensorDeviceToggle(bool on);
  void comboboxSerialPortChanged(int index);
  void comboboxJqwSystemCabinetAChanged(int index);
  void comboboxJqwSystemCabinetCChanged(int index);
  void comboboxJqwSystemCabinetBChanged(int index);
  void comboboxJqwSystemCabinetDChanged(int index);
  void comboBoxUps1ParallelGroupChanged(int index);
  void comboBoxUps2ParallelGroupChanged(int index);
  void comboBoxUps3ParallelGroupChanged(int index);
  void comboBoxUps4ParallelGroupChanged(int index);
  void comboBoxUps5ParallelGroupChanged(int index);
  void comboBoxUps6ParallelGroupChanged(int index);
  void comboBoxUps7ParallelGroupChanged(int index);
  void comboBoxUps8ParallelGroupChanged(int index);
  void comboboxEvent1ParallelGroupChanged(int index);
  void comboboxEvent2ParallelGroupChanged(int index);
  void comboboxEvent3ParallelGroupChanged(int index);
  void comboboxEvent4ParallelGroupChanged(int index);
  void comboboxEvent5ParallelGroupChanged(int index);
  void comboboxEvent6ParallelGroupChanged(int index);
  void comboboxPriority1ParallelGroupChanged(int index);
  void comboboxPriority2ParallelGroupChanged(int index);
  void comboboxPriority3ParallelGroupChanged(int index);
  void comboboxPriority4ParallelGroupChanged(int index);
  void comboboxPriority5ParallelGroupChanged(int index);
  void comboboxPriority6ParallelGroupChanged(int index);
  void comboBoxSensorTypeChanged(int index);
  void comboBoxTypeDeviceChanged(int index);
  void editDelayLogMessageChanged();
  void editDelayLocalMessageChanged();
  void editDelayBroadcastMessageChanged();
  void editDelaySystemShutdownChanged();
  void editDelayEmailChanged();
  void editDelaySMSChanged();
  void editDelayExecuteFileChanged();
  void editIntervalLocalMessageChanged();
  void editIntervalBroadcastMessageChanged();
  void editIntervalExecuteFileChanged();
  void editCalloutExecuteFileChanged();
  void editMessageChanged();
  void treeJobsParallelGroupClicked(QTreeWidgetItem *item, int column);
  void listWidgetEventClicked(QListWidgetItem *item);
  // The test e-mail's result, asked every 250 ms while it is open.
  void pollTestEmail();
  void pollTestSms();

 protected:
  void closeEvent(QCloseEvent *event) override;

 private:
  void showPanel(const PanelTexts &panel);
  void switchLanguage(int language);
  void placeLanguageFrame(int language);
  // What confirm left to the lists and test messages of the editor pages.
  void afterConfirm(const ConfirmResult &result);
  std::unique_ptr<NameFit> deviceNameFit;  // the device name kept to what the suite keeps, and its counter
};

// The one main window, reached by the list rows.
extern MainWindow *mainWindow;
