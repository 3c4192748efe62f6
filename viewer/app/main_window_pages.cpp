// The viewer's page machine: the one-second refresh of the device on screen,
// the view states, the communication-lost page with its wait indicator, the
// fall-back to a live cabinet, the tab rows, the drill-down slots of the
// single-UPS drawings, the two drawers and the information page.
#include <QAbstractButton>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPropertyAnimation>
#include <QTimer>
#include <cstring>

#include "clock.h"
#include "device_entry.h"
#include "ini/ini_image.h"
#include "item_list_custom.h"
#include "lang.h"
#include "link_state.h"
#include "mainwindow.h"
#include "metrosysicon.h"
#include "page_machine.h"
#include "rotatestackedwidget.h"
#include "shm/shm.h"
#include "standard_page.h"
#include "standard_status.h"
#include "standard_values.h"
#include "status_colours.h"
#include "ui_mainwindow.h"
#include "udp_link.h"
#include "viewer_texts.h"

namespace {

constexpr int kTextNoAlarm = 383, kTextCabinetAlarms = 544, kTextShutdownUnderWay = 743;
constexpr uint8_t kTypeJqw = 24, kTypeSts = 30, kTypeKzd = 31;

// The main stack's pages and the device stack's pages.
enum MainPage { kPageUps = 0, kPageCommLost = 2 };
enum DevicePage { kOnLine = 0, kOffLine = 1, kJqw = 2, kSystem = 5, kInfo = 6, kDetail = 7 };

bool SingleUps(int type) { return type == 8 || type == 14 || type == 21; }

// The two pictures (normal, hovered) of the drawing's system and bypass icons.
struct IconPictures {
  const char *system[2];
  const char *bypass[2];
};
constexpr IconPictures kUpsPictures = {{":/images/merilon/ups single 1.png", ":/images/merilon/ups single 2.png"},
                                       {":/images/merilon/ups bypass 1.png", ":/images/merilon/ups bypass 2.png"}};
constexpr IconPictures kJqwPictures = {
    {":/images/merilon/ico-sistema-armadi-0.png", ":/images/merilon/icon_system_hover.png"},
    {":/images/merilon/ico-bypass-0.png", ":/images/merilon/icon_bypass_hover.png"}};

// A fresh icon, so a device of another family never keeps the pictures of the
// one before; checked or not, the icon shows the family's pictures.
void SetIconPictures(MetroSysIcon *button, const char *const (&pictures)[2]) {
  QIcon icon;
  for (QIcon::State state : {QIcon::Off, QIcon::On}) {
    icon.addFile(QString::fromUtf8(pictures[0]), QSize(), QIcon::Normal, state);
    icon.addFile(QString::fromUtf8(pictures[1]), QSize(), QIcon::Active, state);
  }
  button->setIcon(icon);
}

void SlideDrawer(QPropertyAnimation *open, QPropertyAnimation *close, bool *isOpen) {
  (*isOpen ? close : open)->start();
  *isOpen = !*isOpen;
}

}  // namespace

// ---- the one-second refresh ----

int MainWindow::commLostNow() const {
  std::lock_guard<std::mutex> lock(RecordMutex);
  return CommLost;
}

