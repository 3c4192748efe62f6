// The configurator's form against its tables (the widget tree, layouts,
// pages, stacking order, connections, pictures and fonts), the census of its
// named objects, and the behaviour the form gives by itself: exclusive tabs,
// value ranges, covers and raise order, the message panel's fixed buttons.
// Built once offscreen on a host whose slots record their calls.

#include "form_test_suite.h"
#include "form_texts.h"
#include "initial_view.h"
#include "talquist_core.h"
#include "mainwindow.h"
#include "talquist_form_recording_host.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QMap>
#include <QProcess>
#include <QSpacerItem>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Form = formkit::RecordedForm<Ui_MainWindow, FormRecordingHost>;
Form *g_form = nullptr;

FORMKIT_CONFORMANCE_TESTS(TalquistForm, g_form, MainWindow)

// Counted on the built window, independently of the tables: every named
// object of the form by class, its layouts and spacers, and its connections.
TEST(TalquistForm, CensusOfNamedObjects) {
  QMap<QString, int> counts;
  QList<QLayout *> layouts;
  for (QObject *o : g_form->host.findChildren<QObject *>()) {
    if (o->objectName().isEmpty() || o->objectName().startsWith("qt_") || o->objectName().startsWith('_')) continue;
    ++counts[o->metaObject()->className()];
    if (auto *layout = qobject_cast<QLayout *>(o)) layouts << layout;
  }
  const QMap<QString, int> expected = {
      {"QLabel", 162},        {"TranspButton", 83},      {"QLineEdit", 78},        {"QFrame", 50},
      {"SimpleSlideSwitch", 41}, {"QComboBox", 36},      {"QGroupBox", 34},        {"QWidget", 30},
      {"QVBoxLayout", 22},    {"MetroTabicon", 15},      {"AeroGroupbox", 14},     {"QListWidget", 10},
      {"QRadioButton", 9},    {"QSpinBox", 8},           {"QHBoxLayout", 5},       {"QStackedWidget", 4},
      {"QTreeWidget", 4},     {"QButtonGroup", 3},       {"RotateStackedWidget", 1}, {"QToolBox", 1},
      {"QPlainTextEdit", 1},
  };
  EXPECT_EQ(counts, expected);
  int total = 0;
  for (int n : counts) total += n;
  EXPECT_EQ(total, 611);

  int spacers = 0;
  for (QLayout *layout : layouts) {
    for (int i = 0; i < layout->count(); ++i) spacers += layout->itemAt(i)->spacerItem() ? 1 : 0;
  }
  EXPECT_EQ(spacers, 23);  // every spacer the page descriptions name
  EXPECT_EQ(g_form->tables.connections.size(), 184);
}

// The core names the widgets it fills by object name: every one must be in
// the form, of a class that takes what the core gives it.
TEST(TalquistForm, CoreNamesWidgetsOfTheForm) {
  QStringList faults;
  auto need = [&](const char *name, std::initializer_list<const char *> classes, const char *what) {
    QObject *o = g_form->host.findChild<QObject *>(name);
    bool ok = false;
    for (const char *cls : classes) ok = ok || (o && o->inherits(cls));
    if (!ok) faults << QStringLiteral("%1 (%2): %3").arg(name, what, o ? o->metaObject()->className() : "missing");
  };
  for (int i = 0; i < kCaptionTextCount; ++i)
    need(kCaptionTexts[i].widget, {"QLabel", "QGroupBox", "QAbstractButton"}, "caption");
  for (int i = 0; i < kToolTipTextCount; ++i) need(kToolTipTexts[i].widget, {"QWidget"}, "tool tip");
  for (const std::string &combo : FixedComboNames()) need(combo.c_str(), {"QComboBox"}, "fixed combo");
  for (int i = 0; i < kCalloutFrameCount; ++i) need(kCalloutFrames[i], {"QFrame"}, "callout");
  for (const SwitchSetting &s : InitialSwitchSettings(INI1)) need(s.widget, {"SimpleSlideSwitch"}, "switch");
  EXPECT_TRUE(faults.isEmpty()) << formkit::Report(faults);
}

