// MetroTabicon: tabs of one parent are exclusive, the icon's Off and On
// pixmaps, the status mark of each alarm class at its fixed place, the growth
// to the icon plus two pixels, both layers rebuilt on a state change, the
// error line of a layer that cannot be built, and an idle tab that is not
// repainted.

#include "metrotabicon.h"
#include "widget_test_support.h"

#include <QIcon>

namespace {

// The test colours differ from each other and from the stage, so one sampled pixel tells which
// pixmap was drawn, or that nothing was.
const QColor kStage(10, 200, 10);
const QColor kOff(200, 0, 0), kOn(0, 0, 200), kDisabled(90, 90, 90);

// A solid square of `side` pixels for each mode and check state. The disabled mode has one colour
// for Off and On, so a disabled tab looks the same whether it is checked or not.
QIcon TabIcon(int side = 20) {
  QIcon icon;
  icon.addPixmap(Solid(kOff, side), QIcon::Normal, QIcon::Off);
  icon.addPixmap(Solid(kOn, side), QIcon::Normal, QIcon::On);
  icon.addPixmap(Solid(kDisabled, side), QIcon::Disabled, QIcon::Off);
  icon.addPixmap(Solid(kDisabled, side), QIcon::Disabled, QIcon::On);
  return icon;
}

}  // namespace

class MetroTabiconTest : public QObject {
  Q_OBJECT

 private slots:
  // Three tabs share rowA and one stands alone in rowB, so checking a2 must clear a1 and leave b1
  // as it was. Both setChecked() and click() have to keep the group to one checked tab.
  void checkableAndExclusive() {
    QWidget rowA, rowB;
    MetroTabicon a1(&rowA), a2(&rowA), a3(&rowA), b1(&rowB);
    for (MetroTabicon *t : {&a1, &a2, &a3, &b1}) {
      QVERIFY(t->isCheckable());
      QVERIFY(t->autoExclusive());
    }
    a1.setChecked(true);
    b1.setChecked(true);
    a2.setChecked(true);
    QVERIFY(!a1.isChecked() && a2.isChecked() && !a3.isChecked());
    QVERIFY(b1.isChecked());  // another parent, another group
    a3.click();
    QVERIFY(!a2.isChecked() && a3.isChecked());
    a3.click();  // clicking the checked tab keeps it checked
    QVERIFY(a3.isChecked());
    // propertyCount() includes inherited properties and propertyOffset() counts only those, so
    // equal numbers mean that the class declares no property of its own.
    QCOMPARE(a1.metaObject()->propertyCount(), a1.metaObject()->propertyOffset());
    // The cast by name must give the address of the MetroStyle base inside the object, which need
    // not be the address of the tab itself. Comparing with static_cast checks that adjustment.
    QVERIFY(a1.qt_metacast("MetroStyle") == static_cast<MetroStyle *>(&a1));
  }

  void iconByCheckedState() {
    Stage stage(kStage);
    MetroTabicon tab(&stage);
    tab.setIcon(TabIcon());
    tab.setIconSize(QSize(20, 20));
    tab.setGeometry(10, 10, 60, 70);
    QVERIFY(ShowStage(stage));
    // In stage coordinates: the tab starts at (10, 10) and measures 60 x 70, so its middle is 10 +
    // 30 and 10 + 35.
    const QPoint centre(40, 45);
    COMPARE_COLOUR(Render(stage).pixelColor(centre), kOff);
    tab.setChecked(true);
    COMPARE_COLOUR(Render(stage).pixelColor(centre), kOn);
    // The tab is still checked here, so this is the disabled look of a checked tab.
    tab.setEnabled(false);
    COMPARE_COLOUR(Render(stage).pixelColor(centre), kDisabled);
  }

