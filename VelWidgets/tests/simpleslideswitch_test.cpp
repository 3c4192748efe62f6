// SimpleSlideSwitch: size and thresholds, setChecked and its signal, clicks and
// drags with the signals they emit in order, margins and pictures set by name,
// and the look of its states.

#include "simpleslideswitch.h"
#include "widget_test_support.h"

#include <QtTest>

namespace {

// Everything the switch emits, in order.
struct Recorder {
  // The connections keep a pointer to the Recorder, so it must stay where it is, neither copied
  // nor moved, as long as the switch can emit. Booleans are logged as 1 and 0.
  QStringList log;
  explicit Recorder(SimpleSlideSwitch *sw) {
    QObject::connect(sw, &QAbstractButton::toggled, [this](bool on) { log << QString("toggled(%1)").arg(on); });
    QObject::connect(sw, &QAbstractButton::pressed, [this] { log << "pressed"; });
    QObject::connect(sw, &QAbstractButton::released, [this] { log << "released"; });
    QObject::connect(sw, &QAbstractButton::clicked, [this](bool on) { log << QString("clicked(%1)").arg(on); });
  }
};

// Four different colours, so one pixel of free track tells both the check state and whether the
// switch is enabled.
const QColor kOffTrack(0xd8, 0xd8, 0xd8), kOnTrack(0x88, 0xd0, 0xf0);
const QColor kOffTrackDisabled(0xe8, 0xe8, 0xe8), kOnTrackDisabled(0xc0, 0xe8, 0xf8);

// Takes x in the switch's own coordinates and works only for a switch moved to (10, 10). Row 13 is
// the middle of its 27 pixels.
QColor TrackAt(Stage &stage, int x) { return PixelOf(&stage, QPoint(10 + x, 10 + 13)); }

}  // namespace

class SimpleSlideSwitchTest : public QObject {
  Q_OBJECT

 private slots:
  void newSwitch() {
    Stage stage;
    SimpleSlideSwitch sw(&stage);
    QCOMPARE(sw.size(), QSize(78, 27));
    QCOMPARE(sw.minimumSize(), QSize(78, 27));
    QCOMPARE(sw.maximumSize(), QSize(78, 27));
    QCOMPARE(sw.iconSize(), QSize(78, 27));
    QVERIFY(sw.isCheckable());
    QVERIFY(!sw.isChecked());
    QVERIFY(sw.hasMouseTracking());
    QCOMPARE(sw.getKnobPos(), QPoint(0, 0));
    // The thresholds lie at 45 % and 55 % of the width, cut to whole pixels: 0.45 x 78 = 35.1
    // gives 35 and 0.55 x 78 = 42.9 gives 42.
    QCOMPARE(sw.getThresholdLeft(), 35);
    QCOMPARE(sw.getThresholdRight(), 42);
    QCOMPARE(sw.getBtnImg().size(), QSize(27, 27));
    QCOMPARE(sw.getBtnDisImg().size(), QSize(28, 28));
  }

