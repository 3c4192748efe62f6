// The configuration page: its six tabs, the lists of devices, modular
// systems, groups and sensors, the list rows of every record kind, the Add
// and edit dispatchers, and the lists refilled after a confirmed delete.
#include "config_lists.h"
#include "device_editor.h"
#include "group_editor.h"
#include "ini/ini_image.h"
#include "itemlistcustom.h"
#include "lang.h"
#include "mail_page.h"
#include "mainwindow.h"
#include "pending_action.h"
#include "return_button.h"
#include "scheduler_page.h"
#include "sensor_editor.h"
#include "talquist_core.h"
#include "ui_itemlistcustom.h"
#include "ui_mainwindow.h"

#include <QListWidget>

#include "metrotabicon.h"

namespace {

// One tab of the configuration page: its flag, icon, header, the pages of
// the two inner stacks and the list it refills.
struct ConfigTab {
  bool MainWindow::*flag;
  QLabel *Ui_MainWindow::*header;
  int headerText;  // 0: the header keeps its caption
  int upperPage;
  int lowerPage;
  void (MainWindow::*refresh)();
};

const ConfigTab kConfigTabs[] = {
    {&MainWindow::tabUpsActive, &Ui_MainWindow::labelListUps, 300, 0, 0, &MainWindow::refreshUpsList},
    {&MainWindow::tabJqwActive, &Ui_MainWindow::labelListJqw, 219, 0, 1, &MainWindow::refreshJqwList},
    {&MainWindow::tabStsActive, &Ui_MainWindow::labelListSts, 218, 0, 2, &MainWindow::refreshStsList},
    {&MainWindow::tabJqwSystemActive, &Ui_MainWindow::labelListJqwSystem, 271, 1, 3,
     &MainWindow::refreshJqwSystemList},
    {&MainWindow::tabParallelGroupActive, &Ui_MainWindow::labelListParallelGroup, kTextGroupList, 2, 4,
     &MainWindow::refreshParallelGroupList},
    {&MainWindow::tabSensorActive, &Ui_MainWindow::labelListSensor, kTextSensorList, 1, 5, &MainWindow::refreshSensorList},
};
enum { kTabUps, kTabJqw, kTabSts, kTabJqwSystem, kTabGroup, kTabSensor, kConfigTabCount };

QAbstractButton *TabIcon(Ui_MainWindow *ui, int tab) {
  QAbstractButton *const icons[kConfigTabCount] = {ui->tabConfigUps,          ui->tabConfigJqw,
                                                   ui->tabConfigSts,          ui->tabConfigJqwSystem,
                                                   ui->tabConfigParallelGroup, ui->tabConfigSensor};
  return icons[tab];
}

QListWidget *RowList(Ui_MainWindow *ui, unsigned type) {
  QListWidget *const lists[kRowTypes] = {ui->listListUps,           ui->listListJqw,    ui->listListSts,
                                         ui->listListJqwSystem,     ui->listListParallelGroup,
                                         ui->listListSensor,        ui->listListEmail,  ui->listListSMS,
                                         ui->listListScheduler};
  return type < kRowTypes ? lists[type] : nullptr;
}

QString Text(int n) { return QString::fromUtf8(LangText(n)); }

}  // namespace

void MainWindow::buttonConfigClicked() {
  updateDeviceTabs();
  buttonTabUpsClicked();
  ui->rotatestackedWidget->setCurrentIndex(kPageConfig);
}

// The locks are computed on entering the page only: adding or deleting a
// device while the page shows leaves them until the page is entered again.
void MainWindow::updateDeviceTabs() {
  const TabLocks locks = ComputeTabLocks(INI1);
  ui->transpButtonParallelGroupDisabled->setVisible(locks.groupLocked);
  ui->transpButtonJQWSystemDisabled->setVisible(locks.jqwSystemLocked);
}

void MainWindow::switchConfigTab(int tab) {
  const ConfigTab &target = kConfigTabs[tab];
  if (this->*target.flag) return;
  TabIcon(ui, tab)->setChecked(true);
  for (int other = 0; other < kConfigTabCount; ++other) {
    if (other == tab) continue;
    if (this->*kConfigTabs[other].flag) TabIcon(ui, other)->setChecked(false);
    this->*kConfigTabs[other].flag = false;
  }
  this->*target.flag = true;
  if (target.header) (ui->*target.header)->setText(Text(target.headerText));
  ui->stackedWidgetConfigHigher->setCurrentIndex(target.upperPage);
  (this->*target.refresh)();
  ui->stackedWidgetConfigLower->setCurrentIndex(target.lowerPage);
}

