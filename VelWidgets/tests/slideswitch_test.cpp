// SlideSwitch: size, thresholds and centre zone; presses, drags and releases
// with the signals they emit in order (also from the middle of a locked or
// partly-on switch); the knob and the picture of each state; the properties
// by name; a press whose release never came leaves no drag behind.

#include "slideswitch.h"
#include "widget_test_support.h"

#include <QtTest>

namespace {

// The same green that Stage uses by default. It lies far from the greys, blue and orange below, so
// a sample that misses the switch cannot pass as knob or track.
const QColor kStage(10, 200, 10);
const QColor kKnob(65, 64, 66);
const QColor kOffTrack(200, 200, 202), kOnTrack(0, 174, 240), kOrange(247, 148, 50),
    kDisabledTrack(118, 118, 120);

// Logs the signals as text in the order they arrive, so one list comparison checks both which were
// emitted and their order. The lambdas hold the recorder's address, so it must not be copied or
// moved and has to exist for as long as the button emits.
struct Recorder {
  QStringList log;
  explicit Recorder(QAbstractButton *sw) {
    // The bool is formatted as a number, which is why the expected lists say toggled(1) and
    // toggled(0) rather than true and false.
    QObject::connect(sw, &QAbstractButton::toggled, [this](bool on) { log << QString("toggled(%1)").arg(on); });
    QObject::connect(sw, &QAbstractButton::pressed, [this] { log << "pressed"; });
    QObject::connect(sw, &QAbstractButton::released, [this] { log << "released"; });
    QObject::connect(sw, &QAbstractButton::clicked, [this](bool on) { log << QString("clicked(%1)").arg(on); });
  }
};

struct Shown {
  // Must stay ahead of sw: the stage has to exist before it can be the parent. On destruction sw
  // goes first and leaves the stage's child list, so the stage does not try to delete a member.
  // The size leaves a margin of 10 around the 190 by 60 switch.
  Stage stage{kStage, QSize(210, 80)};
  SlideSwitch sw{&stage};
  Shown() {
    sw.move(10, 10);
    stage.show();
    QCoreApplication::processEvents();
  }
  // Takes switch coordinates and adds the 10, 10 offset given to move(). Pending events are
  // handled first so that the grab follows any update the test has just caused.
  QColor at(int x, int y) {
    QCoreApplication::processEvents();
    return stage.grab().toImage().pixelColor(10 + x, 10 + y);
  }
};

}  // namespace

// Qt Test runs the private slots one by one and calls a slot once per row of its matching _data
// slot. The tests that need a picture or a mouse build a fresh Shown, so no checked state, flag or
// drag carries over between rows. Mouse events go straight to the switch through SendMouse, and
// the results are read from its getters, the Recorder's log and grabbed pixels.
class SlideSwitchTest : public QObject {
  Q_OBJECT

 private slots:
  void newSwitch() {
    SlideSwitch sw;
    QCOMPARE(sw.size(), QSize(190, 60));
    QCOMPARE(sw.iconSize(), QSize(190, 60));
    QVERIFY(sw.isCheckable());
    QVERIFY(!sw.isChecked());
    QVERIFY(sw.hasMouseTracking());
    QVERIFY(!sw.getLocked());
    QVERIFY(!sw.getPartialON());
    // The gesture rows further down rest on these numbers: a release between 85 and 104 changes
    // nothing, and the centre zone decides where a locked switch can be gripped.
    QCOMPARE(sw.getThresholdLeft(), 85);
    QCOMPARE(sw.getThresholdRight(), 104);
    QCOMPARE(sw.getCentreZone(), 19);
    QCOMPARE(sw.getKnobPos(), QPoint(0, 0));
  }

  void outsideResizeSnapsBack() {
    Shown s;
    s.sw.resize(300, 100);
    QCOMPARE(s.sw.size(), QSize(190, 60));
    s.sw.setGeometry(0, 0, 20, 20);
    QCOMPARE(s.sw.size(), QSize(190, 60));
  }