void MainWindow::TimerMainTimer() {
  // A segment the poll thread left for the daemon's is read no more: between
  // two refreshes this thread holds no pointer into it.
  SM_DropRetired();
  const time_t t = static_cast<time_t>(ClockSeconds());
  // The command page needs a local daemon to carry its commands out.
  ui->buttonCommand->setEnabled(localDaemonRuns() && (INI.System.OEMMode & 1) != 0);
  TakeWorkingSnapshot(&shown);
  markRefusedRemoteRow();
  if (shown.selectedDevice == kSelectNone) return;
  // The seconds left before a system shutdown are what an operator needs most.
  updateCountdown();
  const SMDevice &r = shown.record;
  if (shown.commLost != 0) {
    if (CommLostPageDue(t, commWaitStart)) {
      showCommLostPage();
      commWaitStart = 0;
      if (commLostNow() == 0) return;
    }
    cabinetFallBack();
    return;
  }
  if (r.DataValid == 0) {
    if (CommLostPageDue(t, commWaitStart)) {
      showCommLostPage();
      commWaitStart = 0;
      if (commLostNow() != 0) cabinetFallBack();
    }
    return;
  }
  switch (r.DeviceType) {
    case kTypeSts:
      if (pageFlags[19] != 0) {
        setDirectIpRowIcon(":/images/merilon/sts.png");
        layoutStsPage();
        layoutSensorPages();
        pageFlags[19] = 0;
      }
      updateStsPage();
      updateAlarmList();
      updateStsState();
      updateInfoPage();
      updateSensorValues();
      break;
    case kTypeKzd:
      if (pageFlags[19] != 0) {
        setDirectIpRowIcon(":/images/merilon/sts.png");
        ui->tabSystemParallel->hide();
        ui->tabSystemParallel->setEnabled(false);
        ui->listWidgetStandardAlarm->clear();
        layoutSensorPages();
        pageFlags[19] = 0;
      }
      updateKzdPage();
      updateAlarmList();
      updateKzdStateLabels();
      updateInfoPage();
      updateSensorValues();
      break;
    default:
      // A drawing laid out while a value was unknown is laid out again when it
      // arrives; only from the drawing itself, so no sub-page is left under the user.
      if (viewState == 2 && StandardLayoutKey(r) != laidOutKey) pageFlags[19] = 1;
      if (pageFlags[19] != 0) {
        if (r.DeviceType == kTypeJqw) setDirectIpRowIcon(":/images/merilon/jqw system.png");
        updateStandardImages();
        laidOutKey = StandardLayoutKey(r);
        pageFlags[19] = 0;
      }
      updateStandardOrJqw();
      break;
  }
  showShutdownUnderWay(shown.selectedDevice < kDeviceSlots && LocalDaemonState() == kDaemonShuttingDown);
}

void MainWindow::showShutdownUnderWay(bool underWay) {
  // Under the device's own status line, which keeps saying what the UPS does.
  if (!underWay) return;  // the family's refresh has written the line afresh
  ui->labelStandardAlarm->setText(T(kTextShutdownUnderWay));
  SetWidgetTextColour(status_colour::kRed, ui->labelStandardAlarm);
}

// The selected remote row says why its device is no longer polled: it refused
// the password, and only a password entered on a new selection polls again.
void MainWindow::markRefusedRemoteRow() {
  auto *row = qobject_cast<itemListCustom *>(ui->listWidgetRemote->itemWidget(ui->listWidgetRemote->currentItem()));
  if (row == nullptr) return;
  const bool refused = shown.selectedDevice == kSelectRemote && PollPasswordRefused();
  row->setPropertyDevice(refused ? QString::fromUtf8(LangText(753)) : row->entry.property);
}

void MainWindow::setDirectIpRowIcon(const char *path) {
  if (!directIpMode || ui->listWidgetRemote->count() < 2) return;
  if (auto *row = qobject_cast<itemListCustom *>(ui->listWidgetRemote->itemWidget(ui->listWidgetRemote->item(1))))
    row->setIconItemList(path);
}

void MainWindow::updateStandardOrJqw() {
  const int type = shown.record.DeviceType;
  if (SingleUps(type)) {
    updateStandardValues();
    refreshDevicePage();
    updateSensorValues();
    uint16_t group;
    {
      std::lock_guard<std::mutex> lock(RecordMutex);
      group = SelectedGroup;
    }
    const bool parallel = group != kSelectNone && topology != 0;
    ui->tabSystemParallel->setVisible(parallel);
    ui->tabSystemParallel->setEnabled(parallel);
    if (parallel) updateParallelPage();
    return;
  }
  if (type != kTypeJqw) return;
  updateJqwColours();
  QAbstractButton *const cabinetTabs[] = {ui->tabJQWBattery, ui->tabJQWOutput, ui->tabJQWInput, ui->tabJQWBypass};
  switch (viewState) {
    case 13:
      for (QAbstractButton *tab : cabinetTabs) tab->setEnabled(pageFlags[20] != 0);
      if (pageFlags[20] != 0) {
        viewState = 14;
        showModuleShelters = true;
      }
      break;
    case 11:
    case 14:
      updateStandardValues();
      if (showModuleShelters) updateJqwShelters();
      refreshDevicePage();
      if (viewState == 11) break;
      ui->labelAlarmDesc1->setText(T(kTextCabinetAlarms));
      ui->frameStandardAlarm->hide();
      ui->frameJQWAlarm->show();
      ui->frameJQWState->show();
      if (pageFlags[9] == 0) selectJqwTabOutput();
      ui->rotatestackedWidget->setCurrentIndex(kJqw);
      stopWait();
      viewState = 11;
      break;
    default:
      updateJqwValues();
      refreshDevicePage();
      if (viewState == 15) {
        restoreStandardAlarmFrames();
        viewState = 2;
      }
      break;
  }
}

