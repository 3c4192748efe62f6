// The alarm lists of the device page and their notification buttons.
#include <QListWidget>

#include "alarm_list.h"
#include "mainwindow.h"
#include "ui_mainwindow.h"

void MainWindow::updateAlarmList() {
  if (shown.record.DeviceType == 24) followRemoteCabinet();
  UpdateAlarmLists(*ui, shown.record, topology, pageFlags[20] != 0, cabinetRecordIndex);
}

void MainWindow::buttonStandardAlarmClicked() {
  ui->listWidgetStandardAlarm->setVisible(!ui->listWidgetStandardAlarm->isVisible());
}

void MainWindow::buttonJQWAlarmClicked() { ui->listWidgetJQWAlarm->setVisible(!ui->listWidgetJQWAlarm->isVisible()); }
