// MetroSysIcon: its size from icon and border (also against a layout), a new
// icon's natural size at the next paint, the square's colour for each state
// byte, the icon modes with the pointer over it and disabled, and an idle
// tile that is not repainted.

#include "metrosysicon.h"
#include "widget_test_support.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QSignalSpy>

namespace {

const QColor kStage(10, 200, 10);
// One distinct colour per icon mode, so a single pixel tells which mode was drawn.
const QColor kNormal(200, 0, 200), kActive(250, 250, 0), kDisabled(60, 60, 60);

// All three modes get a pixmap of their own; for a missing one QIcon would derive a picture from
// those it has.
QIcon ModeIcon(int side) {
  QIcon icon;
  icon.addPixmap(Solid(kNormal, side), QIcon::Normal, QIcon::Off);
  icon.addPixmap(Solid(kActive, side), QIcon::Active, QIcon::Off);
  icon.addPixmap(Solid(kDisabled, side), QIcon::Disabled, QIcon::Off);
  return icon;
}

}  // namespace

class MetroSysIconTest : public QObject {
  Q_OBJECT

 private slots:
  void sizeFromIconAndBorder() {
    Stage stage(kStage);
    // Declared after its parent, so it is destroyed first; in the reverse order the stage would
    // try to delete a child that lives on the stack.
    MetroSysIcon tile(&stage);
    tile.setIconSize(QSize(16, 16));
    QVERIFY(ShowStage(stage));
    // The border counts on both sides: 16 + 2 * 10 = 36. With the borders set below it is 16 + 2 *
    // 4 = 24 and 16 + 2 * 6 = 28.
    QCOMPARE(tile.size(), QSize(36, 36));
    QCOMPARE(tile.getBorder(), 10);
    QCOMPARE(tile.getRoundness(), 50);
    tile.setBorder(4);
    QCOMPARE(tile.size(), QSize(36, 36));  // at the handling of the posted request
    QCoreApplication::processEvents();
    QCOMPARE(tile.size(), QSize(24, 24));
    QVERIFY(tile.setProperty("border", 6));
    QCoreApplication::processEvents();
    QCOMPARE(tile.size(), QSize(28, 28));
    QVERIFY(tile.qt_metacast("MetroStyle") == static_cast<MetroStyle *>(&tile));
  }

  void newIconSizeAtTheNextPaint() {
    Stage stage(kStage);
    MetroSysIcon tile(&stage);
    tile.setIconSize(QSize(16, 16));
    QVERIFY(ShowStage(stage));
    // Set after the tile has been shown at icon size 16, so the change to 48 has to come from the
    // paint that Render() causes: 48 + 2 * 10 = 68.
    tile.setIcon(ModeIcon(48));
    const QImage shot = Render(stage);
    QCOMPARE(tile.iconSize(), QSize(48, 48));
    QCOMPARE(tile.size(), QSize(68, 68));
    COMPARE_COLOUR(shot.pixelColor(10, 10), kNormal);  // the icon spans 10 to 57
    COMPARE_COLOUR(shot.pixelColor(57, 57), kNormal);
  }

  void layoutCannotStretchIt() {
    Stage stage(kStage);
    QWidget box(&stage);
    box.setGeometry(0, 0, 300, 200);
    QHBoxLayout layout(&box);
    MetroSysIcon tile(&box);
    tile.setIconSize(QSize(16, 16));
    layout.addWidget(&tile);
    QVERIFY(ShowStage(stage));
    QCOMPARE(tile.size(), QSize(36, 36));
    // Bypasses the layout with a direct request, which must not change the size either.
    tile.setGeometry(0, 0, 150, 100);
    QCOMPARE(tile.size(), QSize(36, 36));
  }

