// MetroXbar: the bar length over, at and below its range, the empty bar of an
// empty range, the grid gaps, the text and the sample width the bar leaves
// for it, colours written by name, and a bar that stays idle between changes
// (eleven of them, as on the viewer's input page).

#include "metroxbar.h"
#include "widget_test_support.h"

#include <QFontMetrics>

#include <climits>
#include <memory>
#include <vector>

namespace {

const QColor kStage(10, 200, 10);
const QColor kBar(0, 174, 240);
const QColor kEmpty(167, 167, 167);

// A bar of barWidth 200 at (0, 0) of the stage, 20 pixels high.
int WidthFor200(const MetroXbar &bar, const QString &measure) {
  return 200 + QFontMetrics(bar.font()).horizontalAdvance(QString("138") + measure);
}

}  // namespace

class MetroXbarTest : public QObject {
  Q_OBJECT

 private slots:
  void defaultsAndSampleWidth() {
    Stage stage(kStage);
    MetroXbar bar(&stage);
    QCOMPARE(bar.getValue(), 35);
    QCOMPARE(bar.getMaxValue(), 300);
    QCOMPARE(bar.getMinValue(), 0);
    QCOMPARE(bar.getMeasure(), QString());
    QCOMPARE(bar.property("foregroundcolor").value<QColor>(), kBar);
    QCOMPARE(bar.property("backgroundcolor").value<QColor>(), kEmpty);
    // Built with the sample 138V; the first event measures with the unit held.
    const QFontMetrics fm(bar.font());
    QCOMPARE(bar.getBarWidth(), bar.width() - fm.horizontalAdvance("138V"));
    bar.setGeometry(0, 0, 260, 20);
    QVERIFY(ShowStage(stage));
    QCOMPARE(bar.getBarWidth(), 260 - fm.horizontalAdvance("138"));
    const QMetaObject *meta = bar.metaObject();
    QStringList names;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) names << meta->property(i).name();
    QCOMPARE(names, QStringList({"backgroundcolor", "foregroundcolor", "value", "maxValue", "minValue", "measure"}));
    QVERIFY(bar.qt_metacast("MetroStyle") == static_cast<MetroStyle *>(&bar));
  }

  void barLengthOverTheRange_data() {
    QTest::addColumn<int>("minValue");
    QTest::addColumn<int>("maxValue");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("end");
    QTest::newRow("inside") << 100 << 300 << 248 << 148;
    QTest::newRow("at the maximum") << 100 << 300 << 300 << 200;
    QTest::newRow("above") << 100 << 300 << 301 << 200;
    QTest::newRow("at the minimum") << 100 << 300 << 100 << 0;
    QTest::newRow("below") << 100 << 300 << 50 << -50;
    QTest::newRow("negative range") << -50 << 50 << 0 << 100;
    // Far-apart values: the arithmetic is 64-bit, never overflows.
    QTest::newRow("widest range, top") << INT_MIN << INT_MAX << INT_MAX << 200;
    QTest::newRow("widest range, middle") << INT_MIN << INT_MAX << 0 << 100;
    QTest::newRow("value far above") << 0 << 300 << INT_MAX << 200;
    // An empty or reversed range has no place for any value: empty bar.
    QTest::newRow("empty range, at") << 200 << 200 << 200 << 0;
    QTest::newRow("empty range, below") << 200 << 200 << 100 << 0;
    QTest::newRow("empty range, above") << 200 << 200 << 300 << 0;
    QTest::newRow("reversed range") << 300 << 100 << 50 << 0;
  }
  void barLengthOverTheRange() {
    QFETCH(int, minValue);
    QFETCH(int, maxValue);
    QFETCH(int, value);
    QFETCH(int, end);
    Stage stage(kStage);
    MetroXbar bar(&stage);
    bar.setGeometry(0, 0, WidthFor200(bar, ""), 20);
    bar.setMinValue(minValue);
    bar.setMaxValue(maxValue);
    bar.setValue(value);
    QVERIFY(ShowStage(stage));
    QCOMPARE(bar.getBarWidth(), 200);
    QCOMPARE(bar.barEnd(), end);
    const QImage shot = Render(stage);
    // Every cell left of the end is filled, every cell right of it empty.
    for (int cell = 0; cell < 10; ++cell) {
      const int x = cell * 20 + 10;
      const QColor expected = x <= end ? kBar : kEmpty;
      QVERIFY2(SameColour(shot.pixelColor(x, 10), expected),
               qPrintable(QString("cell %1: %2").arg(cell).arg(Describe(shot.pixelColor(x, 10)))));
    }
  }

  void gridSplitsTheBarIntoTenCells() {
    Stage stage(kStage);
    MetroXbar bar(&stage);
    bar.setGeometry(0, 0, WidthFor200(bar, ""), 20);
    bar.setMinValue(100);
    bar.setValue(301);
    QVERIFY(ShowStage(stage));
    const QImage shot = Render(stage);
    // Gaps (the stage shows through) at x = 1, 21, ..., 181, the frame at 200
    // and the top and bottom rows; bar colour between them.
    for (int i = 0; i < 10; ++i) {
      const int gap = 200 * i / 10 + 1;
      COMPARE_COLOUR(shot.pixelColor(gap, 10), kStage);
      COMPARE_COLOUR(shot.pixelColor(gap + 1, 10), kBar);
      COMPARE_COLOUR(shot.pixelColor(gap + 18, 10), kBar);
    }
    COMPARE_COLOUR(shot.pixelColor(200, 10), kStage);
    COMPARE_COLOUR(shot.pixelColor(100, 1), kStage);
    COMPARE_COLOUR(shot.pixelColor(100, 19), kStage);
    COMPARE_COLOUR(shot.pixelColor(0, 10), kStage);
  }

  void textAndUnit() {
    Stage stage(kStage);
    MetroXbar bar(&stage);
    bar.setGeometry(0, 0, WidthFor200(bar, "A"), 20);
    bar.setValue(248);
    QVERIFY(ShowStage(stage));
    const int widthBefore = bar.getBarWidth();
    const QImage before = Render(stage);
    bar.setMeasure("A");
    const QImage after = Render(stage);
    // The next paint measures the bar for the new unit.
    QCOMPARE(bar.getBarWidth(), 200);
    QVERIFY(widthBefore != 200 || QFontMetrics(bar.font()).horizontalAdvance("A") == 0);
    // Text right of the bar, in black.
    const bool black = HasInk(after, QRect(202, 0, bar.width() - 202, 20), Qt::black, 40);
    QVERIFY(black);
    QVERIFY(before != after);
  }

  void coloursWrittenByName() {
    Stage stage(kStage);
    MetroXbar bar(&stage);
    bar.setGeometry(0, 0, WidthFor200(bar, ""), 20);
    bar.setValue(150);  // half of 0..300
    QVERIFY(ShowStage(stage));
    Render(stage);
    QVERIFY(bar.setProperty("backgroundcolor", QColor(20, 20, 120)));
    QVERIFY(bar.setProperty("foregroundcolor", QColor(200, 0, 200)));
    const QImage shot = Render(stage);
    COMPARE_COLOUR(shot.pixelColor(50, 10), QColor(200, 0, 200));
    COMPARE_COLOUR(shot.pixelColor(150, 10), QColor(20, 20, 120));
  }

  // A paint must not ask for the next one: idle bars are not repainted.
  void idleBarsAreNotRepainted() {
    Stage stage(kStage, QSize(300, 280));
    std::vector<std::unique_ptr<Counted<MetroXbar>>> bars;
    for (int i = 0; i < 11; ++i) {
      bars.emplace_back(new Counted<MetroXbar>(&stage));
      bars.back()->setGeometry(0, i * 24, 260, 20);
      bars.back()->setMeasure("V");
      bars.back()->setValue(200 + i);
    }
    QVERIFY(ShowStage(stage));
    // Settled once a tenth of a second passes without a paint (a bar that
    // paints without end never settles and fails below).
    auto total = [&bars] {
      int n = 0;
      for (auto &b : bars) n += b->paints;
      return n;
    };
    for (int tries = 0; tries < 20; ++tries) {
      const int before = total();
      QTest::qWait(100);
      if (total() == before) break;
    }
    for (auto &b : bars) b->paints = 0;
    QTest::qWait(300);
    QCOMPARE(total(), 0);

    // A change repaints its bar once (or twice), not without end.
    bars[3]->setValue(250);
    QTRY_VERIFY(bars[3]->paints >= 1);
    QTest::qWait(200);
    QVERIFY2(bars[3]->paints <= 2, qPrintable(QString::number(bars[3]->paints)));
    QCOMPARE(total(), bars[3]->paints);
  }

  void layerOfZeroSizeGivesTheErrorLine() {
    Stage stage(kStage);
    MetroXbar bar(&stage);
    bar.setObjectName("metroxbarStandardVin1OnLine");
    bar.setGeometry(0, 0, 100, 0);
    StderrCapture capture;
    bar.createImages();
    const QStringList lines = capture.take().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(IsErrorLine(lines[0], "metroxbar.cpp", "paintImageFG",
                         "Nel controllo metroxbarStandardVin1OnLine ImageFG e' NULL"),
             qPrintable(lines[0]));
    QVERIFY(IsErrorLine(lines[1], "metroxbar.cpp", "paintImageBG",
                        "Nel controllo metroxbarStandardVin1OnLine ImageBG e' NULL"));
    QVERIFY(IsErrorLine(lines[2], "metroxbar.cpp", "paintImage",
                        "Nel controllo metroxbarStandardVin1OnLine Image e' NULL"));
  }
};

QTEST_MAIN(MetroXbarTest)
#include "metroxbar_test.moc"
