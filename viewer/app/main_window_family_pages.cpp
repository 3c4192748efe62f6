// The refresh's calls into the pages of the other device families, the alarm
// list and the sensor and parallel pages. Each family's own code replaces its
// empty body here.
#include "mainwindow.h"

void MainWindow::layoutStsPage() {}
void MainWindow::updateStsPage() {}
void MainWindow::updateStsState() {}
void MainWindow::updateKzdPage() {}
void MainWindow::updateKzdStateLabels() {}
void MainWindow::layoutSensorPages() {}
void MainWindow::updateSensorValues() {}
void MainWindow::updateParallelPage() {}
void MainWindow::updateAlarmList() {}
void MainWindow::updateJqwColours() {}
void MainWindow::updateJqwShelters() {}
void MainWindow::updateJqwValues() {}
void MainWindow::updateJqwState() {}
void MainWindow::updateJqwFlux() {}
