// RotateStackedWidget: plain and animated page changes, the signal of the
// change, retargeting, pages that do not exist, the stages of the animation
// and what they draw, and its end state.

#include "rotatestackedwidget.h"
#include "widget_test_support.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

namespace {

// Indexed by page number, so the colour at the centre of the stack tells which page is drawn.
const QColor kPageColours[3] = {QColor(0, 174, 240), QColor(238, 28, 37), QColor(247, 148, 50)};

// A plain child widget does not fill itself with its palette colour unless autoFillBackground is
// set; without it the stage would show through. The page has no parent yet, and addWidget() makes
// the stack its owner.
QWidget *Page(const QColor &colour) {
  auto *page = new QWidget;
  QPalette pal = page->palette();
  pal.setColor(QPalette::Window, colour);
  page->setPalette(pal);
  page->setAutoFillBackground(true);
  return page;
}

// A shown stack of three coloured pages.
struct Fixture {
  // The stage must be declared before the stack, whose initializer uses it as parent. The stage
  // also deletes the stack, hence the raw pointer without a delete.
  Stage stage{QColor(40, 40, 40), QSize(200, 120)};
  RotateStackedWidget *stack = new RotateStackedWidget(&stage);
  Fixture() {
    stack->setGeometry(0, 0, 200, 120);
    for (const QColor &c : kPageColours) stack->addWidget(Page(c));
    stage.show();
  }
  // Fast settings for the tests, written by name as the programs do.
  void animate(int positionMs = 30, int rotationMs = 60) {
    // Without this switch setCurrentIndex() changes the page at once. The position time counts
    // twice, for shrinking and for growing, so the defaults make a change of 30 + 60 + 30 = 120
    // ms.
    stack->animationEnabled = true;
    stack->setProperty("endPositionAnimate", 0.8);
    stack->setProperty("timeRotationAnimate", rotationMs);
    stack->setProperty("timePositionAnimate", positionMs);
  }
  // Runs the event loop while waiting, which the animation needs to advance. The result is false
  // if the stack is still animating at the timeout, so callers must check it.
  bool waitUntilIdle(int timeoutMs = 5000) {
    return QTest::qWaitFor([this] { return !stack->isAnimating(); }, timeoutMs);
  }
  QColor centre() { return PixelOf(stack, QPoint(100, 60)); }
};

// Polls without sleeping between checks and gives events at most about 2 ms a round, so an angle
// is noticed soon after it is passed. The condition is tested before the time, so one that already
// holds succeeds with any timeout.
bool WaitTight(const std::function<bool()> &condition, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
  }
  return true;
}

// Notes phase, scale and rotate at every paint of the running animation.
class PaintLog : public QObject {
 public:
  struct Step {
    int phase;
    double scale;
    double rotate;
  };
  QVector<Step> steps;
  explicit PaintLog(RotateStackedWidget *stack) : stack_(stack) { stack->installEventFilter(this); }
  // The filter runs before the stack handles the paint, so the noted values are those in force as
  // the frame is about to be drawn. Returning false lets the paint go on; true would swallow it.
  bool eventFilter(QObject *, QEvent *e) override {
    if (e->type() == QEvent::Paint && stack_->isAnimating())
      steps.push_back({stack_->animationPhase(), stack_->getScale(), stack_->getRotate()});
    return false;
  }

 private:
  RotateStackedWidget *stack_;
};

}  // namespace

class RotateStackedWidgetTest : public QObject {
  Q_OBJECT

 private slots:
  void defaults() {
    RotateStackedWidget stack(nullptr);
    QVERIFY(!stack.animationEnabled);
    QVERIFY(!stack.isAnimating());
    QCOMPARE(stack.targetIndex(), -1);
    QCOMPARE(stack.property("endPositionAnimate").toDouble(), 0.2);
    QCOMPARE(stack.property("timeRotationAnimate").toInt(), 1000);
    QCOMPARE(stack.property("timePositionAnimate").toInt(), 2000);
    QCOMPARE(stack.property("rotate").toDouble(), 0.0);
    QCOMPARE(stack.property("scale").toDouble(), 0.0);
  }

