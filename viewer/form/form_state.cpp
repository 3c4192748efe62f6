#include "form_state.h"

#include "ui_mainwindow.h"

#include <QPixmap>

void ApplyFormStartState(Ui_MainWindow &ui, bool neutralBranding) {
  for (QWidget *overlay : {static_cast<QWidget *>(ui.widgetMessageError), static_cast<QWidget *>(ui.widgetIndicatorWait),
                           static_cast<QWidget *>(ui.widgetInsertIpAddress),
                           static_cast<QWidget *>(ui.widgetInsertUDPPassword)}) {
    overlay->raise();
    overlay->hide();
  }
  // The main stack changes pages at once; it starts on the selection page.
  ui.rotatestackedWidgetMain->animationEnabled = false;
  ui.rotatestackedWidgetMain->setCurrentIndex(1);
  ui.statusBar->setBackgroundGroup(
      QPixmap(neutralBranding ? ":/images/merilon/banner_Didavi.png" : ":/images/merilon/banner_Tarvin.png"));
  ui.labelBackground->setPixmap(
      QPixmap(neutralBranding ? ":/images/Raruvod View_Didavi.jpg" : ":/images/Raruvod View_Tarvin.jpg"));
}
