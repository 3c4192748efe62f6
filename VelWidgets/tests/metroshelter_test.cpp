// MetroShelter: the lamp chosen for each state byte (with the error lines of
// unforeseen states) and its two sizes, the default black tile, the
// background written by name, the text at xLabel in colorText, the icon left
// of the lamp column, the error line of a layer that cannot be built, and an
// idle tile that is not repainted.

#include "metroshelter.h"
#include "widget_test_support.h"

#include <QIcon>

namespace {

const QColor kStage(10, 200, 10);
// Colours the sampled lamp pixels are compared with. They are written as numbers here and not
// taken from MetroStyle::COLORTAB, so a change in that table cannot move the expectation along
// with it.
const QColor kLightBlue(0, 174, 240), kOrange(247, 148, 50), kDarkBlue(0, 56, 117), kGrey(167, 167, 167),
    kRed(238, 28, 37);

// Leftmost column holding a pixel of the colour.
int LeftmostInk(const QImage &shot, QRect area, const QColor &colour) {
  return InkColumns(shot, area, colour, 40).first;
}

}  // namespace

// Each test builds its own tile, so no state passes from one to the next. Those that look at
// pixels put it on a Stage; those that only call lampPicture() or createImages() leave it without
// a parent and never show it.
class MetroShelterTest : public QObject {
  Q_OBJECT

