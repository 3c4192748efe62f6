/*
 * Plays a page change as three animations in a row and paints a picture of a page in place of the
 * page itself. setCurrentIndex hides the old page and starts the group; the animations write scale
 * and rotate, and each new value repaints the stack. The finished slots advance the phase, from
 * which paintEvent chooses page and angle. Only the last slot makes the target current and hands
 * painting back to the base.
 */
#include "rotatestackedwidget.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QTransform>

RotateStackedWidget::RotateStackedWidget(QWidget *parent)
    : QStackedWidget(parent),
      rotate(0.0),
      scale(0.0),
      phase(0),
      endPositionAnimate(0.2),
      timePositionAnimate(2000),
      timeRotationAnimate(1000),
      animationEnabled(false),
      running(false),
      nextIndex(currentIndex()),
      animGroup(new QSequentialAnimationGroup()),
      animPosition(new QPropertyAnimation(this, "scale")),
      animRotation(new QPropertyAnimation(this, "rotate")),
      animPositionRestore(new QPropertyAnimation(this, "scale")) {
  initAnimation();
  connect(animPosition, &QVariantAnimation::valueChanged, this, &RotateStackedWidget::valChanged);
  connect(animRotation, &QVariantAnimation::valueChanged, this, &RotateStackedWidget::valChanged);
  connect(animPositionRestore, &QVariantAnimation::valueChanged, this, &RotateStackedWidget::valChanged);
  connect(animPosition, &QAbstractAnimation::finished, this, &RotateStackedWidget::animPositionDone);
  connect(animRotation, &QAbstractAnimation::finished, this, &RotateStackedWidget::animDone);
  connect(animPositionRestore, &QAbstractAnimation::finished, this, &RotateStackedWidget::animPositionRestoreDone);
  // The order must match the phase numbers: shrink, turn, grow. The group also takes ownership of
  // the animations.
  animGroup->addAnimation(animPosition);
  animGroup->addAnimation(animRotation);
  animGroup->addAnimation(animPositionRestore);
}

RotateStackedWidget::~RotateStackedWidget() {
  // A stack destroyed in the middle of a change: no slot may run on the
  // half-destroyed widget while the animations are taken apart.
  animPosition->disconnect(this);
  animRotation->disconnect(this);
  animPositionRestore->disconnect(this);
  animGroup->stop();
  // Deleting an animation takes it out of its group, so the group finds none left to delete a
  // second time.
  delete animPosition;
  delete animRotation;
  delete animPositionRestore;
  delete animGroup;
}

// The shrink ends at the scale where the growth starts, so the size does not jump between them.
// With the initial settings a change takes 2000 + 1000 + 2000 ms.
void RotateStackedWidget::initAnimation() {
  animPosition->setDuration(timePositionAnimate);
  animPosition->setEasingCurve(QEasingCurve::Linear);
  animPosition->setStartValue(1.0);
  animPosition->setEndValue(endPositionAnimate);

  animRotation->setDuration(timeRotationAnimate);
  animRotation->setEasingCurve(QEasingCurve::Linear);
  animRotation->setStartValue(0);
  animRotation->setEndValue(180);

  animPositionRestore->setDuration(timePositionAnimate);
  animPositionRestore->setEasingCurve(QEasingCurve::Linear);
  animPositionRestore->setStartValue(endPositionAnimate);
  animPositionRestore->setEndValue(1.0);
}

void RotateStackedWidget::setEndPositionAnimate(double value) {
  endPositionAnimate = value;
  initAnimation();
}

void RotateStackedWidget::setTimeRotationAnimate(int value) {
  timeRotationAnimate = value;
  initAnimation();
}

void RotateStackedWidget::setTimePositionAnimate(int value) {
  timePositionAnimate = value;
  initAnimation();
}

void RotateStackedWidget::setCurrentIndex(int index) {
  if (!animationEnabled) {
    QStackedWidget::setCurrentIndex(index);
    return;
  }
  // A page that does not exist would leave the stack animating towards
  // nothing (and hide the page on show): ignore it, as the plain change does.
  if (!widget(index)) return;
  if (index == currentIndex()) return;
  // Stored before the running check, so a second request only redirects the change under way:
  // going from page 0 to 1, a call with 2 during the shrink brings page 2 into view.
  nextIndex = index;
  if (running) return;
  // The page is a child widget and would cover what paintEvent draws on the stack.
  if (QWidget *current = currentWidget()) current->hide();
  running = true;
  phase = 0;
  animGroup->start();
}

void RotateStackedWidget::valChanged(QVariant) { repaint(); }

void RotateStackedWidget::animPositionDone() {
  phase = 1;
  repaint();
}

void RotateStackedWidget::animDone() {
  phase = 2;
  repaint();
}

void RotateStackedWidget::animPositionRestoreDone() {
  // The next change repaints in phase 1 before its rotation has written a value; a leftover 180
  // would flash the target page there.
  rotate = 0.0;
  running = false;
  // The target may have been removed meanwhile: then the page that was on
  // show comes back instead of an empty stack.
  QWidget *page = widget(nextIndex);
  if (!page) page = currentWidget();
  if (page) {
    // If this is the old page, setCurrentWidget changes nothing and would leave it hidden.
    page->show();
    page->raise();
    QStackedWidget::setCurrentWidget(page);
  }
  nextIndex = currentIndex();
  phase = 0;
  repaint();
}

void RotateStackedWidget::paintEvent(QPaintEvent *e) {
  if (!running) {
    QStackedWidget::paintEvent(e);
    return;
  }
  const int w = width();
  const int h = height();

  QWidget *page = nullptr;
  double angle = 0.0;
  double centreX = w * 0.5;
  switch (phase) {
    case 0:
      page = currentWidget();
      break;
    case 1:
      centreX = w / 2;
      // The pages swap at 90 degrees, where both are edge-on. Adding 180 keeps the new page from
      // appearing mirrored: 120 becomes 300, and 180 becomes 360, which is flat again.
      if (rotate <= 90.0) {
        page = currentWidget();
        angle = rotate;
      } else {
        page = widget(nextIndex);
        // The stack lays out only its current page, so the target gets its size here, before the
        // snapshot takes it.
        if (page) page->setGeometry(0, 0, w, h);
        angle = 180.0 + rotate;
      }
      break;
    case 2:
      page = widget(nextIndex);
      break;
    default:
      return;
  }
  // A target removed during the change leaves nothing to draw until animPositionRestoreDone picks
  // a page.
  if (!page) return;

  QPixmap snapshot(page->size());
  if (snapshot.isNull()) return;
  snapshot.fill(Qt::transparent);
  // Rendering works on a hidden page, so neither page has to be shown during the change.
  page->render(&snapshot, QPoint(0, 0), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);

  QTransform transform;
  // Points are turned and scaled about the origin first and moved to the centre last, hence the
  // drawing offset of half the size. At width 100 and scale 0.2 the left edge goes from -50 to -10
  // and lands at 40.
  transform.translate(centreX, h * 0.5);
  transform.scale(scale, scale);
  if (phase == 1) transform.rotate(angle, Qt::YAxis);
  QPainter painter(this);
  painter.setTransform(transform);
  painter.drawPixmap(-(w / 2), -(h / 2), snapshot);
}
