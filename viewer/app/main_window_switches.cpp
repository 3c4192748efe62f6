// The transfer switch's and the multi-module device's pages in the window:
// their refresh, the measurement boxes and the way to the system page.
#include "family_pages.h"
#include "mainwindow.h"
#include "rotatestackedwidget.h"
#include "ui_mainwindow.h"

namespace {
enum DevicePage { kStsPage = 3, kKzdPage = 4, kSystemPage = 5 };

// The box between bars (page 0) and figures (page 1); a box still turning
// counts as showing the page it turns to.
void TogglePage(RotateStackedWidget *box) {
  const int shown = box->isAnimating() ? box->targetIndex() : box->currentIndex();
  box->setCurrentIndex(shown == 0 ? 1 : 0);
}
}  // namespace

void MainWindow::showFamilyPage(int page, int state) {
  if (viewState != 0 && viewState != 1) return;
  stopWait();
  ui->rotatestackedWidgetMain->setCurrentIndex(0);
  ui->rotatestackedWidget->setCurrentIndex(page);
  viewState = state;
}

void MainWindow::layoutStsPage() {
  MakeStateIndicators(*ui);
  LayoutStsPage(*ui, shown.record);
}

void MainWindow::updateStsPage() {
  ShowStsPage(*ui, shown.record);
  showFamilyPage(kStsPage, 6);
}

void MainWindow::updateStsState() { ShowStsState(*ui, shown.record); }

void MainWindow::buttonSTSSource1Clicked() { TogglePage(ui->inputSTSSource1Widget); }
void MainWindow::buttonSTSSource2Clicked() { TogglePage(ui->inputSTSSource2Widget); }
void MainWindow::buttonSTSFennicClicked() { openTabPage(10, kSystemPage, 5); }

void MainWindow::updateKzdPage() {
  ShowKzdPage(*ui, shown.record);
  showFamilyPage(kKzdPage, 7);
}

void MainWindow::updateKzdStateLabels() { ShowKzdState(*ui, shown.record); }

void MainWindow::buttonKZDInputClicked() { TogglePage(ui->inputKZDWidget); }
void MainWindow::buttonKZDSystemClicked() { openTabPage(10, kSystemPage, 5); }
