// The viewer's form on a recording host for the page tests: turns stacks to a
// page, grabs it, and keeps PNGs in VIEWER_PNG_DIR when that is set.
#pragma once

#include "form_state.h"
#include "ui_mainwindow.h"
#include "viewer_form_recording_host.h"

#include <QApplication>
#include <QStackedWidget>

struct Page {
  FormRecordingHost host;
  Ui_MainWindow ui;
  Page() {
    ui.setupUi(&host);
    ApplyFormStartState(ui, true);
    host.show();
  }
  QImage Draw(QWidget *page) {
    for (QWidget *w = page; w && w->parentWidget(); w = w->parentWidget())
      if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget())) stack->setCurrentWidget(w);
    QApplication::processEvents();
    return host.grab().toImage();
  }
  void Save(QWidget *page, const char *name) {
    const QImage img = Draw(page);
    if (qEnvironmentVariableIsSet("VIEWER_PNG_DIR")) img.save(qEnvironmentVariable("VIEWER_PNG_DIR") + "/" + name);
  }
};
