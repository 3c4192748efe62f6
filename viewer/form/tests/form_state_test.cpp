// The main window's start and the form helpers: a failed start-up leaves a
// message panel whose one button closes the window; display-only switches
// ignore clicks; a checked tab of an exclusive set can be unchecked; the
// preview tool runs from any folder (it finds the library by its run path).

#include "form_fonts.h"
#include "form_state.h"
#include "mainwindow.h"
#include "metrotabicon.h"
#include "simpleslideswitch.h"
#include "transpbutton.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <gtest/gtest.h>

namespace {

TEST(MainWindowStart, FailedStartShowsOnePanelButtonThatCloses) {
  // States 5 and 6 come before any language text exists: the button says
  // what it does in fixed words, never the form's placeholder.
  const struct {
    int state;
    const char *message;
    const char *caption;
    const char *shown;
  } cases[] = {
      {5, "Low memory for strings !", "", "Close"},
      {6, "Cannot load initialization file !", "", "Close"},
      {1, "segment not attached", "OK", "OK"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.state);
    MainWindow window(nullptr, c.state, c.message, c.caption);
    window.show();
    EXPECT_TRUE(window.ui->widgetMessageError->isVisible());
    EXPECT_EQ(window.ui->labelMessageError->text(), c.message);
    EXPECT_TRUE(window.ui->buttonConfirm->isVisible());
    EXPECT_EQ(window.ui->buttonConfirm->text(), c.shown);
    EXPECT_FALSE(window.ui->buttonAbort->isVisible());
    EXPECT_FALSE(window.ui->buttonClose->isVisible());
    QTest::mouseClick(window.ui->buttonConfirm, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
  }
}

TEST(MainWindowStart, GoodStartShowsTheSelectionPageAndNoOverlay) {
  MainWindow window;
  window.show();
  EXPECT_EQ(window.ui->rotatestackedWidgetMain->currentWidget(), window.ui->pageNoSelect);
  for (QWidget *overlay : {static_cast<QWidget *>(window.ui->widgetMessageError),
                           static_cast<QWidget *>(window.ui->widgetIndicatorWait),
                           static_cast<QWidget *>(window.ui->widgetInsertIpAddress),
                           static_cast<QWidget *>(window.ui->widgetInsertUDPPassword)})
    EXPECT_FALSE(overlay->isVisible()) << overlay->objectName().toStdString();
  // Confirming an ordinary message only closes the message.
  window.showMessage("note", "", "OK", "");
  QTest::mouseClick(window.ui->buttonConfirm, Qt::LeftButton);
  EXPECT_FALSE(window.ui->widgetMessageError->isVisible());
  EXPECT_TRUE(window.isVisible());
}

TEST(MainWindowStart, MessagePanelKeepsItsButtonsAndWrapsLongMessages) {
  MainWindow window;
  window.show();
  const QString longText = QString("The selected device does not answer; check the cable. ").repeated(6);
  window.showMessage(longText, "a much longer abort caption", "OK", "close");
  QApplication::processEvents();
  const QRect abort = window.ui->buttonAbort->geometry(), confirm = window.ui->buttonConfirm->geometry(),
              close = window.ui->buttonClose->geometry();
  for (const QRect &r : {abort, confirm, close}) EXPECT_EQ(r.size(), QSize(166, 50));
  // Side by side in the order abort, close, confirm.
  EXPECT_EQ(abort.y(), close.y());
  EXPECT_EQ(close.y(), confirm.y());
  EXPECT_LT(abort.x(), close.x());
  EXPECT_LT(close.x(), confirm.x());
  // The message wraps inside the middle of its row instead of widening the panel.
  EXPECT_EQ(window.ui->widgetMessageError->width(), 800);
  EXPECT_LT(window.ui->labelMessageError->width(), 800 - 2 * 11);
  EXPECT_GT(window.ui->labelMessageError->height(), window.ui->labelMessageError->fontMetrics().height() * 2);
}

TEST(MainWindowStart, ClosedDrawerShowsOnlyItsTabWhichReachesItsSlot) {
  MainWindow window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QSignalSpy clicked(window.ui->buttonNavigationDrawNoSelect, &QAbstractButton::clicked);
  // The tab lies at the right edge of the page, above the background picture.
  const QPoint tab = window.ui->buttonNavigationDrawNoSelect->mapTo(&window, QPoint(13, 27));
  EXPECT_LT(tab.x(), window.width());
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, tab);
  EXPECT_EQ(clicked.count(), 1);
  // The drawer's buttons lie outside the page: clipped away, not reachable.
  EXPECT_TRUE(window.ui->buttonBrowseNoSelect->visibleRegion().isEmpty());
  EXPECT_TRUE(window.ui->buttonDataLogNoSelect->visibleRegion().isEmpty());
}

TEST(FormHelpers, DisplayOnlySwitchesIgnoreClicksAndKeys) {
  QWidget root;
  auto *symbol = new TranspButton(&root);
  symbol->setObjectName("buttonSTSSwitchOutput");
  symbol->setCheckable(true);
  symbol->setChecked(true);
  symbol->setGeometry(0, 0, 62, 52);
  auto *sensor = new SimpleSlideSwitch(&root);
  sensor->setObjectName("switchSensor6Input");
  sensor->move(0, 60);
  auto *input = new SimpleSlideSwitch(&root);  // an input, not in the list
  input->setObjectName("switchParallelRedundancy");
  input->move(0, 100);
  root.resize(200, 200);
  root.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
  MakeDisplayOnly(&root);
  for (QAbstractButton *b : {static_cast<QAbstractButton *>(symbol), static_cast<QAbstractButton *>(sensor),
                             static_cast<QAbstractButton *>(input)}) {
    const bool before = b->isChecked();
    // Through the window, as a real click comes: it goes to the widget under the pointer.
    QTest::mouseClick(root.windowHandle(), Qt::LeftButton, {}, b->geometry().center());
    const bool shown = b != input;
    EXPECT_EQ(b->isChecked(), shown ? before : !before) << b->objectName().toStdString();
    if (shown) {
      EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    }
  }
}

TEST(FormHelpers, CheckedTabOfAnExclusiveSetUnchecks) {
  QWidget parent;
  auto *a = new MetroTabicon(&parent);
  auto *b = new MetroTabicon(&parent);
  a->setChecked(true);
  a->setChecked(false);
  ASSERT_TRUE(a->isChecked()) << "Qt keeps the checked button of an exclusive set";
  UncheckTab(a);
  EXPECT_FALSE(a->isChecked());
  EXPECT_TRUE(a->autoExclusive());
  b->setChecked(true);
  a->setChecked(true);
  EXPECT_FALSE(b->isChecked()) << "the set is still exclusive";
}

TEST(FormPreview, WritesTheSelectionPageWithTheDrawerClosedAndOpenFromAnyFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage shots[2];
  const char *drawer[] = {"closed", "open"};
  for (int i = 0; i < 2; ++i) {
    QProcess tool;
    tool.setWorkingDirectory(dir.path());  // nothing next to it: the library comes by $ORIGIN/lib
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("LD_LIBRARY_PATH");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    tool.setProcessEnvironment(env);
    const QString out = dir.filePath(QString("noselect_%1.png").arg(drawer[i]));
    tool.start(FORM_PREVIEW_FILE, {out, "--page", "pageNoSelect", "--drawer", drawer[i]});
    ASSERT_TRUE(tool.waitForFinished(20000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    shots[i] = QImage(out);
    ASSERT_EQ(shots[i].size(), QSize(1094, 710));
  }
  // Just left of the first drawer button: the light-grey strip when the
  // drawer is open, the background picture when it is closed.
  const QPoint strip(294 + 475 + 30, 42 + 60);
  EXPECT_EQ(shots[1].pixelColor(strip), QColor(224, 224, 224));
  EXPECT_NE(shots[0].pixelColor(strip), QColor(224, 224, 224));
  // Closed, the tab is the drawer's only visible part, at the right edge.
  const QPoint tab(294 + 773 + 3, 42 + 21 + 26);
  EXPECT_EQ(shots[0].pixelColor(tab), QColor(224, 224, 224));
}

}  // namespace