// What reaches a slot when the program, not the user, changes a widget: a
// switch set by the program runs its slot, filling a combo box runs nothing
// except for the SMS port list, typing runs no line-edit slot until editing
// ends, and a checked radio button pressed again runs its slot again.
TEST(TalquistForm, WhatTheProgramsOwnChangesRun) {
  Ui_MainWindow &ui = g_form->ui;
  QStringList &calls = g_form->host.calls;
  calls.clear();
  ui.switchSMSEnabled->setChecked(true);
  ui.switchSMSEnabled->setChecked(false);
  EXPECT_EQ(calls, QStringList({"switchSMSEnabledToggle(bool)", "switchSMSEnabledToggle(bool)"}));
  calls.clear();
  ui.comboBoxSensorType->addItems({"temperature", "humidity"});
  ui.comboBoxSensorType->setCurrentIndex(1);
  ui.comboBoxSensorType->clear();
  EXPECT_TRUE(calls.isEmpty()) << calls.join(", ").toStdString();
  ui.comboBoxSMSSerialPort->addItems({"COM1", "COM2"});
  ui.comboBoxSMSSerialPort->clear();
  EXPECT_EQ(calls, QStringList({"comboboxSMSSerialPortChanged(int)", "comboboxSMSSerialPortChanged(int)"}));
  calls.clear();
  ui.lineEditDelayEmail->setText("30");
  ui.lineEditDelayEmail->insert("0");
  EXPECT_TRUE(calls.isEmpty());
  emit ui.lineEditDelayEmail->editingFinished();
  EXPECT_EQ(calls, QStringList({"editDelayEmailChanged()"}));
  calls.clear();
  ui.radioButtonWeekly->click();
  ui.radioButtonWeekly->click();
  EXPECT_TRUE(ui.radioButtonWeekly->isChecked());
  EXPECT_EQ(calls, QStringList({"radiobuttonWeeklyClicked()", "radiobuttonWeeklyClicked()"}));
  ui.lineEditDelayEmail->clear();
}

// A fresh form: the other tests click and switch the shared one.
TEST(TalquistForm, StateAfterSetupUi) {
  FormRecordingHost host;
  Ui_MainWindow ui;
  ui.setupUi(&host);
  EXPECT_EQ(ui.rotatestackedWidget->currentIndex(), 12);
  EXPECT_EQ(ui.stackedWidgetConfigHigher->currentWidget(), ui.pageCheckParallelGroup);
  EXPECT_EQ(ui.stackedWidgetConfigLower->currentWidget(), ui.pageListUps);
  EXPECT_EQ(ui.stackedWidgetEmailLower->currentWidget(), ui.pageListEmail);
  EXPECT_EQ(ui.stackedWidgetEmailHigher->currentWidget(), ui.pageEmailConfig);
  EXPECT_TRUE(ui.tabConfigUps->isChecked());
  EXPECT_TRUE(ui.tabMailMail->isChecked());
  EXPECT_FALSE(ui.tabMailSMS->isChecked());
  for (QRadioButton *r : host.findChildren<QRadioButton *>()) EXPECT_FALSE(r->isChecked()) << qPrintable(r->objectName());
  for (QTreeWidget *t : host.findChildren<QTreeWidget *>()) EXPECT_EQ(t->columnCount(), 0);
  for (auto *s : host.findChildren<SimpleSlideSwitch *>()) EXPECT_FALSE(s->isChecked()) << qPrintable(s->objectName());
  // The window keeps a name given before the form was built.
  FormRecordingHost named;
  named.setObjectName("configurator");
  Ui_MainWindow other;
  other.setupUi(&named);
  EXPECT_EQ(named.objectName(), "configurator");
}

// Tab icons with one parent form one exclusive set; other pages' tabs keep
// their state. Each case checks one tab and names the tabs that must end
// unchecked and checked.
TEST(TalquistForm, TabIconsAreExclusivePerParent) {
  Ui_MainWindow &ui = g_form->ui;
  struct Case {
    MetroTabicon *click;
    MetroTabicon *unchecked;
    MetroTabicon *untouched;
  } cases[] = {
      {ui.tabConfigJqw, ui.tabConfigUps, ui.tabConfigDeviceUps},
      {ui.tabMailSMS, ui.tabMailMail, ui.tabConfigDeviceParallelJobs},
      {ui.tabConfigDeviceSts, ui.tabConfigDeviceUps, ui.tabConfigJqw},
  };
  for (const Case &c : cases) {
    const bool before = c.untouched->isChecked();
    c.unchecked->setChecked(true);
    c.click->click();
    EXPECT_TRUE(c.click->isChecked()) << qPrintable(c.click->objectName());
    EXPECT_FALSE(c.unchecked->isChecked()) << qPrintable(c.unchecked->objectName());
    EXPECT_EQ(c.untouched->isChecked(), before) << qPrintable(c.untouched->objectName());
  }
}

