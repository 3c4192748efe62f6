// The configuration page: its six tabs, the lists of devices, modular
// systems, groups and sensors, the list rows of every record kind, the Add
// and edit dispatchers, and the lists refilled after a confirmed delete.
#include "config_lists.h"
#include "device_editor.h"
#include "ini/ini_image.h"
#include "itemlistcustom.h"
#include "lang.h"
#include "mainwindow.h"
#include "pending_action.h"
#include "return_button.h"
#include "talquist_core.h"
#include "ui_itemlistcustom.h"
#include "ui_mainwindow.h"

#include <QListWidget>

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
    {&MainWindow::tabParallelGroupActive, nullptr, 0, 2, 4, &MainWindow::refreshParallelGroupList},
    {&MainWindow::tabSensorActive, nullptr, 0, 1, 5, &MainWindow::refreshSensorList},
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

// A new item for the tab on show. The modular-system, group and sensor
// editors open from here once they exist.
void MainWindow::buttonAddDeviceClicked() {
  const int family = tabUpsActive ? 0 : tabJqwActive ? 1 : tabStsActive ? 2 : -1;
  if (family < 0) return;
  fillingDeviceEditor = true;
  if (openDeviceEditor(family, kNewRecord) != 0) {
    fillingDeviceEditor = false;
    showPanel(ShowNotice(pendingAction, 244));
    return;
  }
  ui->rotatestackedWidget->setCurrentIndex(kPageConfig + 1);
}

void MainWindow::editListItem(int row) {
  if (viewFlags[8] != 0) {
    if (openSchedulerEditor(row) == 0) {
      ui->widgetBackgroundDisable->show();
      ui->frameAddScheduler->show();
      ui->frameAddScheduler->raise();
    }
    return;
  }
  const int family = tabUpsActive ? 0 : tabJqwActive ? 1 : tabStsActive ? 2 : -1;
  if (family < 0) return;
  fillingDeviceEditor = true;
  if (openDeviceEditor(family, row) != 0) {
    fillingDeviceEditor = false;
    return;
  }
  QAbstractButton *const icons[] = {ui->tabConfigDeviceUps, ui->tabConfigDeviceJqw, ui->tabConfigDeviceSts};
  for (int i = 0; i < 3; ++i) {
    icons[i]->setEnabled(i == family);
    if (i == family) icons[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  ui->rotatestackedWidget->setCurrentIndex(kPageConfig + 1);
}

// The group-wide switch takes the single-device shutdown switch with it;
// turning it off leaves the other as it is.
void MainWindow::switchDisableActionsToggle(bool) {
  if (ui->switchDisableActions->isChecked()) ui->switchDisableSystemShutdown->setChecked(true);
}

// After a confirmed delete the list that lost its record is filled again.
void MainWindow::afterConfirm(unsigned followUp) {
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
  };
  for (const Refill &refill : kRefills) {
    if (followUp & refill.bit) (this->*refill.refresh)();
  }
}