  void outsideResizeSnapsBack() {
    Stage stage;
    SimpleSlideSwitch sw(&stage);
    stage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage));
    // Minimum and maximum are both 78 x 27, so a request for any other size, larger or smaller,
    // has to end at that size.
    sw.resize(200, 80);
    QCOMPARE(sw.size(), QSize(78, 27));
    sw.setGeometry(0, 0, 10, 10);
    QCOMPARE(sw.size(), QSize(78, 27));
  }

  void setCheckedEmitsOnlyOnChange() {
    Stage stage;
    SimpleSlideSwitch sw(&stage);
    Recorder rec(&sw);
    sw.setChecked(false);
    QCOMPARE(rec.log, QStringList());
    sw.setChecked(true);
    // At rest in the on state the knob touches the right end: width 78 less the knob's 27 is 51.
    QCOMPARE(sw.getKnobPos().x(), 78 - 27);
    sw.setChecked(true);
    sw.setChecked(false);
    QCOMPARE(sw.getKnobPos().x(), 0);
    QCOMPARE(rec.log, (QStringList{"toggled(1)", "toggled(0)"}));
  }

  // A slot that turns the switch back off while it turns on runs nested.
  void slotUndoingTheChange() {
    Stage stage;
    SimpleSlideSwitch sw(&stage);
    Recorder rec(&sw);
    // Connected after the Recorder on purpose: Qt calls slots in the order of connection, so
    // toggled(1) is logged before this slot causes the nested toggled(0). The other way round the
    // log would be reversed.
    QObject::connect(&sw, &QAbstractButton::toggled, [&sw](bool on) {
      if (on) sw.setChecked(false);
    });
    sw.setChecked(true);
    QCOMPARE(rec.log, (QStringList{"toggled(1)", "toggled(0)"}));
    QVERIFY(!sw.isChecked());
    // The outer setChecked(true) resumes after the nested call has switched off. It must not then
    // put the knob at the on place, 51, for a state that no longer holds.
    QCOMPARE(sw.getKnobPos().x(), 0);
  }

  // The knob covers x 0 to 26 when off and 51 to 77 when on. A press on it logs "pressed"; a press
  // elsewhere logs nothing by itself. From off a drag must pass 42 to switch, so 40 springs back
  // and 50 switches; from on it must go below 35, so 38 springs back and 20 switches.
  void clicksAndDrags_data() {
    QTest::addColumn<bool>("startOn");
    QTest::addColumn<int>("pressX");
    QTest::addColumn<int>("moveX");  // -1: no move
    QTest::addColumn<int>("releaseX");
    QTest::addColumn<bool>("endOn");
    // The trailing underscore is needed because Qt defines `signals` as a macro.
    QTest::addColumn<QStringList>("signals_");
    QTest::newRow("click off at 35") << false << 35 << -1 << 35 << true << QStringList{"toggled(1)"};
    QTest::newRow("click off at 60") << false << 60 << -1 << 60 << true << QStringList{"toggled(1)"};
    // A plain click on the knob logs "pressed" and the toggle, but neither "released" nor
    // "clicked". Those two follow only in the drags that switch.
    QTest::newRow("click on the knob") << false << 10 << -1 << 10 << true << QStringList{"pressed", "toggled(1)"};
    QTest::newRow("click on at 10") << true << 10 << -1 << 10 << false << QStringList{"toggled(0)"};
    QTest::newRow("drag from off short") << false << 10 << 30 << 40 << false << QStringList{"pressed"};
    QTest::newRow("drag from off past 55%")
        << false << 10 << 45 << 50 << true << QStringList{"pressed", "toggled(1)", "released", "clicked(1)"};
    QTest::newRow("drag from on short") << true << 60 << 45 << 38 << true << QStringList{"pressed"};
    QTest::newRow("drag from on past 45%")
        << true << 60 << 30 << 20 << false << QStringList{"pressed", "toggled(0)", "released", "clicked(0)"};
    // The press at 60 misses the knob of an off switch, and the move keeps it from counting as a
    // click, so nothing is emitted and the state stays.
    QTest::newRow("move outside a knob zone") << false << 60 << 65 << 60 << false << QStringList{};
  }
  void clicksAndDrags() {
    QFETCH(bool, startOn);
    QFETCH(int, pressX);
    QFETCH(int, moveX);
    QFETCH(int, releaseX);
    QFETCH(bool, endOn);
    QFETCH(QStringList, signals_);
    Stage stage;
    SimpleSlideSwitch sw(&stage);
    sw.move(10, 10);
    stage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage));
    // The start state is set before the Recorder exists, so its toggled signal does not appear in
    // the log.
    sw.setChecked(startOn);
    Recorder rec(&sw);
    SendMouse(&sw, QEvent::MouseButtonPress, QPoint(pressX, 13));
    if (moveX >= 0) SendMouse(&sw, QEvent::MouseMove, QPoint(moveX, 13));
    SendMouse(&sw, QEvent::MouseButtonRelease, QPoint(releaseX, 13));
    QCOMPARE(sw.isChecked(), endOn);
    QCOMPARE(rec.log, signals_);
    QCOMPARE(sw.getKnobPos().x(), endOn ? 78 - 27 : 0);  // at rest for the state
    // Some of these sequences end without a "released" signal, yet none may leave the button in
    // its pressed state.
    QVERIFY(!sw.isDown());
  }

  void knobFollowsTheDrag() {
    Stage stage;
    SimpleSlideSwitch sw(&stage);
    sw.move(10, 10);
    stage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage));
    SendMouse(&sw, QEvent::MouseButtonPress, QPoint(10, 13));
    // With its centre at 38 the 27 pixel knob spans about 25 to 51, so 20 and 60 are free track on
    // either side of it. 38 is still short of the right threshold, 42, so the release below
    // springs back.
    SendMouse(&sw, QEvent::MouseMove, QPoint(38, 13));
    // The on colour fills up to the pointer; the knob is centred on it.
    COMPARE_COLOUR(TrackAt(stage, 20), kOnTrack);
    COMPARE_COLOUR(TrackAt(stage, 60), kOffTrack);
    QVERIFY(!SameColour(TrackAt(stage, 38), kOnTrack, 10));
    SendMouse(&sw, QEvent::MouseButtonRelease, QPoint(38, 13));
    COMPARE_COLOUR(TrackAt(stage, 40), kOffTrack);  // sprang back
    QCOMPARE(sw.getKnobPos().x(), 0);
  }

  // Past the threshold but released below the widget: the base does not
  // switch, and the knob and its fill return to the state in force.
  void dragReleasedOutside() {
    Stage stage;
    SimpleSlideSwitch sw(&stage);
    sw.move(10, 10);
    stage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage));
    Recorder rec(&sw);
    SendMouse(&sw, QEvent::MouseButtonPress, QPoint(10, 13));
    // x = 50 is past the threshold of 42, but y = 40 lies below the 27 pixel high widget, so only
    // the place of the release can prevent the switch.
    SendMouse(&sw, QEvent::MouseMove, QPoint(50, 40));
    SendMouse(&sw, QEvent::MouseButtonRelease, QPoint(50, 40));
    QVERIFY(!sw.isChecked());
    QCOMPARE(rec.log, QStringList{"pressed"});
    QCOMPARE(sw.getKnobPos().x(), 0);
    COMPARE_COLOUR(TrackAt(stage, 40), kOffTrack);
  }

  // An invalid QColor marks the end hidden by the knob, which is not sampled: x = 20 is under it
  // when off, x = 60 when on.
  void looks_data() {
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QColor>("left");
    QTest::addColumn<QColor>("right");
    QTest::newRow("off") << false << true << QColor() << kOffTrack;
    QTest::newRow("on") << true << true << kOnTrack << QColor();
    QTest::newRow("off disabled") << false << false << QColor() << kOffTrackDisabled;
    QTest::newRow("on disabled") << true << false << kOnTrackDisabled << QColor();
  }
  void looks() {
    QFETCH(bool, on);
    QFETCH(bool, enabled);
    QFETCH(QColor, left);
    QFETCH(QColor, right);
    Stage stage;
    SimpleSlideSwitch sw(&stage);
    sw.move(10, 10);
    sw.setChecked(on);
    sw.setEnabled(enabled);
    stage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage));
    // The knob covers the other end, so only the free end shows the track.
    if (left.isValid()) COMPARE_COLOUR(TrackAt(stage, 20), left);
    if (right.isValid()) COMPARE_COLOUR(TrackAt(stage, 60), right);
  }

  // A change through the base's own paths moves the fill with the knob.
  void baseToggleMovesTheFill() {
    Stage stage;
    SimpleSlideSwitch sw(&stage);
    sw.move(10, 10);
    stage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage));
    Recorder rec(&sw);
    // The cast calls the base's own toggle() even if the switch declares one by that name. The
    // knob and its fill must then follow the state without the help of the switch's setChecked().
    static_cast<QAbstractButton &>(sw).toggle();
    QCOMPARE(sw.getKnobPos().x(), 78 - 27);
    COMPARE_COLOUR(TrackAt(stage, 20), kOnTrack);
    sw.click();
    QCOMPARE(sw.getKnobPos().x(), 0);
    COMPARE_COLOUR(TrackAt(stage, 40), kOffTrack);
    // toggle() adds only its toggled signal, while click() goes through the base's full sequence,
    // so "released" and "clicked" appear here although a mouse click on the knob does not log
    // them.
    QCOMPARE(rec.log, (QStringList{"toggled(1)", "pressed", "toggled(0)", "released", "clicked(0)"}));
  }

  void marginsByName() {
    Stage stage;
    SimpleSlideSwitch sw(&stage);
    QVERIFY(sw.setProperty("marginLeft", 5));
    QVERIFY(sw.setProperty("marginRight", 5));
    QCOMPARE(sw.getThresholdLeft(), 35);   // 5 + 0.45 x 68 = 35.6
    QCOMPARE(sw.getThresholdRight(), 42);  // 5 + 0.55 x 68 = 42.4
    sw.setChecked(true);
    // The right margin moves the on place inwards: 78 - 5 - 27 = 46.
    QCOMPARE(sw.getKnobPos().x(), 78 - 5 - 27);
    sw.setMarginLeft(20);
    // The margins are now 20 and 5, which leaves 78 - 25 = 53 for the travel: 20 + int(23.85) =
    // 43. The threshold has to be worked out again whenever a margin changes.
    QCOMPARE(sw.getThresholdLeft(), 20 + int(0.45 * 53));
    // The knob zone of an off switch now starts right of the margin.
    sw.setChecked(false);
    QCOMPARE(sw.getKnobPos().x(), 20);
  }

  void trackPicturesByName() {
    Stage stage;
    SimpleSlideSwitch sw(&stage);
    QPixmap wide(100, 30);
    wide.fill(Qt::red);
    // The switch takes its size from the track picture, and the thresholds follow the new width:
    // 45 and 55 of 100. Changing the picture therefore also changes where a drag switches.
    QVERIFY(sw.setProperty("checkedImg", wide));
    QCOMPARE(sw.size(), QSize(100, 30));
    QCOMPARE(sw.getThresholdLeft(), 45);
    QCOMPARE(sw.getThresholdRight(), 55);
    QVERIFY(sw.setProperty("btnImg", QPixmap(30, 30)));
    QCOMPARE(sw.getBtnImg().width(), 30);
    // A picture that failed to load never shrinks the switch to nothing.
    QVERIFY(sw.setProperty("uncheckedImg", QPixmap()));
    QCOMPARE(sw.size(), QSize(100, 30));
    // A default QSize is invalid, -1 x -1. Passed in directly it must be ignored like the null
    // picture before it, leaving the last good size.
    sw.updateWidgetsIcon(QSize());
    QCOMPARE(sw.size(), QSize(100, 30));
  }
};

QTEST_MAIN(SimpleSlideSwitchTest)
#include "simpleslideswitch_test.moc"