  void pressDragRelease_data() {
    QTest::addColumn<bool>("startOn");
    QTest::addColumn<QString>("flag");  // "locked", "partialON" or empty
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<int>("moveX");  // -1: no move
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<bool>("endOn");
    QTest::addColumn<bool>("flagKept");
    // The trailing underscore is needed because Qt defines signals as a macro.
    QTest::addColumn<QStringList>("signals_");
    const QStringList none;
    // A press that is accepted but changes nothing logs this alone: neither released nor clicked
    // follows when the gesture springs back.
    const QStringList pressed{"pressed"};
    const QStringList turnsOn{"pressed", "toggled(1)", "released", "clicked(1)"};
    const QStringList turnsOff{"pressed", "toggled(0)", "released", "clicked(0)"};
    QTest::newRow("click on the knob of an off switch")
        << false << "" << QPoint(50, 30) << -1 << QPoint(50, 30) << false << false << pressed;
    QTest::newRow("click right of the knob zone") << false << "" << QPoint(150, 30) << -1 << QPoint(150, 30) << false
                                                  << false << none;
    // 100 is still left of the right threshold 104, so the switch stays off, while 120 in the next
    // row is past it. Coming from on, the left threshold 85 decides instead: 90 springs back and
    // 80 turns off.
    QTest::newRow("drag from off to 100 springs back")
        << false << "" << QPoint(55, 30) << 90 << QPoint(100, 30) << false << false << pressed;
    QTest::newRow("drag from off to 120") << false << "" << QPoint(55, 30) << 110 << QPoint(120, 30) << true << false
                                          << turnsOn;
    // Column 120 would turn the switch on, but row 70 lies outside its height of 60, so the
    // release counts for nothing.
    QTest::newRow("drag from off, released below the switch")
        << false << "" << QPoint(55, 30) << 110 << QPoint(120, 70) << false << false << pressed;
    QTest::newRow("drag from on to 90 springs back")
        << true << "" << QPoint(134, 30) << 100 << QPoint(90, 30) << true << false << pressed;
    QTest::newRow("drag from on to 80") << true << "" << QPoint(134, 30) << 90 << QPoint(80, 30) << false << false
                                        << turnsOff;
    QTest::newRow("press on the knob of an on switch, left of 104")
        << true << "" << QPoint(100, 30) << 40 << QPoint(40, 30) << true << false << none;
    QTest::newRow("locked off, middle to the right")
        << false << "locked" << QPoint(95, 30) << 130 << QPoint(150, 30) << true << false << turnsOn;
    // The switch ends as it began but toggles twice on the way, off and then on. There is still
    // one released and one clicked, and clicked carries the final state. The row from locked off
    // to the left mirrors this.
    QTest::newRow("locked on, middle to the right")
        << true << "locked" << QPoint(95, 30) << 130 << QPoint(150, 30) << true << false
        << QStringList{"pressed", "toggled(0)", "toggled(1)", "released", "clicked(1)"};
    QTest::newRow("locked on, middle to the left")
        << true << "locked" << QPoint(95, 30) << 60 << QPoint(40, 30) << false << false << turnsOff;
    QTest::newRow("locked off, middle to the left")
        << false << "locked" << QPoint(95, 30) << 60 << QPoint(40, 30) << false << false
        << QStringList{"pressed", "toggled(1)", "toggled(0)", "released", "clicked(0)"};
    QTest::newRow("partly on, middle to the right")
        << false << "partialON" << QPoint(95, 30) << 130 << QPoint(150, 30) << true << false << turnsOn;
    // Together with the rows for 114 and 77 this pins the edges of the centre zone around 95: 76
    // and 114 are 19 away and refused, 77 is 18 away and accepted. A refused press emits nothing
    // and keeps the flag.
    QTest::newRow("locked, press at 76 is outside the centre")
        << false << "locked" << QPoint(76, 30) << 130 << QPoint(150, 30) << false << true << none;
    QTest::newRow("locked, press at 114 is outside the centre")
        << false << "locked" << QPoint(114, 30) << 130 << QPoint(150, 30) << false << true << none;
    QTest::newRow("locked, press at 77 is inside")
        << false << "locked" << QPoint(77, 30) << 60 << QPoint(60, 30) << false << false
        << QStringList{"pressed", "toggled(1)", "toggled(0)", "released", "clicked(0)"};
    QTest::newRow("locked, a click left of 85 changes nothing")
        << true << "locked" << QPoint(80, 30) << -1 << QPoint(80, 30) << true << true << pressed;
    QTest::newRow("locked, a click right of 104 changes nothing")
        << false << "locked" << QPoint(110, 30) << -1 << QPoint(110, 30) << false << true << pressed;
    // No move event is sent, so the release position alone must make this a drag. 84 is just left
    // of the threshold 85, so the switch turns off and the lock is cleared, unlike the plain click
    // at 80 above.
    QTest::newRow("locked, a short drag from 90 to 84")
        << true << "locked" << QPoint(90, 30) << -1 << QPoint(84, 30) << false << false << turnsOff;
    // Row 59 is still within the 60 rows of the widget, as column 189 in the next row is within
    // its 190 columns. The area that accepts a release therefore ends before the widget's own
    // edge.
    QTest::newRow("locked, released below row 58")
        << false << "locked" << QPoint(95, 30) << 130 << QPoint(150, 59) << false << true << pressed;
    QTest::newRow("locked, released right of 188")
        << false << "locked" << QPoint(95, 30) << 130 << QPoint(189, 30) << false << true << pressed;
    QTest::newRow("locked, released between the thresholds")
        << true << "locked" << QPoint(95, 30) << 100 << QPoint(100, 30) << true << true << pressed;
  }
  void pressDragRelease() {
    QFETCH(bool, startOn);
    QFETCH(QString, flag);
    QFETCH(QPoint, press);
    QFETCH(int, moveX);
    QFETCH(QPoint, release);
    QFETCH(bool, endOn);
    QFETCH(bool, flagKept);
    QFETCH(QStringList, signals_);
    Shown s;
    s.sw.setChecked(startOn);
    if (!flag.isEmpty()) s.sw.setProperty(flag.toLatin1().constData(), true);
    // Created after the start state and the flag are set, so the signals of that preparation stay
    // out of the log.
    Recorder rec(&s.sw);
    SendMouse(&s.sw, QEvent::MouseButtonPress, press);
    if (moveX >= 0) SendMouse(&s.sw, QEvent::MouseMove, QPoint(moveX, press.y()));
    SendMouse(&s.sw, QEvent::MouseButtonRelease, release);
    QCOMPARE(s.sw.isChecked(), endOn);
    QCOMPARE(rec.log, signals_);
    if (!flag.isEmpty()) QCOMPARE(s.sw.property(flag.toLatin1().constData()).toBool(), flagKept);
    QVERIFY(!s.sw.isDragging());
    QVERIFY(!s.sw.isDown());
    // The knob rests at the place of the state in force.
    const int rest = (flagKept && !flag.isEmpty()) ? 75 : (endOn ? 114 : 36);
    // The knob is 40 wide, so a left edge of 36, 75 or 114 puts its middle 20 further right, where
    // the next line samples it.
    QCOMPARE(s.sw.knobLeft(), rest);
    COMPARE_COLOUR(s.at(rest + 20, 30), kKnob);
  }