void MainWindow::buttonTabUpsClicked() { switchConfigTab(kTabUps); }
void MainWindow::buttonTabJqwClicked() { switchConfigTab(kTabJqw); }
void MainWindow::buttonTabStsClicked() { switchConfigTab(kTabSts); }
void MainWindow::buttonTabJqwSystemClicked() { switchConfigTab(kTabJqwSystem); }
void MainWindow::buttonTabParallelGroupClicked() { switchConfigTab(kTabGroup); }
void MainWindow::buttonTabSensorClicked() { switchConfigTab(kTabSensor); }

// The three device tabs share the poll-period field; it is read back when
// the page is left.
void MainWindow::refreshDeviceList(unsigned type) {
  RowList(ui, type)->clear();
  ui->lineEditUpdateDevice->setText(QString::number(INI1.Network.CheckRate));
  for (int slot = 0; slot < kMaxDevices; ++slot) {
    if (DeviceListOf(INI1, slot) == static_cast<int>(type)) addListRow(type, slot);
  }
}

void MainWindow::refreshRecordList(unsigned type, int records) {
  RowList(ui, type)->clear();
  for (int index = 0; index < records; ++index) {
    if (ListRecordUsed(INI1, type, index)) addListRow(type, index);
  }
}

void MainWindow::refreshUpsList() { refreshDeviceList(kRowUps); }
void MainWindow::refreshJqwList() { refreshDeviceList(kRowJqw); }
void MainWindow::refreshStsList() { refreshDeviceList(kRowSts); }
void MainWindow::refreshJqwSystemList() { refreshRecordList(kRowJqwSystem, kMaxModular); }
void MainWindow::refreshParallelGroupList() { refreshRecordList(kRowGroup, kMaxGroups); }
void MainWindow::refreshSensorList() { refreshRecordList(kRowSensor, kMaxSensors); }

void MainWindow::addListRow(unsigned type, int index) {
  QListWidget *list = RowList(ui, type);
  if (!list) return;
  auto *row = new itemListCustom;
  QLabel text;
  text.setText(QString::fromUtf8(ListRowText(INI1, type, index).c_str()));
  row->setText(&text);
  row->setIcon(ListRowIcon(type));
  row->jobsButton()->setVisible(type == kRowGroup);
  row->rowIndex = index;
  if (INI1.System.Tooltip != 0) {
    QString cancelTip = Text(521), editTip = Text(522), jobsTip = Text(77);
    row->setToolTips(cancelTip, editTip, jobsTip);
  }
  auto *item = new QListWidgetItem(list);
  item->setSizeHint(row->minimumSizeHint());
  list->setItemWidget(item, row);
}

namespace {

// The editor pages of the record tabs, in the order the dispatchers test
// their flags: the opener (255 for a new record), the texts of its refusals
// by result 1 and 2, the editor page's icon and the page.
struct RecordEditor {
  bool MainWindow::*flag;
  int (MainWindow::*open)(int);
  int refusal[2];
  MetroTabicon *Ui_MainWindow::*icon;
  int page;
};

const RecordEditor kRecordEditors[] = {
    {&MainWindow::tabJqwSystemActive, &MainWindow::openJqwSystemEditor, {440, 440},
     &Ui_MainWindow::tabConfigDeviceJqwSystem, kPageConfigJqwSystem},
    {&MainWindow::tabParallelGroupActive, &MainWindow::openParallelGroupEditor, {kTextGroupsFull, kTextGroupsFull},
     &Ui_MainWindow::tabConfigDeviceParallelGroup, kPageConfigParallelGroup},
    {&MainWindow::tabSensorActive, &MainWindow::openSensorEditor, {375, 481}, &Ui_MainWindow::tabConfigDeviceSensor,
     kPageConfigSensor},
};

// The callout editors of the scheduler page and the two mail tabs (view
// flags 8, 6 and 7): opener, the refusal of a full list, the callout.
struct CalloutEditor {
  int viewFlag;
  int (MainWindow::*open)(int);
  int refusal;
  QFrame *Ui_MainWindow::*callout;
};

const CalloutEditor kCalloutEditors[] = {
    {8, &MainWindow::openSchedulerEditor, kTextSchedFull, &Ui_MainWindow::frameAddScheduler},
    {6, &MainWindow::openEmailRecipientEditor, kTextEmailListFull, &Ui_MainWindow::frameCalloutEmail},
    {7, &MainWindow::openSmsRecipientEditor, kTextSmsListFull, &Ui_MainWindow::frameCalloutSMS},
};

// The device tab on show (0 UPS, 1 JQW, 2 STS), -1 for none.
int ShownDeviceFamily(const MainWindow &w) {
  return w.tabUpsActive ? 0 : w.tabJqwActive ? 1 : w.tabStsActive ? 2 : -1;
}

}  // namespace