  void statusMark_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<QPoint>("at");  // in the tab
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("picture");
    const QColor grey(167, 167, 167), orange(247, 148, 50), red(238, 28, 37);
    // The ring is sampled on its rim, 7 pixels above the (14, 49) used for the filled marks.
    QTest::newRow("comm lost: grey ring") << 0x28 << QPoint(14, 42) << grey << ":/Images/stato-LED-COMMLOST.png";
    // The expected colour is the stage itself. The rows for alarmSt 6 and 7 expect the same pixel,
    // so only the picture path separates "no picture" from "a transparent picture".
    QTest::newRow("no alarm: no mark") << 0x29 << QPoint(14, 49) << kStage << "";
    QTest::newRow("warning: triangle") << 0x2A << QPoint(14, 51) << orange << ":/Images/stato-LED-WARNING-ON.png";
    QTest::newRow("anomaly: triangle") << 0x0B << QPoint(14, 51) << orange << ":/Images/stato-LED-WARNING-ON.png";
    QTest::newRow("fault: square") << 0x34 << QPoint(14, 49) << red << ":/Images/stato-LED-FAULT-ON.png";
    // Same picture as the row above, sampled 7 pixels left of and above the middle. Red there as
    // well shows a filled square and not just a red centre.
    QTest::newRow("square's corner") << 0x2C << QPoint(7, 42) << red << ":/Images/stato-LED-FAULT-ON.png";
    QTest::newRow("locked: cross") << 0x2D << QPoint(14, 49) << red << ":/Images/stato-LED-LOCK.png";
    QTest::newRow("alarmSt 6: transparent") << 0x2E << QPoint(14, 49) << kStage << ":/Images/stato-LED-none.png";
    QTest::newRow("alarmSt 7: transparent") << 0x07 << QPoint(14, 49) << kStage << ":/Images/stato-LED-none.png";
  }
  void statusMark() {
    QFETCH(int, state);
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);
    QFETCH(QString, picture);
    Stage stage(kStage);
    MetroTabicon tab(&stage);
    tab.setGeometry(0, 0, 100, 80);  // no icon: only the mark, at a fixed place
    tab.setState(elemDesc_t::fromByte(quint8(state)));
    QCOMPARE(tab.statusPicture(), picture);
    QVERIFY(ShowStage(stage));
    // Holds stderr over both renders, unchecked and checked. The empty result demanded at the end
    // means that drawing the mark wrote no error line.
    StderrCapture quiet;
    const QImage shot = Render(stage);
    COMPARE_COLOUR(shot.pixelColor(at), colour);
    // The same mark in the checked look.
    tab.setChecked(true);
    COMPARE_COLOUR(Render(stage).pixelColor(at), colour);
    QCOMPARE(quiet.take(), QString());
  }

  // The tab starts at 20 x 20 with a maximum to match, both too small for a 48 pixel icon. It must
  // raise its own limits, as a size above the maximum would be cut back: 48 + 2 = 50 for size,
  // minimum and maximum.
  void growsToTheIconPlusTwo() {
    Stage stage(kStage);
    MetroTabicon tab(&stage);
    tab.setIcon(TabIcon(48));
    tab.setIconSize(QSize(48, 48));
    tab.setGeometry(0, 0, 20, 20);
    tab.setMaximumSize(20, 20);
    QVERIFY(ShowStage(stage));
    Render(stage);
    QCOMPARE(tab.size(), QSize(50, 50));
    QCOMPARE(tab.maximumSize(), QSize(50, 50));
    QCOMPARE(tab.minimumSize(), QSize(50, 50));
    // Room enough: a larger size stays.
    tab.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The growth left the maximum at 50 x 50, so without lifting it first QWidget would cut this
    // resize back to 50 x 50.
    tab.resize(80, 90);
    Render(stage);
    QCOMPARE(tab.size(), QSize(80, 90));
  }

  void stateChangeRebuildsBothLayers() {
    Stage stage(kStage);
    MetroTabicon tab(&stage);
    tab.setGeometry(0, 0, 60, 70);
    QVERIFY(ShowStage(stage));
    Render(stage);
    QVERIFY(tab.Image && tab.ImagePressed);
    // A marker pixel in each layer. Only a rebuild can clear it, so a transparent corner after the
    // state change proves that the layer was made anew and not kept because the look is the same.
    tab.Image->setPixel(0, 0, qRgba(255, 0, 255, 255));
    tab.ImagePressed->setPixel(0, 0, qRgba(255, 0, 255, 255));
    tab.setState(elemDesc_t::make(noneAlarm, elemOn));  // only elemSt changes: the same look
    Render(stage);
    QVERIFY(tab.Image && tab.ImagePressed);
    QCOMPARE(tab.Image->pixel(0, 0), qRgba(0, 0, 0, 0));
    QCOMPARE(tab.ImagePressed->pixel(0, 0), qRgba(0, 0, 0, 0));
  }

  void layerOfZeroSizeGivesOneErrorLine() {
    MetroTabicon tab(nullptr);
    tab.setObjectName("tabJQWCabinetA");
    // An image of 0 x 0 is null in Qt, which brings the layer code to its error branch without any
    // faked failure.
    tab.resize(0, 0);
    StderrCapture capture;
    tab.createImages();
    // The text ends with a newline, and splitting would add an empty last piece. Skipping empty
    // parts makes the count below a count of real lines.
    const QStringList lines = capture.take().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);  // a null Image leaves ImagePressed unpainted too
    QVERIFY2(IsErrorLine(lines[0], "metrotabicon.cpp", "paintImages", "Nel controllo tabJQWCabinetA Image e' NULL"),
             qPrintable(lines[0]));
  }

  void idleTabIsNotRepainted() {
    Stage stage(kStage);
    Counted<MetroTabicon> tab(&stage);
    tab.setIcon(TabIcon(48));
    tab.setIconSize(QSize(48, 48));
    tab.setGeometry(0, 0, 10, 10);  // grows at its first events
    QVERIFY(ShowStage(stage));
    QCOMPARE(IdlePaints(tab, 300), 0);
    tab.setState(elemDesc_t::make(faultAlarm, elemOn));
    // Waits for the first paint, then leaves 200 ms in which a paint that asks for the next one
    // would push the count past two.
    QTRY_VERIFY(tab.paints >= 1);
    QTest::qWait(200);
    QVERIFY2(tab.paints <= 2, qPrintable(QString::number(tab.paints)));
  }
};

// The test class with Q_OBJECT is defined in this .cpp, so the moc output has to be included after
// it; without it the meta-object code is missing at link time.
QTEST_MAIN(MetroTabiconTest)
#include "metrotabicon_test.moc"