  // Only the left button drags.
  void otherButtonsDoNotDrag() {
    Shown s;
    // With the left button this same gesture turns a locked switch on and clears the lock, as a
    // row above shows, so an unchanged state here can be due only to the button.
    s.sw.setProperty("locked", true);
    Recorder rec(&s.sw);
    SendMouse(&s.sw, QEvent::MouseButtonPress, QPoint(95, 30), Qt::RightButton);
    SendMouse(&s.sw, QEvent::MouseMove, QPoint(150, 30), Qt::RightButton);
    SendMouse(&s.sw, QEvent::MouseButtonRelease, QPoint(150, 30), Qt::RightButton);
    QVERIFY(!s.sw.isChecked());
    QVERIFY(s.sw.getLocked());
    QCOMPARE(rec.log, QStringList());
  }

  // The knob follows the pointer within its travel; the picture shows the
  // state the drag would give.
  void knobFollowsTheDrag() {
    Shown s;
    SendMouse(&s.sw, QEvent::MouseButtonPress, QPoint(55, 30));
    SendMouse(&s.sw, QEvent::MouseMove, QPoint(90, 30));
    // The knob centres itself on the pointer: 90 - 20 = 70. Keeping the grip point of the press at
    // 55 would give 71.
    QCOMPARE(s.sw.knobLeft(), 70);
    COMPARE_COLOUR(s.at(90, 30), kKnob);
    COMPARE_COLOUR(s.at(140, 30), kOffTrack);
    SendMouse(&s.sw, QEvent::MouseMove, QPoint(180, 30));
    // 180 - 20 = 160 is held at the right end, 114. Further down, 0 - 20 is held at the left end,
    // 36.
    QCOMPARE(s.sw.knobLeft(), 114);
    COMPARE_COLOUR(s.at(60, 30), kOnTrack);
    SendMouse(&s.sw, QEvent::MouseMove, QPoint(0, 30));
    QCOMPARE(s.sw.knobLeft(), 36);
    SendMouse(&s.sw, QEvent::MouseButtonRelease, QPoint(0, 30));
    COMPARE_COLOUR(s.at(140, 30), kOffTrack);
    QCOMPARE(s.sw.knobLeft(), 36);
  }

