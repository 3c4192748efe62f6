// The configurator's window on a program directory of its own, for the
// offscreen scenarios (one per process: the program's globals load once), and
// the PNGs of what a person sees (TALQUIST_PNG_DIR=<dir>).
#pragma once

#include "ini/ini_image.h"
#include "ini/ini_reader.h"
#include "lang.h"
#include "mainwindow.h"
#include "talquist_core.h"
#include "testing/test_support.h"
#include "ui_mainwindow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

inline void SavePng(QWidget *widget, const char *name) {
  const QString folder = qEnvironmentVariable("TALQUIST_PNG_DIR");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  EXPECT_TRUE(widget->grab().save(folder + "/" + name));
}

class WindowProgram {
 public:
  explicit WindowProgram(bool withConfig = true) {
    if (withConfig) dir.CopySample();
    dir.CopyLanguage();
  }
  ~WindowProgram() {
    mainWindow = nullptr;
    window.reset();
    TalquistFinish();
  }
  WindowProgram(const WindowProgram &) = delete;
  WindowProgram &operator=(const WindowProgram &) = delete;

  // Loads the program directory; prepare changes the working copy before the
  // window is made and shown.
  void Start(void (*prepare)() = nullptr) {
    char name[] = "Talquist";
    char *argv[] = {name, nullptr};
    TalquistStartup(1, argv);
    if (prepare) prepare();
    window = std::make_unique<MainWindow>();
    mainWindow = window.get();
    ui = window->ui;
    ui->rotatestackedWidget->animationEnabled = false;  // page changes at once
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void Click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
  void Type(QLineEdit *edit, const QString &text) {
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  // A choice of the user: the combo's activated signal runs its slot.
  void Pick(QComboBox *combo, int row) {
    combo->setCurrentIndex(row);
    emit combo->activated(row);
  }
  // The message panel's text while it is shown, else empty.
  QString Panel() const { return ui->widgetMessageError->isVisible() ? ui->labelMessageError->text() : QString(); }
  // Save, confirm, and read the written files back with the real reader.
  void SaveAndReload() {
    Click(ui->buttonMainSave);
    Click(ui->buttonConfirm);
    ASSERT_EQ(Panel().toStdString(), LangText(15));
    std::memset(&INI, 0, sizeof INI);
    ASSERT_EQ(LoadIniFiles(), 0);
  }

  TempProgramDir dir;
  std::unique_ptr<MainWindow> window;
  Ui_MainWindow *ui = nullptr;
};
