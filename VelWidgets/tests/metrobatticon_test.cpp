// MetroBattIcon: always the battery picture's size, the picture of each state
// with the icon centred on it, the disabled look, the natural size of a new
// icon, and an idle tile that is not repainted.

#include "metrobatticon.h"
#include "widget_test_support.h"

#include <QHBoxLayout>
#include <QIcon>

namespace {

// Unlike any colour of the battery pictures, so a pixel the tile leaves undrawn shows up as this
// green.
const QColor kStage(10, 200, 10);


}  // namespace

class MetroBattIconTest : public QObject {
  Q_OBJECT

 private slots:
  void keepsThePictureSize() {
    Stage stage(kStage);
    MetroBattIcon icon(&stage);
    QCOMPARE(icon.size(), QSize(72, 72));
    icon.setGeometry(0, 0, 200, 30);  // hidden: replaced at the first resize event
    QVERIFY(ShowStage(stage));
    QCOMPARE(icon.size(), QSize(72, 72));
    // A visible widget gets its resize event inside resize(), so the size can be checked without
    // running the event loop.
    icon.resize(10, 10);
    QCOMPARE(icon.size(), QSize(72, 72));
    // A layout that stretches it.
    QWidget box(&stage);
    box.setGeometry(0, 0, 300, 200);
    QHBoxLayout layout(&box);
    icon.setParent(&box);
    layout.addWidget(&icon);
    box.show();
    QCoreApplication::processEvents();
    QCOMPARE(icon.size(), QSize(72, 72));
    // box is destroyed before icon and a QWidget deletes its children; the icon lives on the
    // stack, so it must leave box first.
    icon.setParent(&stage);
    // The lookup by name must give the address of the MetroBattTemplate part, which can differ
    // from the address of the icon itself.
    QVERIFY(icon.qt_metacast("MetroBattTemplate") == static_cast<MetroBattTemplate *>(&icon));
  }

  void pictureOfTheState_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("on") << 0x29 << QColor(0, 174, 240);
    QTest::newRow("on battery") << 0x31 << QColor(247, 148, 50);
    QTest::newRow("on bypass") << 0x39 << QColor(0, 56, 117);
    QTest::newRow("no state") << 0x01 << QColor(167, 167, 167);
    QTest::newRow("fault") << 0x34 << QColor(238, 28, 37);
    QTest::newRow("unforeseen: transparent") << 0x07 << kStage;
  }
  void pictureOfTheState() {
    QFETCH(int, state);
    QFETCH(QColor, colour);
    Stage stage(kStage);
    MetroBattIcon icon(&stage);
    icon.move(10, 10);
    icon.setIcon(QIcon(Solid(QColor(255, 0, 255), 20)));
    icon.setIconSize(QSize(20, 20));
    icon.setState(elemDesc_t::fromByte(quint8(state)));
    StderrCapture quiet;  // the unforeseen state writes its getColorIdx line
    QVERIFY(ShowStage(stage));
    const QImage shot = Render(stage);
    // The tile sits at (10, 10) on the stage, hence the 10 in each coordinate; tile pixel (10, 10)
    // lies outside the icon and shows the bare picture.
    COMPARE_COLOUR(shot.pixelColor(10 + 10, 10 + 10), colour);
    // The icon in the middle: (72 - 20) / 2 = 26 to 45.
    COMPARE_COLOUR(shot.pixelColor(10 + 26, 10 + 26), QColor(255, 0, 255));
    COMPARE_COLOUR(shot.pixelColor(10 + 45, 10 + 45), QColor(255, 0, 255));
    // Column 46 is the first one right of the icon (26 + 20), so an icon drawn wider than 20
    // pixels fails here.
    COMPARE_COLOUR(shot.pixelColor(10 + 46, 10 + 36), colour);
  }

  void disabledLook() {
    Stage stage(kStage);
    MetroBattIcon icon(&stage);
    icon.setState(elemDesc_t::make(noneAlarm, elemOn));
    QVERIFY(ShowStage(stage));
    const QColor enabled = Render(stage).pixelColor(36, 36);
    icon.setEnabled(false);
    const QColor disabled = Render(stage).pixelColor(36, 36);
    QVERIFY(!SameColour(enabled, disabled, 10));
    QVERIFY(disabled.lightness() > enabled.lightness());
    icon.setEnabled(true);
    // The disabled look must not stick, least of all in the pictures, which all instances share.
    COMPARE_COLOUR(Render(stage).pixelColor(36, 36), enabled);
  }

  void newIconBringsItsSize() {
    Stage stage(kStage);
    MetroBattIcon icon(&stage);
    QVERIFY(ShowStage(stage));
    icon.setIcon(QIcon(Solid(QColor(255, 0, 255), 40)));
    const QImage shot = Render(stage);
    QCOMPARE(icon.iconSize(), QSize(40, 40));
    QCOMPARE(icon.size(), QSize(72, 72));
    // The 40 pixel icon starts at (72 - 40) / 2 = 16, so this is its top left pixel.
    COMPARE_COLOUR(shot.pixelColor(16, 16), QColor(255, 0, 255));
  }

  void idleTileIsNotRepainted() {
    Stage stage(kStage);
    Counted<MetroBattIcon> icon(&stage);
    icon.setIcon(QIcon(Solid(QColor(255, 0, 255), 40)));
    QVERIFY(ShowStage(stage));
    QCOMPARE(IdlePaints(icon, 300), 0);
    icon.setState(elemDesc_t::make(faultAlarm, elemOn));
    // IdlePaints left the counter at 0, so it now holds only paints since the idle check; the wait
    // that follows gives a tile that keeps repainting itself time to exceed two.
    QTRY_VERIFY(icon.paints >= 1);
    QTest::qWait(200);
    QVERIFY2(icon.paints <= 2, qPrintable(QString::number(icon.paints)));
  }
};

// Creates the QApplication that widgets need and runs the slots in declaration order.
QTEST_MAIN(MetroBattIconTest)
#include "metrobatticon_test.moc"