  void looks_data() {
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("knobCentre");  // -1: no knob
    QTest::addColumn<QPoint>("trackAt");
    QTest::addColumn<QColor>("track");
    QTest::newRow("off") << false << "" << true << 55 << QPoint(130, 30) << kOffTrack;
    QTest::newRow("on") << true << "" << true << 134 << QPoint(60, 30) << kOnTrack;
    // The sample points keep clear of a knob centred at 95, which covers columns 75 to 114. A
    // locked switch is orange near the knob, and its ends still tell off from on.
    QTest::newRow("locked off") << false << "locked" << true << 95 << QPoint(60, 30) << kOrange;
    QTest::newRow("locked off: grey left end") << false << "locked" << true << 95 << QPoint(30, 12) << kOffTrack;
    QTest::newRow("locked on: blue right end") << true << "locked" << true << 95 << QPoint(165, 20) << kOnTrack;
    QTest::newRow("partly on, unchecked") << false << "partialON" << true << 95 << QPoint(60, 30) << kOffTrack;
    QTest::newRow("partly on, checked") << true << "partialON" << true << 95 << QPoint(60, 30) << kOnTrack;
    // Sampled where the knob would be if enabled, so a knob that is still drawn fails the row.
    QTest::newRow("disabled off: no knob") << false << "" << false << -1 << QPoint(55, 30) << kDisabledTrack;
    QTest::newRow("disabled on: no knob") << true << "" << false << -1 << QPoint(134, 30) << kDisabledTrack;
  }
  void looks() {
    QFETCH(bool, on);
    QFETCH(QString, flag);
    QFETCH(bool, enabled);
    QFETCH(int, knobCentre);
    QFETCH(QPoint, trackAt);
    QFETCH(QColor, track);
    Shown s;
    s.sw.setChecked(on);
    if (!flag.isEmpty()) s.sw.setProperty(flag.toLatin1().constData(), true);
    s.sw.setEnabled(enabled);
    if (knobCentre >= 0) {
      COMPARE_COLOUR(s.at(knobCentre, 30), kKnob);
      COMPARE_COLOUR(s.at(knobCentre, 11), kKnob);  // 40 across, from row 10
      // Row 8 is just above the knob. The wide tolerance of 30 demands a clearly different colour,
      // not merely a slightly blended one.
      QVERIFY(!SameColour(s.at(knobCentre, 8), kKnob, 30));
    }
    COMPARE_COLOUR(s.at(trackAt.x(), trackAt.y()), track);
  }

  // A press whose release never came (the switch was disabled meanwhile)
  // leaves no drag behind for the next press.
  void lostReleaseLeavesNoDrag() {
    Shown s;
    SendMouse(&s.sw, QEvent::MouseButtonPress, QPoint(55, 30));
    QVERIFY(s.sw.isDragging());
    s.sw.setEnabled(false);
    s.sw.setEnabled(true);
    // Created after the first press so that its pressed signal is not counted.
    Recorder rec(&s.sw);
    // 150 is off the knob of an off switch, so this press must start nothing. Were the old drag
    // still alive, the release at 150 would be past 104 and turn the switch on.
    SendMouse(&s.sw, QEvent::MouseButtonPress, QPoint(150, 30));
    QVERIFY(!s.sw.isDragging());
    QCOMPARE(s.sw.knobLeft(), 36);
    SendMouse(&s.sw, QEvent::MouseButtonRelease, QPoint(150, 30));
    QVERIFY(!s.sw.isChecked());
    QCOMPARE(rec.log, QStringList());
  }
};

// Supplies main() with an application object. The .moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(SlideSwitchTest)
#include "slideswitch_test.moc"
