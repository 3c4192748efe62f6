// MetroLinerate: the bar and the overload band at, below and above 100 %, the
// colours of bar and text, the grid gaps (eleven below, six in the band), the
// 8-bit value, the sample width left for the text, and an idle bar that is
// not repainted.

#include "metrolinerate.h"
#include "widget_test_support.h"

#include <QFontMetrics>

namespace {

const QColor kStage(10, 200, 10);
const QColor kBlue(0, 174, 240);
const QColor kGrey(167, 167, 167);
const QColor kOrange(247, 148, 50);
const QColor kRed(238, 28, 37);

// A bar with barWidth 200, 30 pixels high: the band takes rows 2 to 9, the
// bar rows 11 to 28.
void Place(MetroLinerate &bar) {
  bar.setGeometry(0, 0, 200 + QFontMetrics(bar.font()).horizontalAdvance("138%"), 30);
}

}  // namespace

class MetroLinerateTest : public QObject {
  Q_OBJECT

 private slots:
  void defaults() {
    Stage stage(kStage);
    MetroLinerate bar(&stage);
    QCOMPARE(bar.getValue(), 35);
    QCOMPARE(bar.property("foregroundcolor").value<QColor>(), kBlue);
    QCOMPARE(bar.property("backgroundcolor").value<QColor>(), kGrey);
    QCOMPARE(bar.getBarWidth(), bar.width() - QFontMetrics(bar.font()).horizontalAdvance("138%"));
    QVERIFY(bar.qt_metacast("MetroStyle") == static_cast<MetroStyle *>(&bar));
  }

  void valueIsEightBits() {
    MetroLinerate bar(nullptr);
    bar.setValue(300);
    QCOMPARE(bar.getValue(), 44);
    bar.setValue(-1);
    QCOMPARE(bar.getValue(), 255);
  }