  // Animation is off by default. After the real change come a repeat of the same page, an index
  // past the end and a negative one; none may move the stack or add a second signal.
  void plainChange() {
    Fixture f;
    QSignalSpy changed(f.stack, &QStackedWidget::currentChanged);
    f.stack->setCurrentIndex(2);
    QCOMPARE(f.stack->currentIndex(), 2);
    f.stack->setCurrentIndex(2);
    f.stack->setCurrentIndex(7);
    f.stack->setCurrentIndex(-1);
    QCOMPARE(f.stack->currentIndex(), 2);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 2);
    QVERIFY(!f.stack->isAnimating());
  }

  void animatedChangeEndsOnTheNewPage() {
    Fixture f;
    f.animate();
    QSignalSpy changed(f.stack, &QStackedWidget::currentChanged);
    f.stack->setCurrentIndex(1);
    QVERIFY(f.stack->isAnimating());
    QCOMPARE(f.stack->currentIndex(), 0);  // the old page until the end
    // During the animation the current page is hidden although currentIndex() still names it. The
    // signal also waits for the end, so a listener never hears of a page that is not yet current.
    QVERIFY(!f.stack->widget(0)->isVisible());
    QCOMPARE(changed.count(), 0);

    QVERIFY(f.waitUntilIdle());
    QCOMPARE(f.stack->currentIndex(), 1);
    QVERIFY(f.stack->widget(1)->isVisible());
    // The end state is no turn and full size. Scale rests at 1.0 here, while a stack that has
    // never animated reports 0.0.
    QCOMPARE(f.stack->getRotate(), 0.0);
    QCOMPARE(f.stack->getScale(), 1.0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 1);
    COMPARE_COLOUR(f.centre(), kPageColours[1]);
  }

  void requestsDuringAChange_data() {
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("endsOn");
    QTest::newRow("another page retargets") << 2 << 2;
    QTest::newRow("the page on show is ignored") << 0 << 1;
    QTest::newRow("a page that does not exist is ignored") << 9 << 1;
    QTest::newRow("the same target again") << 1 << 1;
  }
  void requestsDuringAChange() {
    QFETCH(int, second);
    QFETCH(int, endsOn);
    Fixture f;
    f.animate();
    QSignalSpy changed(f.stack, &QStackedWidget::currentChanged);
    f.stack->setCurrentIndex(1);
    f.stack->setCurrentIndex(second);
    // Read before the event loop runs again, so this shows the effect of the second request alone.
    // With 2 the target moves on to page 2; with 0 or 9 it stays at 1.
    QCOMPARE(f.stack->targetIndex(), endsOn);
    QVERIFY(f.waitUntilIdle());
    QCOMPARE(f.stack->currentIndex(), endsOn);
    // One signal for the whole change, also after retargeting: going from 0 towards 1 and then to
    // 2 never reports page 1.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), endsOn);
    COMPARE_COLOUR(f.centre(), kPageColours[endsOn]);
  }

  void missingPageChangesNothing_data() {
    QTest::addColumn<int>("index");
    QTest::newRow("past the end") << 3;
    QTest::newRow("negative") << -1;
  }
  // With three pages, index 3 is the first that does not exist. A refused request must not start
  // the animation either, as that would hide the page on show.
  void missingPageChangesNothing() {
    QFETCH(int, index);
    Fixture f;
    f.animate();
    f.stack->setCurrentIndex(index);
    QVERIFY(!f.stack->isAnimating());
    QCOMPARE(f.stack->currentIndex(), 0);
    QVERIFY(f.stack->widget(0)->isVisible());
    COMPARE_COLOUR(f.centre(), kPageColours[0]);
  }

  void samePageWithAnimationDoesNothing() {
    Fixture f;
    f.animate();
    f.stack->setCurrentIndex(0);
    QVERIFY(!f.stack->isAnimating());
    QVERIFY(f.stack->widget(0)->isVisible());
  }

  // Shrink to 80 %, turn 0 to 180 degrees, grow back, in that order.
  void stagesInOrder() {
    // Longer stages than the default, so that each one gets several paints and the log can show
    // their order.
    Fixture f;
    f.animate(120, 240);
    PaintLog log(f.stack);
    f.stack->setCurrentIndex(1);
    QVERIFY(f.waitUntilIdle());
    QVERIFY(log.steps.size() >= 6);
    int lastPhase = 0;
    bool seen[3] = {false, false, false};
    for (const PaintLog::Step &s : log.steps) {
      // The phase may stay or rise from paint to paint but never fall back. It also serves as
      // index into seen[], so it has to be 0, 1 or 2.
      QVERIFY(s.phase >= lastPhase);
      lastPhase = s.phase;
      seen[s.phase] = true;
      QVERIFY2(s.scale >= 0.8 - 1e-9 && s.scale <= 1.0 + 1e-9, qPrintable(QString::number(s.scale)));
      // Outside the turning stage the angle stands still: 0 while shrinking, 180 while growing.
      // During the turn it is the scale that stands still, at the 0.8 set by animate().
      if (s.phase != 1) QCOMPARE(s.rotate, s.phase == 0 ? 0.0 : 180.0);
      if (s.phase == 1) {
        QVERIFY(s.rotate >= 0.0 && s.rotate <= 180.0);
        QVERIFY(qAbs(s.scale - 0.8) < 1e-9);
      }
    }
    QVERIFY(seen[0] && seen[1] && seen[2]);
    // The flip runs continuously, not in whole-degree steps only.
    bool fractional = false;
    for (const PaintLog::Step &s : log.steps)
      if (s.phase == 1 && s.rotate != double(int(s.rotate))) fractional = true;
    QVERIFY(fractional);
  }

  // The old page shows until half the turn, the new one after.
  void framesShowTheRightPage() {
    Fixture f;
    // A slow turn of 1600 ms leaves time to grab a frame on each side of the 90 degrees where the
    // pages swap.
    f.animate(200, 1600);
    f.stack->setCurrentIndex(1);
    COMPARE_COLOUR(f.centre(), kPageColours[0]);
    QVERIFY(WaitTight([&] { return f.stack->animationPhase() == 1 && f.stack->getRotate() > 20.0; }, 5000));
    // On a slow machine the angle may already be well past 20 when the wait returns. Then the
    // colour check is skipped, since a grab close to 90 degrees could show either page.
    if (f.stack->getRotate() < 60.0) COMPARE_COLOUR(f.centre(), kPageColours[0]);
    QVERIFY(WaitTight([&] { return f.stack->animationPhase() == 1 && f.stack->getRotate() > 120.0; }, 5000));
    if (f.stack->getRotate() < 170.0) COMPARE_COLOUR(f.centre(), kPageColours[1]);
    QVERIFY(WaitTight([&] { return f.stack->animationPhase() == 2; }, 5000));
    COMPARE_COLOUR(f.centre(), kPageColours[1]);
    QVERIFY(f.waitUntilIdle());
  }

  // timePositionAnimate sets the shrink and the grow stage alike.
  void durationsFromTheProperties() {
    Fixture f;
    f.animate(150, 50);
    QElapsedTimer timer;
    timer.start();
    f.stack->setCurrentIndex(1);
    QVERIFY(f.waitUntilIdle());
    // 150 + 50 + 150 ms; a grow stage left at its default would take 2000 ms.
    QVERIFY2(timer.elapsed() >= 300 && timer.elapsed() < 1500, qPrintable(QString::number(timer.elapsed())));
  }

  void targetRemovedDuringTheChange() {
    Fixture f;
    f.animate(60, 60);
    f.stack->setCurrentIndex(2);
    // The pointer has to be taken before the removal, after which index 2 no longer exists.
    // removeWidget() does not delete the page, so the test does.
    QWidget *target = f.stack->widget(2);
    f.stack->removeWidget(target);
    delete target;
    QVERIFY(f.waitUntilIdle());
    QCOMPARE(f.stack->currentIndex(), 0);
    QVERIFY(f.stack->widget(0)->isVisible());  // the page on show comes back
  }

  void destroyedDuringTheChange() {
    auto *f = new Fixture;
    f->animate(60, 60);
    f->stack->setCurrentIndex(1);
    // Deletes the stack 40 ms into a shrink stage of 60 ms. The wait after it runs the event loop
    // to about 90 ms, past the moment when the next stage would have started.
    QTest::qWait(40);
    delete f;  // no slot may run on the destroyed stack
    QTest::qWait(50);
  }
};

QTEST_MAIN(RotateStackedWidgetTest)
#include "rotatestackedwidget_test.moc"