void MainWindow::refreshDevicePage() {
  const bool jqw = shown.record.DeviceType == kTypeJqw;
  if (jqw)
    updateJqwState();
  else
    updateStandardState();
  if (shown.commLost == 0) {
    updateAlarmList();
    updateInfoPage();
  }
  if (jqw)
    updateJqwFlux();
  else if (topology != 0)
    updateStandardFluxOnLine();
  else
    updateStandardFluxOffLine();
  if (viewState == 0 || viewState == 1) {
    stopWait();
    ui->rotatestackedWidgetMain->setCurrentIndex(kPageUps);
    viewState = 2;
  }
}

void MainWindow::restoreStandardAlarmFrames() {
  ui->labelAlarmDesc1->setText(T(kTextNoAlarm));
  ui->frameStandardAlarm->show();
  ui->frameJQWAlarm->hide();
  ui->frameJQWState->hide();
  ui->rotatestackedWidget->setCurrentIndex(kOnLine);
}

void MainWindow::showCommLostPage() {
  // The reason in the daemon's own words: what its communication status
  // says, or the status text it wrote for the device (a refused status answer).
  const char *statusText = shown.record.StatusText;
  const int statusLength = static_cast<int>(strnlen(statusText, sizeof shown.record.StatusText));
  const int reason = CommLostText(shown.selectedDevice < kDeviceSlots, localDaemonRuns(), shown.record.CS, statusLength > 0);
  ui->labelCommLost->setText(reason == kCommLostDaemonText ? QString::fromUtf8(statusText, statusLength) : T(reason));
  ui->rotatestackedWidgetMain->setCurrentIndex(kPageCommLost);
  // The page says why in words: nothing dims it, and its return button stays
  // in reach. The wait indicator belongs to a first answer still to come.
  stopWait();
  pageFlags[19] = 1;
  // A cabinet tab clicked in the cabinet view leaves it as the view does.
  leaveSubPage(viewState == 13 ? 11 : viewState);
  viewState = 1;
}

void MainWindow::leaveSubPage(int state) {
  switch (state) {
    case 3: buttonDetailHomeClicked(); break;
    case 4:
    case 12: buttonInfoHomeClicked(); break;
    case 5: buttonSystemHomeClicked(); break;
    case 8: buttonEventlogReturnClicked(); break;
    case 9: buttonDatalogReturnClicked(); break;
    case 10: buttonCommandReturnClicked(); break;
    case 11: restoreStandardAlarmFrames(); break;
    default: break;
  }
}