TEST(TalquistForm, SpinBoxesClampToTheirRanges) {
  Ui_MainWindow &ui = g_form->ui;
  const struct {
    QSpinBox *box;
    int low, high;
  } cases[] = {{ui.spinBoxEvent1ParallelGroup, 1, 8}, {ui.spinBoxEvent6ParallelGroup, 1, 8},
               {ui.spinBoxSensorIndex, 1, 6},        {ui.spinBoxMonthly, 1, 31}};
  for (const auto &c : cases) {
    c.box->setValue(c.low - 1);
    EXPECT_EQ(c.box->value(), c.low) << qPrintable(c.box->objectName());
    c.box->setValue(c.high + 5);
    EXPECT_EQ(c.box->value(), c.high) << qPrintable(c.box->objectName());
  }
}

// What lies on top where widgets overlap: the tab covers over their tabs,
// Poland's flag over the selection frame and the frame over the other flags,
// and the page stack over the overlays until the window raises them.
TEST(TalquistForm, OverlapsFollowTheRaiseOrder) {
  Ui_MainWindow &ui = g_form->ui;
  g_form->host.show();
  ui.rotatestackedWidget->setCurrentWidget(ui.pageConfig);
  QApplication::processEvents();
  auto top = [](QWidget *page, QWidget *w) {
    return page->childAt(w->mapTo(page, QPoint(w->width() / 2, w->height() / 2)));
  };
  EXPECT_EQ(top(ui.pageConfig, ui.tabConfigParallelGroup), ui.transpButtonParallelGroupDisabled);
  EXPECT_EQ(top(ui.pageConfig, ui.tabConfigJqwSystem), ui.transpButtonJQWSystemDisabled);
  ui.transpButtonParallelGroupDisabled->hide();
  EXPECT_EQ(top(ui.pageConfig, ui.tabConfigParallelGroup), ui.tabConfigParallelGroup);
  ui.transpButtonParallelGroupDisabled->show();

  ui.rotatestackedWidget->setCurrentWidget(ui.pageLanguage);
  QApplication::processEvents();
  ui.transpButtonHighlightLanguage->move(ui.buttonPoland->pos() - QPoint(5, 5));
  EXPECT_EQ(top(ui.pageLanguage, ui.buttonPoland), ui.buttonPoland);
  ui.transpButtonHighlightLanguage->move(ui.buttonChina->pos() - QPoint(5, 5));
  EXPECT_EQ(top(ui.pageLanguage, ui.buttonChina), ui.transpButtonHighlightLanguage);
  ui.transpButtonHighlightLanguage->move(85, 135);

  const QObjectList &frame = ui.centralWidget->children();
  EXPECT_LT(frame.indexOf(ui.widgetBackgroundDisable), frame.indexOf(ui.widgetMessageError));
  EXPECT_LT(frame.indexOf(ui.widgetMessageError), frame.indexOf(ui.rotatestackedWidget));
  ui.rotatestackedWidget->setCurrentIndex(12);
  g_form->host.hide();
}

TEST(TalquistForm, MessagePanelKeepsItsButtonsAndTheWindow) {
  Ui_MainWindow &ui = g_form->ui;
  g_form->host.show();
  ui.widgetMessageError->raise();
  ui.labelMessageError->setText(QString("A long message that does not fit on one line. ").repeated(12));
  ui.buttonConfirm->setText("a caption much longer than the button is wide");
  QApplication::processEvents();
  for (QWidget *b : {ui.buttonAbort, ui.buttonClose, ui.buttonConfirm}) EXPECT_EQ(b->size(), QSize(166, 50));
  EXPECT_GT(ui.labelMessageError->height(), ui.labelMessageError->fontMetrics().height() * 2);
  EXPECT_EQ(ui.widgetMessageError->size(), QSize(800, 600));
  EXPECT_LE(ui.frame_3->geometry().bottom(), 600);
  ui.widgetMessageError->lower();
  g_form->host.hide();
}

