// The system page in the window: the sensors of the device on screen, its
// parallel group, the page's tabs and the way back to the device page.
#include "ini/ini_image.h"
#include "mainwindow.h"
#include "rotatestackedwidget.h"
#include "shm/shm.h"
#include "standard_page.h"
#include "system_page.h"
#include "family_pages.h"
#include "ui_mainwindow.h"

void MainWindow::layoutSensorPages() {
  MakeStateIndicators(*ui);
  LayoutSensorPages(*ui, shown.record, INI.Sensors, kMaxSensors, shown.selectedDevice);
}

void MainWindow::updateSensorValues() { ShowSensorValues(*ui, shown.record); }

void MainWindow::updateParallelPage() {
  uint16_t group;
  {
    std::lock_guard<std::mutex> lock(RecordMutex);
    group = SelectedGroup;
  }
  if (group >= kMaxGroups) return;
  // The slots follow one another in the segment.
  ShowParallelPage(*ui, INI.Groups[group], INI.Ups, SM_DEV[0], SM_DEV[0] != nullptr ? kDeviceSlots : 0, topology);
}

void MainWindow::tabSystemSensorClicked() {
  if (pageFlags[10] == 0) selectSystemTabSensor();
}
void MainWindow::tabSystemSensorPlusClicked() {
  if (pageFlags[11] == 0) SelectTab(*ui, pageFlags, 11);
}
void MainWindow::tabSystemParallelClicked() {
  if (pageFlags[12] == 0) SelectTab(*ui, pageFlags, 12);
}

void MainWindow::buttonSystemHomeClicked() {
  const int type = shown.record.DeviceType;
  ui->rotatestackedWidget->setCurrentIndex(type == 30 ? 3 : type == 31 ? 4 : topology != 0 ? 0 : 1);
  uncheckAllTabs();
  viewState = 2;
}
