// The wizard's window for the window tests: started on the current program
// directory, page changes at once, shown.
#pragma once
#include "mainwindow.h"
#include "rotatestackedwidget.h"
#include "transpbutton.h"
#include "ui_mainwindow.h"
#include "wizard_core.h"

#include <QLabel>
#include <QString>
#include <QWidget>

// The wizard's start-up on the program directory already set.
inline uint8_t Start() {
  char arg0[] = "Quorvell";
  char* argv[] = {arg0, nullptr};
  return WizardStartupIn(1, argv, true);
}

struct Window {
  MainWindow w;
  Ui_MainWindow& ui = *w.form();
  Window() {
    ui.rotatestackedWidget->animationEnabled = false;  // page changes at once
    w.show();
  }
  QString Message() const { return ui.widgetMessageError->isVisible() ? ui.labelMessageError->text() : QString(); }
  bool PanelButtons(bool abort, bool confirm, bool close) const {
    return ui.buttonAbort->isVisible() == abort && ui.buttonConfirm->isVisible() == confirm &&
           ui.buttonClose->isVisible() == close;
  }
  int Page() const { return ui.rotatestackedWidget->currentIndex(); }
};
