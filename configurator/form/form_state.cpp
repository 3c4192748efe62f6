/*
 * Brings the widgets that setupUi created into their starting state, so it can run only after
 * setupUi. It changes widgets alone; the branding flag decides nothing but the banner picture.
 */
#include "form_state.h"

#include "ui_mainwindow.h"

#include <QPixmap>

void ApplyFormStartState(Ui_MainWindow &ui, bool neutralBranding) {
  ui.rotatestackedWidget->setCurrentIndex(0);
  ui.rotatestackedWidget->animationEnabled = true;
  for (QLabel *caption : {ui.labelMainLanguage, ui.labelMainConfig, ui.labelMainJobs, ui.labelMainScheduler,
                          ui.labelMainMail, ui.labelMainNetwork, ui.labelMainInfo}) {
    caption->hide();
  }
  // Raised so that, when shown, they lie above the pages and the banner.
  ui.widgetBackgroundDisable->raise();
  // Raised second, so the message panel lies above the disabling layer as well.
  ui.widgetMessageError->raise();
  ui.widgetBackgroundDisable->hide();
  ui.widgetMessageError->hide();
  for (QTreeWidget *tree : {ui.treeJqwSystemConfiguration, ui.treeParallelGroupConfiguration,
                            ui.treeJobsParallelGroup, ui.treeParallelJobsConfiguration}) {
    tree->setColumnCount(1);
  }
  ui.frameCalloutFileParallelGroup->hide();
  ui.statusBar->backgroundGroup = QPixmap(neutralBranding ? QStringLiteral(":/images/talquist/banner_Didavi.png")
                                                          : QStringLiteral(":/images/talquist/banner_Tarvin.png"));
  // Setting the pixmap member is a plain assignment, so the repaint is requested after it.
  ui.statusBar->AeroStyle::repaintSchedule(&ui.statusBar->Image);
}