TEST(TalquistForm, EditsThatHideOrProtectTheirText) {
  Ui_MainWindow &ui = g_form->ui;
  for (QLineEdit *e : {ui.lineEditSMTPPassword, ui.lineEditNewPasswordCalloutDevice,
                       ui.lineEditRetypePasswordCalloutDevice, ui.lineEditNewPasswordCalloutNetwork,
                       ui.lineEditRetypePasswordCalloutNetwork}) {
    EXPECT_EQ(e->echoMode(), QLineEdit::Password) << qPrintable(e->objectName());
    e->setText("secret");
    EXPECT_NE(e->displayText(), "secret");
    e->clear();
  }
  int passwordEdits = 0;
  for (QLineEdit *e : g_form->host.findChildren<QLineEdit *>()) passwordEdits += e->echoMode() == QLineEdit::Password;
  EXPECT_EQ(passwordEdits, 5);
  EXPECT_TRUE(ui.plainTextEditLicence->isReadOnly());
  EXPECT_FALSE(ui.plainTextEditLicence->toPlainText().isEmpty());
  // The recipient lists keep their places when their frame changes size.
  const QRect before = ui.listListEmail->geometry();
  ui.frameListEmail->resize(400, 150);
  EXPECT_EQ(ui.listListEmail->geometry(), before);
  ui.frameListEmail->resize(641, 300);
}

TEST(TalquistForm, MenuCaptionsFollowThePointer) {
  Ui_MainWindow &ui = g_form->ui;
  ui.labelMainJobs->hide();
  emit ui.buttonMainJobs->mouseEnter();
  EXPECT_FALSE(ui.labelMainJobs->isHidden());
  emit ui.buttonMainJobs->mouseLeave();
  EXPECT_TRUE(ui.labelMainJobs->isHidden());
}

// The window's own start: the main page, captions hidden, overlays raised
// over everything and hidden, one tree column, the branding's banner.
TEST(TalquistForm, MainWindowStartState) {
  MainWindow window;
  Ui_MainWindow &ui = *window.ui;
  EXPECT_EQ(ui.rotatestackedWidget->currentIndex(), 0);
  EXPECT_TRUE(ui.rotatestackedWidget->animationEnabled);
  EXPECT_TRUE(ui.labelMainConfig->isHidden());
  EXPECT_TRUE(ui.widgetMessageError->isHidden());
  EXPECT_TRUE(ui.widgetBackgroundDisable->isHidden());
  EXPECT_EQ(ui.centralWidget->children().last(), ui.widgetMessageError);
  EXPECT_EQ(ui.treeParallelJobsConfiguration->columnCount(), 1);
  EXPECT_TRUE(ui.frameCalloutFileParallelGroup->isHidden());
  EXPECT_EQ(ui.statusBar->backgroundGroup.toImage().convertToFormat(QImage::Format_ARGB32),
            QImage(":/images/talquist/banner_Didavi.png").convertToFormat(QImage::Format_ARGB32));
  EXPECT_EQ(window.pendingAction, 19);
}

// The preview tool writes the window as shown: a page of the stack, an inner
// page, an overlay (tests/preview_pages.sh writes all of them).
TEST(TalquistForm, PreviewWritesPagesAndOverlays) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QList<QStringList> runs = {{"--page", "pageConfigDevice"},
                                   {"--page", "pageSMSConfig"},
                                   {"--show", "frameCalloutNetwork"}};
  QList<QImage> images;
  for (const QStringList &args : runs) {
    const QString out = dir.filePath(args.last() + ".png");
    QProcess tool;
    tool.start(TALQUIST_PREVIEW_FILE, QStringList{out} + args);
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    images << QImage(out);
    EXPECT_EQ(images.last().size(), QSize(800, 600)) << qPrintable(args.last());
  }
  EXPECT_NE(images[0], images[1]);
  EXPECT_NE(images[1], images[2]);
  QProcess bad;
  bad.start(TALQUIST_PREVIEW_FILE, {dir.filePath("x.png"), "--show", "noSuchWidget"});
  ASSERT_TRUE(bad.waitForFinished(30000));
  EXPECT_NE(bad.exitCode(), 0);
}

}  // namespace

int main(int argc, char **argv) { return formkit::RunFormTests(argc, argv, TALQUIST_FORM_TABLES, &g_form); }