  void squareColourForEachState_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("errorLine");
    QTest::newRow("no state") << 0x01 << QColor(167, 167, 167) << QString();
    QTest::newRow("on") << 0x29 << QColor(0, 174, 240) << QString();
    QTest::newRow("on battery") << 0x31 << QColor(247, 148, 50) << QString();
    QTest::newRow("on bypass") << 0x39 << QColor(0, 56, 117) << QString();
    // 0x0B = 3 + 8 * 1: the alarm decides the colour, although elemSt 1 without an alarm is not
    // orange.
    QTest::newRow("anomaly") << 0x0B << QColor(247, 148, 50) << QString();
    QTest::newRow("fault, no state") << 0x04 << QColor(238, 28, 37) << QString();
    QTest::newRow("unforeseen") << 0x07 << QColor(89, 89, 91) << "Caso alarmSt non previsto:0x07";
  }
  void squareColourForEachState() {
    QFETCH(int, state);
    QFETCH(QColor, colour);
    QFETCH(QString, errorLine);
    Stage stage(kStage);
    MetroSysIcon tile(&stage);
    tile.setIconSize(QSize(16, 16));
    // Leaves a margin of stage around the tile, and is the reason why 10 is added to each sampled
    // point.
    tile.move(10, 10);
    tile.setState(elemDesc_t::fromByte(quint8(state)));
    // Started before the window is shown, because the colour is looked up while painting and that
    // is when the error line appears.
    StderrCapture capture;
    QVERIFY(ShowStage(stage));
    const QImage shot = Render(stage);
    const QStringList lines = capture.take().split('\n', Qt::SkipEmptyParts);
    // The square reaches the tile's edges (the corners are rounded).
    for (QPoint p : {QPoint(18, 0), QPoint(0, 18), QPoint(35, 18), QPoint(18, 35), QPoint(18, 18)})
      QVERIFY2(SameColour(shot.pixelColor(p + QPoint(10, 10)), colour),
               qPrintable(QString("(%1, %2)").arg(p.x()).arg(p.y())));
    // The tile's own corner pixel, where the stage shows through the rounding.
    COMPARE_COLOUR(shot.pixelColor(10, 10), kStage);
    if (errorLine.isEmpty()) {
      QVERIFY(lines.isEmpty());
    } else {
      QVERIFY(!lines.isEmpty());
      // The number of lines depends on how often the colour was looked up, so it is left open, but
      // each one has to be the expected message.
      for (const QString &l : lines) QVERIFY2(IsErrorLine(l, "metroStyle.cpp", "getColorIdx", errorLine), qPrintable(l));
    }
  }

  void pointerAndDisabledModes() {
    Stage stage(kStage);
    MetroSysIcon tile(&stage);
    tile.setIcon(ModeIcon(16));
    tile.setIconSize(QSize(16, 16));
    QSignalSpy enter(&tile, &MetroSysIcon::mouseEnter), leave(&tile, &MetroSysIcon::mouseLeave);
    QVERIFY(ShowStage(stage));
    // The border of 10 plus half of the 16 pixel icon.
    const QPoint centre(18, 18);
    COMPARE_COLOUR(Render(stage).pixelColor(centre), kNormal);
    // Sent by hand, so the result does not depend on where the real pointer is.
    Send(&tile, QEvent::Enter);
    QCOMPARE(enter.count(), 1);
    QVERIFY(tile.isHover());
    COMPARE_COLOUR(Render(stage).pixelColor(centre), kActive);
    Send(&tile, QEvent::Leave);
    QCOMPARE(leave.count(), 1);
    COMPARE_COLOUR(Render(stage).pixelColor(centre), kNormal);
    tile.setEnabled(false);
    // Disabled has to win over the pointer: the picture must not turn to the active one.
    Send(&tile, QEvent::Enter);
    COMPARE_COLOUR(Render(stage).pixelColor(centre), kDisabled);
  }

  void idleTileIsNotRepainted() {
    Stage stage(kStage);
    Counted<MetroSysIcon> tile(&stage);
    // A 48 pixel icon makes the first paint change the tile's size; the idle count shows that this
    // settles and does not start paint after paint.
    tile.setIcon(ModeIcon(48));
    QVERIFY(ShowStage(stage));
    QCOMPARE(IdlePaints(tile, 300), 0);
    tile.setState(elemDesc_t::make(faultAlarm, elemOn));
    QTRY_VERIFY(tile.paints >= 1);
    QTest::qWait(200);
    // One paint is required and a second tolerated; more within the wait would mean that painting
    // triggers itself.
    QVERIFY2(tile.paints <= 2, qPrintable(QString::number(tile.paints)));
  }
};

QTEST_MAIN(MetroSysIconTest)
#include "metrosysicon_test.moc"