void MainWindow::cabinetFallBack() {
  if (shown.record.Name[0] == '\0') return;
  uint16_t system;
  {
    std::lock_guard<std::mutex> lock(RecordMutex);
    system = SelectedSystem;
  }
  // Outside the configured systems there is no cabinet to turn to, and the
  // slots of a silent daemon only hold its last values.
  if (system >= kMaxModular || SM_DEV[0] == nullptr || LocalDaemonState() == kDaemonAbsent) {
    showCommLostPage();
    return;
  }
  // The slots follow one another in the segment.
  const int slot = FirstLiveCabinet(INI.Modular[system].BPUIndex, SM_DEV[0], kDeviceSlots);
  if (slot < 0) {
    showCommLostPage();
    return;
  }
  {
    std::lock_guard<std::mutex> lock(RecordMutex);
    CommLost = 0;
    SelectedDevice = static_cast<uint16_t>(slot);
  }
  if (viewState == 0) return;
  using CabinetSlot = void (MainWindow::*)();
  static const CabinetSlot kTabSlots[4] = {&MainWindow::tabJQWCabinetAClicked, &MainWindow::tabJQWCabinetBClicked,
                                           &MainWindow::tabJQWCabinetCClicked, &MainWindow::tabJQWCabinetDClicked};
  const int tab = CabinetTabOfLetter(SM_DEV[slot]->Data.Jqw.JqwCabinetLetter);
  if (tab >= 0) (this->*kTabSlots[tab])();
}

// ---- tab rows ----

void MainWindow::selectDetailTabInput() { SelectTab(*ui, pageFlags, 0); }
void MainWindow::selectDetailTabBypass() { SelectTab(*ui, pageFlags, 1); }
void MainWindow::selectDetailTabBattery() { SelectTab(*ui, pageFlags, 2); }
void MainWindow::selectDetailTabOutput() { SelectTab(*ui, pageFlags, 3); }
void MainWindow::selectInfoTabProperty() { SelectTab(*ui, pageFlags, 4); }
void MainWindow::selectJqwTabOutput() { SelectTab(*ui, pageFlags, 9); }
void MainWindow::selectSystemTabSensor() { SelectTab(*ui, pageFlags, 10); }
void MainWindow::uncheckAllTabs() { UncheckAllTabs(*ui, pageFlags); }

// ---- drill-down of the single-UPS drawings ----

void MainWindow::openTabPage(int flag, int page, int state) {
  if (commLostNow() != 0) return;
  if (pageFlags[flag] == 0) SelectTab(*ui, pageFlags, flag);
  ui->rotatestackedWidget->setCurrentIndex(page);
  viewState = state;
}

void MainWindow::openDetailTab(int flag) { openTabPage(flag, kDetail, 3); }

void MainWindow::buttonStandardInputOnLineClicked() { openDetailTab(0); }
void MainWindow::buttonStandardInputOffLineClicked() { openDetailTab(0); }
void MainWindow::buttonStandardBypassOnLineClicked() { openDetailTab(1); }
void MainWindow::buttonStandardBatteryOnLineClicked() { openDetailTab(2); }
void MainWindow::buttonStandardBatteryOffLineClicked() { openDetailTab(2); }
void MainWindow::buttonStandardOutputOnLineClicked() { openDetailTab(3); }
void MainWindow::buttonStandardOutputOffLineClicked() { openDetailTab(3); }

void MainWindow::buttonStandardSystemOffLineClicked() { openTabPage(10, kSystem, 5); }

// The graph button sits on the graph page and turns to the figures, and back.
void MainWindow::buttonStandardGraphOnLineClicked() { ui->inputStandardValueWidgetOnLine->setCurrentIndex(1); }
void MainWindow::buttonStandardDetailOnLineClicked() { ui->inputStandardValueWidgetOnLine->setCurrentIndex(0); }
void MainWindow::buttonStandardGraphOffLineClicked() { ui->inputStandardValueWidgetOffLine->setCurrentIndex(1); }
void MainWindow::buttonStandardDetailOffLineClicked() { ui->inputStandardValueWidgetOffLine->setCurrentIndex(0); }

void MainWindow::tabDetailInputClicked() {
  if (pageFlags[0] == 0) selectDetailTabInput();
}
void MainWindow::tabDetailBypassClicked() {
  if (pageFlags[1] == 0) selectDetailTabBypass();
}
void MainWindow::tabDetailBatteryClicked() {
  if (pageFlags[2] == 0) selectDetailTabBattery();
}
void MainWindow::tabDetailOutputClicked() {
  if (pageFlags[3] == 0) selectDetailTabOutput();
}

void MainWindow::buttonDetailHomeClicked() {
  ui->rotatestackedWidget->setCurrentIndex(topology == 0 ? kOffLine : kOnLine);
  uncheckAllTabs();
  viewState = 2;
}