 private slots:
  // Each byte holds alarmSt in its low three bits and elemSt in the upper five: 0x29 = 1 + 8 * 5
  // is alarmSt 1 with elemSt 5.
  void lampForEachState_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("errorLine");  // empty: none
    const QString led(":/Images/stato-LED-%1.png");
    QTest::newRow("comm lost") << 0x00 << led.arg("COMMLOST") << QString();
    // 0x28 = 0 + 8 * 5: with alarmSt 0 the elemSt does not count, so the picture is the same as
    // for 0x00.
    QTest::newRow("comm lost, on") << 0x28 << led.arg("COMMLOST") << QString();
    // elemSt 0 is a foreseen case only here: with alarmSt 2 or 4 it also gives the COMMLOST
    // picture, but with an error line.
    QTest::newRow("no alarm, no state") << 0x01 << led.arg("COMMLOST") << QString();
    QTest::newRow("ok stand-by") << 0x09 << led.arg("OK-Stand-by") << QString();
    QTest::newRow("ok precharge") << 0x11 << led.arg("OK-Precharge") << QString();
    QTest::newRow("ok calibration") << 0x19 << led.arg("OK-Calibration") << QString();
    QTest::newRow("ok wait vbat") << 0x21 << led.arg("OK-WaitVbatReady") << QString();
    QTest::newRow("ok on") << 0x29 << led.arg("OK-ON") << QString();
    QTest::newRow("ok battery") << 0x31 << led.arg("OK-BatteryWorking") << QString();
    QTest::newRow("ok bypass") << 0x39 << led.arg("OK-OnBypass") << QString();
    // 0x41 = 1 + 8 * 8, one past the last elemSt that has a picture. The message carries the whole
    // byte, not the elemSt alone.
    QTest::newRow("ok elemSt 8") << 0x41 << led.arg("COMMLOST")
                                 << "Caso elemSt di noneAlarm non previsto:0x41";
    // alarmSt 2 and 3 share the WARNING pictures and the error text: 0x2A = 2 + 8 * 5, and 0x3B in
    // the next row = 3 + 8 * 7.
    QTest::newRow("warning on") << 0x2A << led.arg("WARNING-ON") << QString();
    QTest::newRow("anomaly bypass") << 0x3B << led.arg("WARNING-OnBypass") << QString();
    QTest::newRow("warning no state") << 0x02 << led.arg("COMMLOST")
                                      << "Caso elemSt di war/anomAlarm non previsto:0x02";
    // 0xFB = 3 + 8 * 31, the largest elemSt that five bits can hold.
    QTest::newRow("anomaly elemSt 31") << 0xFB << led.arg("COMMLOST")
                                       << "Caso elemSt di war/anomAlarm non previsto:0xFB";
    QTest::newRow("fault on") << 0x2C << led.arg("FAULT-ON") << QString();
    QTest::newRow("fault precharge") << 0x14 << led.arg("FAULT-Precharge") << QString();
    QTest::newRow("fault no state") << 0x04 << led.arg("COMMLOST") << "Caso elemSt di faultAlarm non previsto:0x04";
    // alarmSt 5 gives the same picture with elemSt 0 as with elemSt 5 (0x2D = 5 + 8 * 5).
    QTest::newRow("locked") << 0x05 << led.arg("LOCK") << QString();
    QTest::newRow("locked, on") << 0x2D << led.arg("LOCK") << QString();
    QTest::newRow("alarmSt 6") << 0x2E << led.arg("COMMLOST") << "Caso st.alarmSt non previsto:0x2E";
    QTest::newRow("alarmSt 7") << 0x07 << led.arg("COMMLOST") << "Caso st.alarmSt non previsto:0x07";
  }
  void lampForEachState() {
    QFETCH(int, state);
    QFETCH(QString, picture);
    QFETCH(QString, errorLine);
    MetroShelter shelter(nullptr);
    shelter.setState(elemDesc_t::fromByte(quint8(state)));
    // Started after setState(), so that the compared text is what lampPicture() itself writes.
    StderrCapture capture;
    QCOMPARE(shelter.lampPicture(), picture);
    const QString err = capture.take();
    // A path missing from the resources loads as a null pixmap, which comparing the two names
    // alone would not reveal.
    QVERIFY(!QPixmap(picture).isNull());
    // An empty output already fails at endsWith(), so chopped(1) has a newline to drop whenever it
    // is reached.
    if (errorLine.isEmpty())
      QCOMPARE(err, QString());
    else
      QVERIFY2(err.endsWith('\n') && IsErrorLine(err.chopped(1), "metroshelter.cpp", "paintText", errorLine),
               qPrintable(err));
  }

  // Sample pixels of the drawn lamp: small up to 25 pixels of height.
  void lampSizes_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("state");
    QTest::addColumn<QPoint>("at");  // from the right edge (x) and the top (y)
    QTest::addColumn<QColor>("colour");
    QTest::newRow("small, centre") << 24 << 0x29 << QPoint(9, 12) << kLightBlue;
    // The same 20 pixels from the right edge are bare tile at height 24 and the middle of the lamp
    // at height 26, which tells the two sizes apart.
    QTest::newRow("small, left of it") << 24 << 0x29 << QPoint(20, 12) << QColor(Qt::black);
    QTest::newRow("large, centre") << 26 << 0x29 << QPoint(20, 13) << kLightBlue;
    QTest::newRow("large, its left part") << 26 << 0x39 << QPoint(27, 13) << kDarkBlue;
    QTest::newRow("large, battery") << 40 << 0x31 << QPoint(20, 20) << kOrange;
    QTest::newRow("large, fault square") << 40 << 0x2C << QPoint(20, 20) << kRed;
    // Ring and hole are sampled in the same column, 150 - 20 = 130, at y 12 and y 20.
    QTest::newRow("large, comm lost ring") << 40 << 0x01 << QPoint(20, 12) << kGrey;
    QTest::newRow("large, comm lost hole") << 40 << 0x01 << QPoint(20, 20) << QColor(Qt::black);
  }
  void lampSizes() {
    QFETCH(int, height);
    QFETCH(int, state);
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);
    Stage stage(kStage);
    MetroShelter shelter(&stage);
    shelter.setGeometry(0, 0, 150, height);
    shelter.setState(elemDesc_t::fromByte(quint8(state)));
    QVERIFY(ShowStage(stage));
    const QImage shot = Render(stage);
    COMPARE_COLOUR(shot.pixelColor(150 - at.x(), at.y()), colour);
  }

  // The steps build on each other: the null picture has to replace a real one, or the return to
  // black would prove nothing.
  void defaultTileAndBackgroundByName() {
    Stage stage(kStage);
    MetroShelter shelter(&stage);
    QCOMPARE(shelter.getColorText(), QColor(Qt::white));
    QCOMPARE(shelter.getxLabel(), 10);
    // Compared before setGeometry(), so this is the size the tile has straight after construction.
    QCOMPARE(shelter.getImageBackground().size(), shelter.size());
    shelter.setGeometry(0, 0, 150, 40);
    QVERIFY(ShowStage(stage));
    QImage shot = Render(stage);
    COMPARE_COLOUR(shot.pixelColor(5, 5), Qt::black);
    COMPARE_COLOUR(shot.pixelColor(130, 12), kGrey);  // the comm-lost ring

    // A picture is stretched over the whole tile.
    QVERIFY(shelter.setProperty("ImageBackground", Solid(QColor(0, 90, 0), QSize(10, 10))));
    shot = Render(stage);
    COMPARE_COLOUR(shot.pixelColor(5, 5), QColor(0, 90, 0));
    // Lies outside the picture's own 10 by 10 pixels, so it is green only if the picture was
    // stretched.
    COMPARE_COLOUR(shot.pixelColor(100, 35), QColor(0, 90, 0));

    // A null picture: none held, and black again at the current size.
    QVERIFY(shelter.setProperty("ImageBackground", QPixmap()));
    // Read before the next Render(), after which getImageBackground() is expected to have the
    // tile's size.
    QVERIFY(shelter.property("ImageBackground").value<QPixmap>().isNull());
    shot = Render(stage);
    COMPARE_COLOUR(shot.pixelColor(5, 5), Qt::black);
    COMPARE_COLOUR(shot.pixelColor(100, 35), Qt::black);
    QCOMPARE(shelter.getImageBackground().size(), QSize(150, 40));
  }

  void textAtxLabel() {
    Stage stage(kStage);
    MetroShelter shelter(&stage);
    shelter.setGeometry(0, 0, 200, 40);
    shelter.setText("Cabinet A");
    // Yellow occurs neither in the black tile nor in the grey lamp, so the ink found belongs to
    // the text.
    shelter.setColorText(QColor(255, 255, 0));
    QVERIFY(ShowStage(stage));
    // Ends 40 pixels before the right edge to leave the lamp out of the search.
    const QRect textArea(0, 0, 160, 40);
    const int at10 = LeftmostInk(Render(stage), textArea, QColor(255, 255, 0));
    // A glyph may start slightly to the right of its origin, hence a range and not exactly 10.
    QVERIFY2(at10 >= 10 && at10 <= 13, qPrintable(QString::number(at10)));
    shelter.setxLabel(40);
    const int at40 = LeftmostInk(Render(stage), textArea, QColor(255, 255, 0));
    // The glyph's own offset is the same in both shots and cancels out: 40 - 10 = 30.
    QCOMPARE(at40 - at10, 30);
  }

  void iconLeftOfTheLampColumn() {
    Stage stage(kStage);
    MetroShelter shelter(&stage);
    shelter.setGeometry(0, 0, 130, 40);
    shelter.setIcon(QIcon(Solid(QColor(255, 0, 255), QSize(20, 20))));
    shelter.setIconSize(QSize(20, 20));
    QVERIFY(ShowStage(stage));
    const QImage shot = Render(stage);
    // (130 - 30 - 20) / 2 = 40: the icon spans x 40 to 59, y 10 to 29.
    QCOMPARE(LeftmostInk(shot, QRect(0, 0, 130, 40), QColor(255, 0, 255)), 40);
    // The icon's last pixel, 40 + 20 - 1 = 59 across and 10 + 20 - 1 = 29 down; the next check
    // takes the first column beyond it.
    COMPARE_COLOUR(shot.pixelColor(59, 29), QColor(255, 0, 255));
    COMPARE_COLOUR(shot.pixelColor(60, 20), Qt::black);
  }

  void equalValuesKeepTheLayer() {
    Stage stage(kStage);
    MetroShelter shelter(&stage);
    shelter.setGeometry(0, 0, 150, 40);
    QVERIFY(ShowStage(stage));
    Render(stage);
    QImage *layer = shelter.Image;
    QVERIFY(layer);
    // Marks the layer by hand: the mark lasts only as long as this layer is neither rebuilt nor
    // redrawn.
    layer->setPixel(0, 0, qRgba(255, 0, 255, 255));
    shelter.setxLabel(10);
    shelter.setColorText(Qt::white);
    shelter.setState(elemDesc_t::fromByte(0x01));
    Render(stage);
    // The pointer alone would not be enough, since a new layer can be allocated at the address of
    // the old one.
    QVERIFY(shelter.Image == layer && layer->pixel(0, 0) == qRgba(255, 0, 255, 255));
    shelter.setxLabel(11);
    Render(stage);
    // For the same reason the rebuilt layer is recognised by the lost mark and not by a different
    // address.
    QVERIFY(shelter.Image != nullptr && shelter.Image->pixel(0, 0) != qRgba(255, 0, 255, 255));
  }

  void layerOfZeroSizeGivesTheErrorLine() {
    MetroShelter shelter(nullptr);
    shelter.setObjectName("shelterA");
    shelter.resize(0, 10);
    StderrCapture capture;
    // Called directly, because Qt sends no paint event to a widget of zero width.
    shelter.createImages();
    const QString err = capture.take();
    QVERIFY2(err.endsWith('\n') &&
                 IsErrorLine(err.chopped(1), "metroshelter.cpp", "paintImage", "Nel controllo shelterA Image e' NULL"),
             qPrintable(err));
  }

  void idleTileIsNotRepainted() {
    Stage stage(kStage);
    Counted<MetroShelter> shelter(&stage);
    shelter.setGeometry(0, 0, 150, 40);
    shelter.setText("A");
    QVERIFY(ShowStage(stage));
    QCOMPARE(IdlePaints(shelter, 300), 0);
    shelter.setState(elemDesc_t::make(faultAlarm, elemOn));
    QTRY_VERIFY(shelter.paints >= 1);
    // Keeps waiting after the first paint, so that a tile which went on scheduling repaints would
    // exceed the limit of two.
    QTest::qWait(200);
    QVERIFY2(shelter.paints <= 2, qPrintable(QString::number(shelter.paints)));
  }
};

// Supplies the QApplication that widgets and pixmaps need. The moc file is included below it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(MetroShelterTest)
#include "metroshelter_test.moc"
