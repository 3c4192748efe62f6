// MetroCirclerate: its size from radius and arc, a size given from outside
// once it had its own, the accepted range writes, the value arc and its colour
// at, below and above the range (from the minimum or from zero), the gaps
// between the segments, the value text formats (also formats that do not fit
// a number), and a gauge that stays idle between changes.

#include "metrocirclerate.h"
#include "widget_test_support.h"

#include <QtMath>
#include <cmath>
#include <limits>

namespace {

const QColor kStage(10, 200, 10);
const QColor kCursor(0, 174, 240);
const QColor kArc(167, 167, 167);
const QColor kOrange(247, 148, 50);
const QColor kRed(238, 28, 37);

// A point in the middle of the ring at a painter angle (degrees).
QPoint OnRing(const MetroCirclerate &g, double degrees) {
  const QRectF r = g.getArcRect();
  const double mid = r.width() / 2.0 - g.getTickness() / 2.0;
  const double a = qDegreesToRadians(degrees);
  return g.pos() + QPoint(qRound(r.center().x() + mid * std::cos(a)), qRound(r.center().y() - mid * std::sin(a)));
}

// The painter angle of a value on the gauge's arc.
double AngleOf(const MetroCirclerate &g, double v) {
  return g.getMinAngle() - (v - g.getMinValue()) / (g.getMaxValue() - g.getMinValue()) * g.getArcSize();
}

QColor RingColourAt(const QImage &shot, const MetroCirclerate &g, double v) {
  return shot.pixelColor(OnRing(g, AngleOf(g, v)));
}

// A gauge without texts, so that only the ring is drawn.
void Quiet(MetroCirclerate &g) {
  g.setLabel("");
  g.setProperty("formatStr", "");
}

}  // namespace

class MetroCirclerateTest : public QObject {
  Q_OBJECT

 private slots:
  void defaults() {
    MetroCirclerate g(nullptr);
    QCOMPARE(g.getValue(), 35.0);
    QCOMPARE(g.getFormatStr(), QString("%d%%"));
    QCOMPARE(g.getNumTick(), 20);
    QCOMPARE(g.getTickness(), 11);
    QCOMPARE(g.getRadius(), 37);
    QCOMPARE(g.getArcSize(), 200);
    QCOMPARE(g.getMinAngle(), 200);
    QCOMPARE(g.getLabel(), QString("L?"));
    QCOMPARE(g.getCursor(), kCursor);
    QCOMPARE(g.getBackground(), kArc);
    QVERIFY(g.getArcRect().isNull());
    QVERIFY(g.qt_metacast("MetroStyle") == static_cast<MetroStyle *>(&g));
  }

  void sizeFollowsRadiusAndArc_data() {
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("arcSize");
    QTest::addColumn<int>("minAngle");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("arcRect");
    QTest::newRow("defaults") << 37 << 200 << 200 << QSize(76, 51) << QRect(1, 1, 72, 72);
    QTest::newRow("viewer radius") << 46 << 200 << 200 << QSize(94, 63) << QRect(1, 1, 90, 90);
    QTest::newRow("half circle") << 40 << 180 << 180 << QSize(82, 42) << QRect(1, 1, 78, 78);
    // A quarter from 12 o'clock to 3 o'clock: the circle's centre is at the
    // widget's lower left, so the square starts left of the widget.
    QTest::newRow("quarter") << 40 << 90 << 90 << QSize(42, 42) << QRect(-39, 1, 78, 78);
    QTest::newRow("radius cut to 16 bits") << 65538 << 200 << 200 << QSize(6, 4) << QRect(1, 1, 2, 2);
  }
  void sizeFollowsRadiusAndArc() {
    QFETCH(int, radius);
    QFETCH(int, arcSize);
    QFETCH(int, minAngle);
    QFETCH(QSize, size);
    QFETCH(QRect, arcRect);
    Stage stage(kStage);
    MetroCirclerate g(&stage);
    QVERIFY(ShowStage(stage));
    g.setRadius(radius);
    g.setArcSize(arcSize);
    g.setMinAngle(minAngle);
    QCoreApplication::processEvents();
    QCOMPARE(g.size(), size);
    QCOMPARE(g.getArcRect(), arcRect);
  }

  void outsideSizeKeptOnceSized() {
    Stage stage(kStage);
    MetroCirclerate g(&stage);
    g.setGeometry(5, 5, 200, 200);  // before the first resize event: replaced
    QVERIFY(ShowStage(stage));
    QCOMPARE(g.size(), QSize(76, 51));
    g.resize(120, 90);  // now accepted, arc and layers as they were
    QCOMPARE(g.size(), QSize(120, 90));
    QCOMPARE(g.getArcRect(), QRect(1, 1, 72, 72));
    g.setRadius(46);  // a new radius sizes it again
    QCOMPARE(g.size(), QSize(94, 63));
  }

