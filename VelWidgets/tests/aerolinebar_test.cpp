// AeroLinebar: the split into bar and tick strip, the value text and its
// format (also formats that could not print a number safely), the tick
// interval rule, the ticks drawn (also over an empty range, a range that grew
// after the interval was set, and ranges without finite ends), the fill, where
// the text sits, properties by name and the error line of an empty text.

#include "aerolinebar.h"
#include "widget_test_support.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtTest>

#include <limits>

namespace {

const QColor kStage(10, 200, 10);
const QColor kFill(238, 28, 37);
const QColor kInk(0, 0, 255);

class Bar : public AeroLinebar {
 public:
  using AeroLinebar::AeroLinebar;
  QImage *textLayer() const { return ImageText; }
};

struct Shown {
  Stage stage{kStage, QSize(460, 120)};
  Bar bar{&stage};
  explicit Shown(int w = 200, int h = 50) {
    bar.setGeometry(10, 10, w, h);
    bar.setColor(kFill);
    bar.setShadow(kFill);
    bar.setColorText(kInk);
    stage.show();
    QCoreApplication::processEvents();
  }
  QImage shot() { return RenderAlone(bar); }
  // Ticks: runs of drawn columns along a row in the middle of the strip.
  int ticks() {
    const QImage image = shot();
    const int y = bar.height() - qMax(1, bar.getTickHeight() / 2);
    int runs = 0;
    bool inRun = false;
    for (int x = 0; x < image.width(); ++x) {
      const bool drawn = qAlpha(image.pixel(x, y)) > 40;
      if (drawn && !inRun) ++runs;
      inRun = drawn;
    }
    return runs;
  }
  bool filledAt(int x) { return SameColour(shot().pixelColor(x, bar.getBarHeight() / 2 + 4), kFill, 40); }
  int textWidth() const { return bar.textLayer() ? bar.textLayer()->width() : 0; }
  QPair<int, int> inkColumns() {
    const QImage image = shot();
    return InkColumns(image, QRect(0, 0, image.width(), bar.getBarHeight()), kInk, 90);
  }
};

}  // namespace

class AeroLinebarTest : public QObject {
  Q_OBJECT

 private slots:
  void defaults() {
    Bar bar;
    QCOMPARE(bar.getTickSize(), 20);
    QCOMPARE(bar.getTickInterval(), 10.0);
    QCOMPARE(bar.getMinValueF(), 0.0);
    QCOMPARE(bar.getMaxValueF(), 100.0);
    QCOMPARE(bar.getValueF(), 50.0);
    QCOMPARE(bar.getValuePosition(), AeroLinebar::NoVal);
    QCOMPARE(bar.getValueFormat(), QString("%.02f%%"));
    QVERIFY(!bar.getColorText().isValid());
    QVERIFY(bar.getBold());
    QVERIFY(bar.text().isNull());
    QVERIFY(bar.qt_metacast("AeroStyle") == static_cast<AeroStyle *>(&bar));
  }

