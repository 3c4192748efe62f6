/*
 * Puts a form that setupUi has just built into its starting state, and holds two helpers for
 * buttons. ApplyFormStartState ends by handing the central widget to MakeDisplayOnly, which finds
 * its switches by object name; UncheckTab works on a single button and shares nothing with them.
 */
#include "form_state.h"

#include "ui_mainwindow.h"
#include "value_labels.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QString>

void ApplyFormStartState(Ui_MainWindow &ui, bool neutralBranding) {
  for (QWidget *overlay : {static_cast<QWidget *>(ui.widgetMessageError), static_cast<QWidget *>(ui.widgetIndicatorWait),
                           static_cast<QWidget *>(ui.widgetInsertIpAddress),
                           static_cast<QWidget *>(ui.widgetInsertUDPPassword)}) {
    // Raising fixes the stacking order in advance, so an overlay shown later already lies above
    // its siblings.
    overlay->raise();
    overlay->hide();
  }
  PrepareValueLabels(ui.centralWidget);
  // The modular system's state box and the countdown panels show only when
  // the selected device needs them.
  ui.frameJQWState->hide();
  ui.frameCountdownOnLine->hide();
  ui.frameCountdownOffLine->hide();
  // Commands that no device offers yet.
  ui.slideSwitchOnBypass->hide();
  ui.slideSwitchCancelCommand->hide();
  ui.slideSwitchOnInverter->hide();
  // The main stack changes pages at once; it starts on the selection page.
  ui.rotatestackedWidgetMain->animationEnabled = false;
  ui.rotatestackedWidgetMain->setCurrentIndex(1);
  ui.statusBar->setBackgroundGroup(
      QPixmap(neutralBranding ? ":/images/merilon/banner_Didavi.png" : ":/images/merilon/banner_Tarvin.png"));
  ui.labelBackground->setPixmap(
      QPixmap(neutralBranding ? ":/images/Raruvod View_Didavi.jpg" : ":/images/Raruvod View_Tarvin.jpg"));
  MakeDisplayOnly(ui.centralWidget);
}

void MakeDisplayOnly(QWidget *root) {
  QStringList names = {"buttonSTSSwitchBypassSource1", "buttonSTSSwitchBypassSource2", "buttonSTSSwitchSource1",
                       "buttonSTSSwitchSource2", "buttonSTSSwitchOutput"};
  // Adds twelve names, switchSensor1Input to switchSensor6Output, to the five above.
  for (int block = 1; block <= 6; ++block)
    names << QStringLiteral("switchSensor%1Input").arg(block) << QStringLiteral("switchSensor%1Output").arg(block);
  for (const QString &name : names) {
    QAbstractButton *button = root->findChild<QAbstractButton *>(name);
    if (!button) continue;
    // The attribute stops mouse events only; without NoFocus the button could still get the focus
    // and be toggled with the space bar. Changing it from code still works.
    button->setAttribute(Qt::WA_TransparentForMouseEvents);
    button->setFocusPolicy(Qt::NoFocus);
  }
}

void UncheckTab(QAbstractButton *tab) {
  // Restoring the saved value, rather than true, leaves a button that was not auto-exclusive as it
  // was.
  const bool exclusive = tab->autoExclusive();
  tab->setAutoExclusive(false);
  tab->setChecked(false);
  tab->setAutoExclusive(exclusive);
}