// ---- drawers ----

void MainWindow::buttonNavigationDrawClicked() { SlideDrawer(commandDrawerSlideIn, commandDrawerClose, &drawerOpen); }

void MainWindow::buttonNavigationDrawNoSelectClicked() {
  if (ui->frameInsertDirectIP->isVisible() || ui->frameInsertUDPPassword->isVisible()) return;
  SlideDrawer(commandNoSelectDrawerSlideIn, commandNoSelectDrawerClose, &drawerNoSelectOpen);
}

// ---- single UPS ----

void MainWindow::updateStandardImages() {
  const SMDevice &r = shown.record;
  const int type = r.DeviceType;
  topology = StandardTopology(type, r.Data.GiChars[1], r.Data.GiChars[0], topology);
  if (SingleUps(type) || type == kTypeJqw) {
    const IconPictures &p = type == kTypeJqw ? kJqwPictures : kUpsPictures;
    SetIconPictures(ui->buttonStandardSystemOnLine, p.system);
    SetIconPictures(ui->buttonStandardBypassOnLine, p.bypass);
  }
  layoutStandardPages();
  layoutSensorPages();
  ui->listWidgetStandardAlarm->clear();
}

void MainWindow::layoutStandardPages() { LayoutStandardPages(*ui, shown.record, topology); }

DeviceEntry *MainWindow::displayEntry() { return selectedEntry != nullptr ? selectedEntry : &scratchEntry; }

void MainWindow::updateStandardValues() {
  const SMDevice &r = shown.record;
  ui->circleSystemTemp->setValue(r.Data.SystemTemp);
  ui->circleSystemTempOffLine->setValue(r.Data.SystemTemp);
  if (r.DeviceType == kTypeJqw) {
    // A cabinet whose letter no record carries shows no battery temperature.
    const int temperature = CabinetBatteryTemperature(r);
    if (temperature > 0) ui->labelJQWTbat1->setText(QString::number(temperature));
    for (QWidget *w : {static_cast<QWidget *>(ui->labelJQWTbat), static_cast<QWidget *>(ui->labelJQWTbat1),
                       static_cast<QWidget *>(ui->labelJQWTbatL1), static_cast<QWidget *>(ui->lineJQWTbat1),
                       static_cast<QWidget *>(ui->lineJQWTbat2)})
      w->setVisible(temperature > 0);
  }
  FillStandardValues(*displayEntry(), r, topology);
  showDisplayStrings();
}

void MainWindow::showDisplayStrings() { ShowDisplayStrings(*ui, *displayEntry(), shown.record.BatteryPercent); }

void MainWindow::updateStandardState() { ShowStandardStatusLine(*ui, shown.record.StatusWord, topology); }
void MainWindow::updateStandardFluxOnLine() { ShowStandardFlux(*ui, shown.record.StatusWord, 1); }
void MainWindow::updateStandardFluxOffLine() { ShowStandardFlux(*ui, shown.record.StatusWord, 0); }

// ---- information page ----

void MainWindow::updateInfoPage() {
  char host[kRemoteHostSize];
  {
    std::lock_guard<std::mutex> lock(RecordMutex);
    memcpy(host, RemoteHost, sizeof host);
  }
  ShowInfoPage(*ui, shown.record, FieldText(host, sizeof host));
}

void MainWindow::tabInfoPropertyClicked() {
  if (pageFlags[4] == 0) selectInfoTabProperty();
}

void MainWindow::tabInfoNominalClicked() {
  if (pageFlags[5] == 0) SelectTab(*ui, pageFlags, 5);
}

void MainWindow::buttonSystemInfoClicked() { openTabPage(4, kInfo, 4); }

void MainWindow::buttonInfoHomeClicked() {
  if (viewState == 12) {
    ui->rotatestackedWidget->setCurrentIndex(kJqw);
    viewState = 11;
  } else {
    ui->rotatestackedWidget->setCurrentIndex(kSystem);
    viewState = 5;
  }
  uncheckAllTabs();
}
