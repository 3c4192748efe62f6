// AeroSwitch: a new switch is checkable and unchecked; clicks and the three
// operations toggle it with the signals in order; the checked look uses the
// highlight colour; the operations repaint at once and do nothing when the
// state is already the asked one; the error line of its second layer.

#include "aeroswitch.h"
#include "widget_test_support.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

const QColor kStage(10, 200, 10);
const QColor kColour(0, 174, 240), kHighlight(247, 148, 50);

using Switch = Counted<AeroSwitch>;

struct Recorder {
  QStringList log;
  explicit Recorder(QAbstractButton *b) {
    QObject::connect(b, &QAbstractButton::toggled, [this](bool on) { log << QString("toggled(%1)").arg(on); });
    QObject::connect(b, &QAbstractButton::clicked, [this](bool on) { log << QString("clicked(%1)").arg(on); });
  }
};

// The body's outer gradient colour shows just inside the bottom outline,
// below the gloss (the inner outline, drawn in that colour).
QColor BodyEnd(QWidget &stage) {
  QCoreApplication::processEvents();
  return stage.grab().toImage().pixelColor(10 + 80, 10 + 47);
}

struct Shown {
  Stage stage{kStage};
  Switch sw{&stage};
  Shown() {
    sw.setGeometry(10, 10, 160, 50);
    sw.setColor(kColour);
    sw.setHighlight(kHighlight);
    stage.show();
    QCoreApplication::processEvents();
    stage.grab();
  }
};

bool Near(QColor a, QColor b) { return SameColour(a, b, 14); }

}  // namespace

class AeroSwitchTest : public QObject {
  Q_OBJECT

 private slots:
  void newSwitch() {
    Switch sw;
    QVERIFY(sw.isCheckable());
    QVERIFY(!sw.isChecked());
    QCOMPARE(sw.getHighlight(), QColor(192, 192, 192));
    QVERIFY(sw.qt_metacast("AeroButton") != nullptr);
    QVERIFY(sw.qt_metacast("AeroStyle") == static_cast<AeroStyle *>(&sw));
  }

  void clicksToggleAndShowTheHighlight() {
    Shown s;
    Recorder rec(&s.sw);
    QVERIFY2(Near(BodyEnd(s.stage), kColour), qPrintable(Describe(BodyEnd(s.stage))));
    QTest::mouseClick(&s.sw, Qt::LeftButton, Qt::NoModifier, QPoint(80, 25));
    QVERIFY(s.sw.isChecked());
    QVERIFY2(Near(BodyEnd(s.stage), kHighlight), qPrintable(Describe(BodyEnd(s.stage))));
    QTest::mouseClick(&s.sw, Qt::LeftButton, Qt::NoModifier, QPoint(80, 25));
    QVERIFY(!s.sw.isChecked());
    QVERIFY(Near(BodyEnd(s.stage), kColour));
    QCOMPARE(rec.log, (QStringList{"toggled(1)", "clicked(1)", "toggled(0)", "clicked(0)"}));
  }

  // Each change repaints before the call returns; a call that changes
  // nothing neither repaints nor emits.
  void operationsFromCode() {
    Shown s;
    Recorder rec(&s.sw);
    QCoreApplication::processEvents();
    s.sw.paints = 0;

    s.sw.unselectSwitch();
    QCoreApplication::processEvents();
    QCOMPARE(s.sw.paints, 0);

    s.sw.selectSwitch();
    QVERIFY(s.sw.isChecked());
    QVERIFY(s.sw.paints >= 1);
    QCoreApplication::processEvents();
    s.sw.paints = 0;
    s.sw.selectSwitch();
    QCoreApplication::processEvents();
    QCOMPARE(s.sw.paints, 0);

    s.sw.clickedSwitch();
    QVERIFY(!s.sw.isChecked());
    QVERIFY(s.sw.paints >= 1);
    s.sw.clickedSwitch();
    QVERIFY(s.sw.isChecked());
    s.sw.unselectSwitch();
    QVERIFY(!s.sw.isChecked());
    QCOMPARE(rec.log, (QStringList{"toggled(1)", "toggled(0)", "toggled(1)", "toggled(0)"}));
  }

  // A new highlight shows only in the checked look.
  void highlightShowsWhenChecked() {
    Shown s;
    const QColor before = BodyEnd(s.stage);
    s.sw.setProperty("highlight", QColor(238, 28, 37));
    QCOMPARE(BodyEnd(s.stage), before);
    s.sw.selectSwitch();
    QVERIFY2(Near(BodyEnd(s.stage), QColor(238, 28, 37)), qPrintable(Describe(BodyEnd(s.stage))));
  }

  void disabledCheckedIsLighter() {
    Shown s;
    s.sw.selectSwitch();
    s.sw.setEnabled(false);
    QVERIFY2(Near(BodyEnd(s.stage), AeroStyle::disabledColor(kHighlight)), qPrintable(Describe(BodyEnd(s.stage))));
    QCOMPARE(s.sw.getHighlight(), kHighlight);
  }

  void errorLinesForLayersThatCannotBeBuilt() {
    Switch sw;
    sw.setObjectName("bypass");
    sw.resize(40, 0);
    StderrCapture capture;
    sw.createImages();
    const QString err = capture.take();
    const QRegularExpression lines(
        "^\\[\\d\\d:\\d\\d:\\d\\d\\]\\.\\./VelWidgets/aerobutton\\.cpp Err \\(paintImage\\): "
        "Nel controllo bypass Image e' NULL\n"
        "\\[\\d\\d:\\d\\d:\\d\\d\\]\\.\\./VelWidgets/aeroswitch\\.cpp Err \\(paintImagePressed\\): "
        "Nel controllo bypass ImagePressed e' NULL\n$");
    QVERIFY2(lines.match(err).hasMatch(), qPrintable(err));
  }
};

QTEST_MAIN(AeroSwitchTest)
#include "aeroswitch_test.moc"