  void barBandAndText_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QColor>("colour");  // of the bar and the band
    QTest::addColumn<int>("barEnd");     // last filled pixel of the bar
    QTest::addColumn<int>("bandEnd");    // last filled pixel of the band (0: none)
    QTest::addColumn<QColor>("text");
    QTest::newRow("35") << 35 << kBlue << 70 << 0 << QColor(Qt::black);
    QTest::newRow("0") << 0 << kBlue << 0 << 0 << QColor(Qt::black);
    QTest::newRow("100") << 100 << kBlue << 200 << 0 << QColor(Qt::black);
    QTest::newRow("101") << 101 << kOrange << 200 << 4 << kOrange;
    QTest::newRow("120") << 120 << kOrange << 200 << 80 << kOrange;
    QTest::newRow("125") << 125 << kOrange << 200 << 100 << kOrange;
    QTest::newRow("126") << 126 << kRed << 200 << 104 << kRed;
    QTest::newRow("130") << 130 << kRed << 200 << 120 << kRed;
    QTest::newRow("149") << 149 << kRed << 200 << 196 << kRed;
    QTest::newRow("200, band full") << 200 << kRed << 200 << 200 << kRed;
  }
  void barBandAndText() {
    QFETCH(int, value);
    QFETCH(QColor, colour);
    QFETCH(int, barEnd);
    QFETCH(int, bandEnd);
    QFETCH(QColor, text);
    Stage stage(kStage);
    MetroLinerate bar(&stage);
    Place(bar);
    bar.setValue(value);
    QVERIFY(ShowStage(stage));
    QCOMPARE(bar.getBarWidth(), 200);
    const QImage shot = Render(stage);
    for (int x = 10; x < 200; x += 20) {
      const QColor expected = x <= barEnd ? colour : kGrey;
      QVERIFY2(SameColour(shot.pixelColor(x, 20), expected),
               qPrintable(QString("bar at %1: %2").arg(x).arg(Describe(shot.pixelColor(x, 20)))));
      const QColor band = x <= bandEnd ? colour : kGrey;
      QVERIFY2(SameColour(shot.pixelColor(x, 5), band),
               qPrintable(QString("band at %1: %2").arg(x).arg(Describe(shot.pixelColor(x, 5)))));
    }
    const QRect textArea(202, 0, bar.width() - 202, 30);
    QVERIFY(HasInk(shot, textArea, text, 30));
    for (const QColor &other : {kOrange, kRed, QColor(Qt::black)})
      if (other != text) QVERIFY(!HasInk(shot, textArea, other, 30));
  }

  void gridGaps() {
    Stage stage(kStage);
    MetroLinerate bar(&stage);
    Place(bar);
    bar.setValue(150);  // bar and band full
    QVERIFY(ShowStage(stage));
    const QImage shot = Render(stage);
    int barGaps = 0, bandGaps = 0;
    for (int x = 1; x <= 201; ++x) {
      barGaps += SameColour(shot.pixelColor(x, 20), kStage);
      bandGaps += SameColour(shot.pixelColor(x, 5), kStage);
    }
    // Eleven lines below (x = 1, 21, ..., 181, 201 and the frame at 200),
    // six in the band (every 20 %, the frame at 200 and the line at 201).
    QCOMPARE(barGaps, 12);
    QCOMPARE(bandGaps, 7);
    COMPARE_COLOUR(shot.pixelColor(21, 5), kRed);    // no tick at 10 % in the band
    COMPARE_COLOUR(shot.pixelColor(41, 5), kStage);  // a tick at 20 %
    for (int y : {1, 10, 29}) COMPARE_COLOUR(shot.pixelColor(50, y), kStage);
  }

  void colourByName() {
    Stage stage(kStage);
    MetroLinerate bar(&stage);
    Place(bar);
    QVERIFY(ShowStage(stage));
    Render(stage);
    QVERIFY(bar.setProperty("backgroundcolor", QColor(20, 20, 120)));
    QVERIFY(bar.setProperty("foregroundcolor", QColor(200, 0, 200)));
    const QImage shot = Render(stage);
    COMPARE_COLOUR(shot.pixelColor(30, 20), QColor(200, 0, 200));
    COMPARE_COLOUR(shot.pixelColor(150, 20), QColor(20, 20, 120));
  }

  // A font change alone keeps the bar width; the next resize measures again.
  void fontChangeWaitsForAnEvent() {
    Stage stage(kStage);
    MetroLinerate bar(&stage);
    Place(bar);
    QVERIFY(ShowStage(stage));
    QFont big = bar.font();
    big.setPointSize(big.pointSize() * 3);
    bar.setFont(big);
    Render(stage);
    QCOMPARE(bar.getBarWidth(), 200);
    bar.resize(bar.width() + 1, 30);
    QCOMPARE(bar.getBarWidth(), bar.width() - QFontMetrics(big).horizontalAdvance("138%"));
  }

  void idleBarIsNotRepainted() {
    Stage stage(kStage);
    Counted<MetroLinerate> bar(&stage);
    Place(bar);
    QVERIFY(ShowStage(stage));
    QCOMPARE(IdlePaints(bar, 300), 0);
    bar.setValue(80);
    QTRY_VERIFY(bar.paints >= 1);
    QTest::qWait(200);
    QVERIFY2(bar.paints <= 2, qPrintable(QString::number(bar.paints)));
    const int before = bar.paints;
    bar.setValue(80);  // the same value: nothing
    QTest::qWait(100);
    QCOMPARE(bar.paints, before);
  }

  void layerOfZeroSizeGivesTheErrorLine() {
    MetroLinerate bar(nullptr);
    bar.resize(0, 0);
    StderrCapture capture;
    bar.createImages();
    const QStringList lines = capture.take().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(IsErrorLine(lines[0], "metrolinerate.cpp", "paintImageFG", "Nel controllo  ImageFG e' NULL"),
             qPrintable(lines[0]));
    QVERIFY(IsErrorLine(lines[1], "metrolinerate.cpp", "paintImageBG", "Nel controllo  ImageBG e' NULL"));
    QVERIFY(IsErrorLine(lines[2], "metrolinerate.cpp", "paintImage", "Nel controllo  Image e' NULL"));
  }
};

QTEST_MAIN(MetroLinerateTest)
#include "metrolinerate_test.moc"