  void rejectedWrites() {
    MetroCirclerate g(nullptr);
    g.setMinValue(99.5);  // not at most 99.0
    QCOMPARE(g.getMinValue(), 0.0);
    g.setMinValue(99.0);
    QCOMPARE(g.getMinValue(), 99.0);
    g.setMaxValue(99.5);  // not at least 100.0
    QCOMPARE(g.getMaxValue(), 100.0);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double bad : {inf, -inf, nan}) {
      g.setMinValue(bad);
      g.setMaxValue(bad);
      QCOMPARE(g.getMinValue(), 99.0);
      QCOMPARE(g.getMaxValue(), 100.0);
    }
    g.setMinValue(-1e308);
    g.setMaxValue(1e308);
    QCOMPARE(g.getMinValue(), -1e308);
    QCOMPARE(g.getMaxValue(), 100.0);  // the range would not be finite
    g.setRadius(1);
    g.setArcSize(360);
    g.setMinAngle(400);
    g.setNumTick(256);  // 0 in 8 bits
    g.setTickness(1);
    QCOMPARE(g.getRadius(), 37);
    QCOMPARE(g.getArcSize(), 200);
    QCOMPARE(g.getMinAngle(), 200);
    QCOMPARE(g.getNumTick(), 20);
    QCOMPARE(g.getTickness(), 11);
  }

  // Segment colours for values at, below and above the range (0 to 100).
  void valueArc_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QColor>("filled");      // colour of the segments up to the value
    QTest::addColumn<double>("lastFilled");  // sample value in the last filled segment
    QTest::newRow("inside") << 50.0 << kCursor << 47.5;
    QTest::newRow("fraction") << 35.7 << kCursor << 32.5;
    QTest::newRow("at the maximum") << 100.0 << kCursor << 97.5;
    QTest::newRow("above, orange") << 120.0 << kOrange << 97.5;
    QTest::newRow("125 % still orange") << 125.0 << kOrange << 97.5;
    QTest::newRow("above, red") << 126.0 << kRed << 97.5;
    QTest::newRow("at the minimum") << 0.0 << kCursor << -1.0;
    QTest::newRow("below") << -30.0 << kCursor << -1.0;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << kCursor << -1.0;
  }
  void valueArc() {
    QFETCH(double, value);
    QFETCH(QColor, filled);
    QFETCH(double, lastFilled);
    Stage stage(kStage);
    MetroCirclerate g(&stage);
    Quiet(g);
    g.move(10, 10);
    g.setValue(value);
    QVERIFY(ShowStage(stage));
    const QImage shot = Render(stage);
    for (int segment = 0; segment < 20; ++segment) {
      const double v = segment * 5 + 2.5;
      const QColor expected = v <= lastFilled ? filled : kArc;
      const QColor actual = RingColourAt(shot, g, v);
      QVERIFY2(SameColour(actual, expected),
               qPrintable(QString("segment %1: %2, expected %3").arg(segment).arg(Describe(actual), Describe(expected))));
    }
    // The ring is cut at each segment boundary (a gap of one degree, so
    // partly covered pixels), and the inner disc is cut.
    QVERIFY(SameColour(RingColourAt(shot, g, 50.0), kStage, 40));
    COMPARE_COLOUR(shot.pixelColor(g.pos() + QPoint(15, 37)), kStage);
  }

  void fromZero_data() {
    QTest::addColumn<bool>("fromZero");
    QTest::addColumn<double>("value");
    QTest::addColumn<QList<double>>("filled");
    QTest::addColumn<QList<double>>("empty");
    QTest::newRow("from zero, positive") << true << 20.0 << QList<double>{2.5, 17.5} << QList<double>{-2.5, -47.5, 22.5};
    QTest::newRow("from zero, negative") << true << -20.0 << QList<double>{-2.5, -17.5} << QList<double>{2.5, -22.5};
    QTest::newRow("from minimum") << false << 20.0 << QList<double>{-47.5, 2.5, 17.5} << QList<double>{22.5, 47.5};
  }
  void fromZero() {
    QFETCH(bool, fromZero);
    QFETCH(double, value);
    QFETCH(QList<double>, filled);
    QFETCH(QList<double>, empty);
    Stage stage(kStage);
    MetroCirclerate g(&stage);
    Quiet(g);
    g.move(10, 10);
    g.setMinValue(-50);
    g.setMaxValue(50);
    g.setPaintFromZero(fromZero);
    g.setValue(value);
    QVERIFY(ShowStage(stage));
    const QImage shot = Render(stage);
    for (double v : filled) QVERIFY2(SameColour(RingColourAt(shot, g, v), kCursor), qPrintable(QString::number(v)));
    for (double v : empty) QVERIFY2(SameColour(RingColourAt(shot, g, v), kArc), qPrintable(QString::number(v)));
  }

  void oneSegmentHasNoGaps() {
    Stage stage(kStage);
    MetroCirclerate g(&stage);
    Quiet(g);
    g.move(10, 10);
    g.setValue(100);
    g.setNumTick(1);
    QVERIFY(ShowStage(stage));
    const QImage shot = Render(stage);
    for (double v : {5.0, 25.0, 50.0, 75.0}) COMPARE_COLOUR(RingColourAt(shot, g, v), kCursor);
    COMPARE_COLOUR(shot.pixelColor(g.pos() + QPoint(15, 37)), kStage);  // the inner disc is still cut
  }

  void textFormats_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("default, truncated") << "%d%%" << 35.7 << "35%";
    QTest::newRow("negative truncated towards zero") << "%d" << -3.7 << "-3";
    QTest::newRow("viewer's %d") << "%d" << 94.0 << "94";
    QTest::newRow("%ld") << "%ld V" << 230.9 << "230 V";
    QTest::newRow("%u of a negative value, as printf") << "%u" << -1.0 << "4294967295";
    QTest::newRow("%.1f") << "%.1f" << 35.7 << "35.7";
    QTest::newRow("%.02f%%") << "%.02f%%" << 50.0 << "50.00%";
    QTest::newRow("width") << "[%5d]" << 35.7 << "[   35]";
    QTest::newRow("%i takes an integer") << "%i" << 35.7 << "35";
    QTest::newRow("hex") << "%04X" << 255.0 << "00FF";
    QTest::newRow("%g") << "%g Hz" << 49.95 << "49.95 Hz";
    QTest::newRow("text only") << "n/a" << 1.0 << "n/a";
    QTest::newRow("empty") << "" << 1.0 << "";
    QTest::newRow("beyond int") << "%d" << 1e300 << "2147483647";
    QTest::newRow("not a number as integer") << "%d" << std::numeric_limits<double>::quiet_NaN() << "0";
    // Formats that do not fit one number show the plain value, never crash.
    QTest::newRow("%s") << "%s" << 35.7 << "35.7";
    QTest::newRow("%n") << "%n" << 35.0 << "35";
    QTest::newRow("%p") << "%p" << 35.0 << "35";
    QTest::newRow("%c") << "%c" << 65.0 << "65";
    QTest::newRow("two conversions") << "%d %d" << 35.0 << "35";
    QTest::newRow("star width") << "%*d" << 35.0 << "35";
    QTest::newRow("huge width") << "%999999999d" << 35.0 << "35";
    QTest::newRow("lone percent") << "100%" << 35.0 << "35";
    QTest::newRow("long double") << "%Lf" << 35.0 << "35";
  }
  void textFormats() {
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, text);
    MetroCirclerate g(nullptr);
    QVERIFY(g.setProperty("formatStr", format));
    g.setValue(value);
    QCOMPARE(g.valueText(), text);
  }

  void textsAreDrawn() {
    Stage stage(kStage);
    MetroCirclerate g(&stage);
    g.move(10, 10);
    QVERIFY(ShowStage(stage));
    const QImage withText = Render(stage);
    g.setProperty("formatStr", "%s%s%s%n");  // drawn as the plain value, no crash
    const QImage plain = Render(stage);
    Quiet(g);
    const QImage none = Render(stage);
    QVERIFY(withText != none);
    QVERIFY(plain != none);
  }

  void idleGaugeIsNotRepainted() {
    Stage stage(kStage);
    Counted<MetroCirclerate> g(&stage);
    QVERIFY(ShowStage(stage));
    QCOMPARE(IdlePaints(g, 300), 0);
    g.setValue(80);
    QTRY_VERIFY(g.paints >= 1);
    QTest::qWait(200);
    QVERIFY2(g.paints <= 2, qPrintable(QString::number(g.paints)));
  }

  void layerOfZeroSizeGivesTheErrorLine() {
    MetroCirclerate g(nullptr);
    g.setObjectName("circleLoad1");
    g.resize(0, 0);
    StderrCapture capture;
    g.createImages();
    const QStringList lines = capture.take().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(IsErrorLine(lines[0], "metrocirclerate.cpp", "paintImageFG", "Nel controllo circleLoad1 ImageFG e' NULL"),
             qPrintable(lines[0]));
    QVERIFY(IsErrorLine(lines[1], "metrocirclerate.cpp", "paintImageBG", "Nel controllo circleLoad1 ImageBG e' NULL"));
    QVERIFY(IsErrorLine(lines[2], "metrocirclerate.cpp", "paintImage", "Nel controllo circleLoad1 Image e' NULL"));
  }
};

QTEST_MAIN(MetroCirclerateTest)
#include "metrocirclerate_test.moc"