  void splitArea_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("tickSize");
    QTest::addColumn<int>("storedSize");
    QTest::addColumn<int>("tickHeight");
    QTest::addColumn<int>("barHeight");
    QTest::newRow("default") << 100 << 20 << 20 << 20 << 78;
    QTest::newRow("no ticks") << 100 << 0 << 0 << 0 << 100;
    QTest::newRow("above 100") << 100 << 150 << 100 << 100 << -2;
    QTest::newRow("below 0") << 100 << -5 << 0 << 0 << 100;
    QTest::newRow("low bar") << 7 << 20 << 20 << 1 << 4;
  }
  void splitArea() {
    QFETCH(int, height);
    QFETCH(int, tickSize);
    QFETCH(int, storedSize);
    QFETCH(int, tickHeight);
    QFETCH(int, barHeight);
    Shown s(200, height);
    QVERIFY(s.bar.setProperty("tickSize", tickSize));
    QCOMPARE(s.bar.getTickSize(), storedSize);
    QCOMPARE(s.bar.getTickHeight(), tickHeight);
    QCOMPARE(s.bar.getBarHeight(), barHeight);
    s.shot();  // draws without complaint, also with no room for the bar
    s.bar.resize(200, 2 * height);
    QCoreApplication::processEvents();
    QCOMPARE(s.bar.getTickHeight(), qMax(0, 2 * height * storedSize / 100));
  }

  // A text is taken only when it differs from the one shown; only then is the
  // value stored.
  void valueText() {
    Bar bar;
    QVERIFY(bar.text().isNull());
    bar.setValue(50.0);
    QCOMPARE(bar.text(), QString("50.00%"));
    QCOMPARE(bar.getValueF(), 50.0);
    bar.setValue(50.001);
    QCOMPARE(bar.getValueF(), 50.0);
    QVERIFY(bar.setProperty("valueF", 75.0));
    QCOMPARE(bar.text(), QString("75.00%"));
    QCOMPARE(bar.property("valueF"), QVariant(75.0));
  }

  // Formats that cannot print the number safely give its plain form instead
  // of reading an argument that is not there.
  void valueFormat_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::newRow("volts") << "%.1f V" << "50.0 V";
    QTest::newRow("non-ASCII text") << QString::fromUtf8("%.0f\u00b0C") << QString::fromUtf8("50\u00b0C");
    QTest::newRow("exponent, flags, width") << "%+09.2e" << "+5.00e+01";
    QTest::newRow("long double length") << "%lf" << "50.000000";
    QTest::newRow("integer") << "%d%%" << "50%";
    QTest::newRow("no conversion") << "full" << "full";
    QTest::newRow("string") << "%s" << "50";
    QTest::newRow("store count") << "%n" << "50";
    QTest::newRow("two values") << "%f %f" << "50";
    QTest::newRow("star width") << "%*f" << "50";
    QTest::newRow("position") << "%1$f" << "50";
    QTest::newRow("lone percent") << "50%" << "50";
    QTest::newRow("L length") << "%Lf" << "50";
  }
  void valueFormat() {
    QFETCH(QString, format);
    QFETCH(QString, text);
    Bar bar;
    bar.setValue(50.0);
    QVERIFY(bar.setProperty("valueFormat", format));
    QCOMPARE(bar.getValueFormat(), format);
    // The slot does the same.
    Bar other;
    other.setValue(50.0);
    QVERIFY(QMetaObject::invokeMethod(&other, "setValueFormat", Q_ARG(QString, format)));
    QCOMPARE(other.text(), text);
    QCOMPARE(bar.text(), text);
  }

  void tickIntervalRule_data() {
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("written");
    QTest::addColumn<double>("stored");
    QTest::newRow("100 intervals") << 0.0 << 100.0 << 1.0 << 10.0;
    QTest::newRow("50 intervals") << 0.0 << 100.0 << 2.0 << 2.0;
    QTest::newRow("negative") << 0.0 << 100.0 << -5.0 << -5.0;
    QTest::newRow("zero") << 0.0 << 100.0 << 0.0 << 10.0;
    QTest::newRow("zero over an empty range") << 50.0 << 50.0 << 0.0 << 0.0;
    QTest::newRow("one over an empty range") << 50.0 << 50.0 << 1.0 << 1.0;
    QTest::newRow("shifted range, 80 intervals") << 180.0 << 260.0 << 1.0 << 8.0;
  }
  void tickIntervalRule() {
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, written);
    QFETCH(double, stored);
    Bar bar;
    bar.setProperty("minValueF", minimum);
    bar.setProperty("maxValueF", maximum);
    QVERIFY(bar.setProperty("tickInterval", written));
    QCOMPARE(bar.getTickInterval(), stored);
  }

  // Drawn ticks, counted; every case ends, whatever the range.
  void ticks_data() {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("interval");
    QTest::addColumn<int>("ticks");
    QTest::newRow("default") << 200 << 0.0 << 100.0 << 10.0 << 11;
    QTest::newRow("50 intervals") << 404 << 0.0 << 100.0 << 2.0 << 51;
    QTest::newRow("negative interval: every 1.0") << 404 << 0.0 << 100.0 << -5.0 << 101;
    QTest::newRow("shifted range") << 200 << 180.0 << 260.0 << 20.0 << 5;
    QTest::newRow("empty range: one tick") << 200 << 50.0 << 50.0 << 10.0 << 1;
    QTest::newRow("reversed range: none") << 200 << 100.0 << 0.0 << 10.0 << 0;
    QTest::newRow("infinite maximum: none") << 200 << 0.0 << inf << 10.0 << 0;
    QTest::newRow("NaN maximum: none") << 200 << 0.0 << nan << 10.0 << 0;
    QTest::newRow("overflowing range: none") << 200 << -1e308 << 1e308 << 10.0 << 0;
  }
  void ticks() {
    QFETCH(int, width);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, interval);
    QFETCH(int, ticks);
    Shown s(width, 50);
    s.bar.setProperty("minValueF", minimum);
    s.bar.setProperty("maxValueF", maximum);
    s.bar.setProperty("tickInterval", interval);
    QCOMPARE(s.ticks(), ticks);
  }

  // The interval was fine for the range it was written for; the range then
  // grows a hundred billion times. The ticks take a tenth of the new range
  // instead of drawing for ever; a change of range shows at once.
  void rangeThatGrows() {
    Shown s(200, 50);
    s.bar.setProperty("maxValueF", 10.0);
    s.bar.setProperty("tickInterval", 1.0);
    QCOMPARE(s.bar.getTickInterval(), 1.0);
    QCOMPARE(s.ticks(), 11);
    s.bar.setProperty("maxValueF", 1e12);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(s.ticks(), 11);
    QVERIFY(timer.elapsed() < 2000);
    s.bar.setProperty("maxValueF", 3.0);
    QCOMPARE(s.ticks(), 4);
    // Counting rather than summing keeps the tick at the maximum.
    s.bar.setProperty("maxValueF", 0.3);
    s.bar.setProperty("tickInterval", 0.03);
    QCOMPARE(s.ticks(), 11);
  }

  void fill() {
    Shown s(200, 50);
    s.bar.setValue(50.0);
    QVERIFY(s.filledAt(90));
    QVERIFY(!s.filledAt(110));
    s.bar.setValue(-10.0);  // below the minimum: no fill
    QVERIFY(!s.filledAt(10));
    s.bar.setValue(150.0);  // above the maximum: the whole bar
    QVERIFY(s.filledAt(10));
    QVERIFY(s.filledAt(190));
    s.bar.setEnabled(false);
    const QColor disabled = s.shot().pixelColor(100, s.bar.getBarHeight() / 2 + 4);
    QVERIFY2(disabled.lightness() > kFill.lightness() + 30, qPrintable(Describe(disabled)));
  }

  // With the minimum equal to the maximum nothing divides by zero: a value at
  // the range fills nothing, one beyond it the whole bar.
  void emptyRange() {
    Shown s(200, 50);
    s.bar.setProperty("minValueF", 50.0);
    s.bar.setProperty("maxValueF", 50.0);
    s.bar.setValue(50.0);
    QVERIFY(!s.filledAt(10));
    QVERIFY(!s.filledAt(190));
    QCOMPARE(s.bar.fillWidth(), 0);
    s.bar.setValue(60.0);
    QCOMPARE(s.bar.fillWidth(), 200);
    QVERIFY(s.filledAt(190));
    s.bar.setValue(40.0);
    QCOMPARE(s.bar.fillWidth(), 0);
  }

  // No text until the first setValue; then beside, on or inside the fill.
  void textPlaces() {
    Shown s(200, 50);
    s.bar.setValuePosition(AeroLinebar::rightVal);
    QCOMPARE(s.inkColumns().first, -1);

    s.bar.setValue(100.0);
    auto ink = s.inkColumns();
    const int tw = s.textWidth();
    QVERIFY(tw > 10);
    QVERIFY2(ink.first >= 200 - tw - 2 - 2 && ink.second <= 200 - 2 - 2,
             qPrintable(QString("%1..%2").arg(ink.first).arg(ink.second)));

    s.bar.setValue(20.0);  // right of the fill's end (x 40)
    ink = s.inkColumns();
    QVERIFY(ink.first >= 42 && ink.second < 42 + s.textWidth());

    QVERIFY(s.bar.setProperty("valuePosition", "leftVal"));  // inside the fill, before its end (x 120)
    s.bar.setValue(60.0);
    ink = s.inkColumns();
    QVERIFY(ink.first >= 118 - s.textWidth() && ink.second < 118);

    s.bar.setValue(5.0);  // too short a fill for the text inside: at the left
    ink = s.inkColumns();
    QVERIFY(ink.first >= 4 && ink.second < 4 + s.textWidth());

    QVERIFY(s.bar.setProperty("valuePosition", 1));  // centred on the fill's end
    s.bar.setValue(50.0);
    ink = s.inkColumns();
    QVERIFY(qAbs((ink.first + ink.second) / 2 - 100) <= 3);

    QVERIFY(s.bar.setProperty("valuePosition", AeroLinebar::NoVal));
    QCOMPARE(s.inkColumns().first, -1);
  }

  // An empty (not null) text measures 0 wide: one error line, no text, and
  // the rest of the bar is still drawn.
  void emptyTextGivesTheErrorLine() {
    Shown s(200, 50);
    s.bar.setObjectName("loadBar");
    s.bar.setValuePosition(AeroLinebar::CenterVal);
    s.bar.setText(QString(""));
    StderrCapture capture;
    const int ticks = s.ticks();
    const QString err = capture.take();
    const QRegularExpression line("^\\[\\d\\d:\\d\\d:\\d\\d\\]\\.\\./VelWidgets/aerolinebar\\.cpp "
                                  "Err \\(createImages\\): Nel controllo loadBar ImageText e' NULL\n$");
    QVERIFY2(line.match(err).hasMatch(), qPrintable(err));
    QVERIFY(s.bar.textLayer() == nullptr);
    QCOMPARE(ticks, 11);
  }

  void errorLinesOfTheOtherLayers() {
    Bar bar;
    bar.setObjectName("b");
    bar.resize(0, 50);
    bar.setProperty("tickSize", 20);  // splits the new height
    StderrCapture capture;
    bar.paintImage();
    bar.paintImageShadow();
    bar.createImages();
    const QString err = capture.take();
    for (const char *expected : {"\\(paintImage\\): Nel controllo b Image e' NULL",
                                 "\\(paintImageShadow\\): Nel controllo b ImageShadow e' NULL",
                                 "\\(paintTick\\): Nel controllo b ImageTick e' NULL"})
      QVERIFY2(QRegularExpression(QString("aerolinebar\\.cpp Err ") + expected).match(err).hasMatch(),
               qPrintable(err));
  }
};

QTEST_MAIN(AeroLinebarTest)
#include "aerolinebar_test.moc"