// Record `index` (255: a new one) of the list on show in its editor, tested
// in the order device tabs, record tabs, scheduler, e-mail, SMS. A refusal
// shows its text; nothing is changed by opening.
void MainWindow::editListItem(int index) {
  const int family = ShownDeviceFamily(*this);
  if (family >= 0) {
    fillingDeviceEditor = true;
    if (openDeviceEditor(family, index) != 0) {
      fillingDeviceEditor = false;
      if (index == kNewRecord) showPanel(ShowNotice(pendingAction, 244));
      return;
    }
    MetroTabicon *const icons[] = {ui->tabConfigDeviceUps, ui->tabConfigDeviceJqw, ui->tabConfigDeviceSts};
    for (int i = 0; i < 3; ++i) {
      icons[i]->setEnabled(i == family);
      if (i == family) icons[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    ui->rotatestackedWidget->setCurrentIndex(kPageConfigDevice);
    return;
  }
  for (const RecordEditor &editor : kRecordEditors) {
    if (!(this->*editor.flag)) continue;
    const int result = (this->*editor.open)(index);
    if (result == 1 || result == 2) {
      showPanel(ShowNotice(pendingAction, editor.refusal[result - 1]));
      return;
    }
    if (result != 0) return;
    MetroTabicon *icon = ui->*editor.icon;
    icon->setEnabled(true);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->rotatestackedWidget->setCurrentIndex(editor.page);
    return;
  }
  for (const CalloutEditor &editor : kCalloutEditors) {
    if (viewFlags[editor.viewFlag] == 0) continue;
    if ((this->*editor.open)(index) != 0) {
      showPanel(ShowNotice(pendingAction, editor.refusal));
      return;
    }
    ui->widgetBackgroundDisable->show();
    (ui->*editor.callout)->show();
    (ui->*editor.callout)->raise();
    return;
  }
}

// A new item for the tab on show: the edit dispatch with a new record.
void MainWindow::buttonAddDeviceClicked() { editListItem(kNewRecord); }

// The group-wide switch takes the single-device shutdown switch with it;
// turning it off leaves the other as it is.
void MainWindow::switchDisableActionsToggle(bool) {
  if (ui->switchDisableActions->isChecked()) ui->switchDisableSystemShutdown->setChecked(true);
}

// After a confirmed delete the list that lost its record is filled again; a
// confirmed test message is sent.
void MainWindow::afterConfirm(const ConfirmResult &result) {
  struct Refill {
    unsigned bit;
    void (MainWindow::*refresh)();
  };
  static const Refill kRefills[] = {
      {kFollowRefreshUpsList, &MainWindow::refreshUpsList},
      {kFollowRefreshJqwList, &MainWindow::refreshJqwList},
      {kFollowRefreshStsList, &MainWindow::refreshStsList},
      {kFollowRefreshJqwSystemList, &MainWindow::refreshJqwSystemList},
      {kFollowRefreshGroupList, &MainWindow::refreshParallelGroupList},
      {kFollowRefreshSensorList, &MainWindow::refreshSensorList},
      {kFollowRefreshSchedulerList, &MainWindow::refreshSchedulerList},
      {kFollowRefreshEmailList, &MainWindow::refreshEmailList},
      {kFollowRefreshSmsList, &MainWindow::refreshSmsList},
      {kFollowGroupEventsChanged, &MainWindow::refreshGroupEvents},
  };
  for (const Refill &refill : kRefills) {
    if (result.followUp & refill.bit) (this->*refill.refresh)();
  }
  if (result.followUp & kFollowSendTestEmail) startTestEmail(result.testText);
  if (result.followUp & kFollowSendTestSms) sendTestSms(result.testText);
}
