// The modular system's pages in the window: status lines, cabinet pictures
// and network squares, module shelters, the system drawing's values and
// flow, the cabinet view's tabs and the way in and out of it.
#include <QAbstractButton>

#include "device_entry.h"
#include "family_pages.h"
#include "ini/ini_image.h"
#include "mainwindow.h"
#include "page_machine.h"
#include "rotatestackedwidget.h"
#include "shm/shm.h"
#include "standard_page.h"
#include "ui_mainwindow.h"
#include "value_text.h"

namespace {
enum DevicePage { kSystemPage = 5, kInfoPage = 6 };
}  // namespace

void MainWindow::followRemoteCabinet() {
  // A remote system shows the record of the cabinet its device reports; no
  // record with that letter leaves the cabinet shown before.
  if (selectedEntry != nullptr && selectedEntry->kind == RemoteJqwSystem) {
    const int r = CabinetRecordIndex(shown.record.Data.JqwCabinet, shown.record.Data.Jqw.JqwCabinetLetter);
    if (r >= 0) cabinetRecordIndex = r;
  }
  if (cabinetRecordIndex < 0 || cabinetRecordIndex > 3) cabinetRecordIndex = 0;
}

void MainWindow::updateJqwState() {
  followRemoteCabinet();
  ShowJqwState(*ui, shown.record, cabinetRecordIndex);
}

void MainWindow::updateJqwValues() {
  ShowJqwValues(*ui, shown.record, *displayEntry());
  showDisplayStrings();
}

void MainWindow::updateJqwColours() {
  if (selectedEntry != nullptr && selectedEntry->kind == LocalJqwSystem) {
    uint16_t system;
    {
      std::lock_guard<std::mutex> lock(RecordMutex);
      system = SelectedSystem;
    }
    if (system >= kMaxModular) return;
    ShowJqwNetworkFrames(*ui, shown.record, INI.Modular[system].BPUIndex, SM_DEV[0],
                         SM_DEV[0] != nullptr ? kDeviceSlots : 0);
    return;
  }
  ShowJqwNetworkFrames(*ui, shown.record, nullptr, nullptr, 0);
}

void MainWindow::updateJqwShelters() { ShowJqwShelters(*ui, shown.record, pageFlags[20] != 0); }

void MainWindow::updateJqwFlux() { ShowJqwFlux(*ui, shown.record); }

void MainWindow::tabJQWInputClicked() {
  if (pageFlags[6] == 0) SelectTab(*ui, pageFlags, 6);
}
void MainWindow::tabJQWBypassClicked() {
  if (pageFlags[7] == 0) SelectTab(*ui, pageFlags, 7);
}
void MainWindow::tabJQWBatteryClicked() {
  if (pageFlags[8] == 0) SelectTab(*ui, pageFlags, 8);
}
void MainWindow::tabJQWOutputClicked() {
  if (pageFlags[9] == 0) selectJqwTabOutput();
}

// The next refresh returns to the system drawing.
void MainWindow::buttonJQWHomeClicked() {
  uncheckAllTabs();
  viewState = 15;
}

void MainWindow::buttonJQWInfoClicked() { openTabPage(4, kInfoPage, 12); }

void MainWindow::buttonStandardSystemOnLineClicked() {
  if (shown.record.DeviceType != 24) {
    openTabPage(10, kSystemPage, 5);
    return;
  }
  if (commLostNow() != 0) return;
  // The cabinet view: tabs of the cabinets present, then the device's own
  // cabinet; the refresh lays the view out once its data arrive.
  ShowCabinetTabs(*ui, shown.record);
  using CabinetSlot = void (MainWindow::*)();
  static const CabinetSlot kTabSlots[4] = {&MainWindow::tabJQWCabinetAClicked, &MainWindow::tabJQWCabinetBClicked,
                                           &MainWindow::tabJQWCabinetCClicked, &MainWindow::tabJQWCabinetDClicked};
  const int tab = CabinetTabOfLetter(shown.record.Data.Jqw.JqwCabinetLetter);
  if (tab >= 0) (this->*kTabSlots[tab])();
  startWait();
}
