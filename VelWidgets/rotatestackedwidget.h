#ifndef VELWIDGETS_ROTATESTACKEDWIDGET_H
#define VELWIDGETS_ROTATESTACKEDWIDGET_H

#include "velwidgets_global.h"

#include <QStackedWidget>
#include <QVariant>

class QPropertyAnimation;
class QSequentialAnimationGroup;

// Page stack whose page change can be animated: the page on show shrinks,
// turns about the vertical axis like a card (the new page comes into view on
// the second half of the turn) and grows back, after which the new page is the
// current one. The animation is off until animationEnabled is set; during an
// animated change currentIndex() stays the old page.
class VELWIDGETS_EXPORT RotateStackedWidget : public QStackedWidget {
  Q_OBJECT
  Q_PROPERTY(double rotate READ getRotate WRITE setRotate DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(double scale READ getScale WRITE setScale DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(double endPositionAnimate READ getEndPositionAnimate WRITE setEndPositionAnimate DESIGNABLE true
                 SCRIPTABLE true STORED true)
  Q_PROPERTY(int timeRotationAnimate READ getTimeRotationAnimate WRITE setTimeRotationAnimate DESIGNABLE true
                 SCRIPTABLE true STORED true)
  Q_PROPERTY(int timePositionAnimate READ getTimePositionAnimate WRITE setTimePositionAnimate DESIGNABLE true
                 SCRIPTABLE true STORED true)

 public:
  explicit RotateStackedWidget(QWidget *parent = nullptr);
  ~RotateStackedWidget() override;

  // Hides QStackedWidget::setCurrentIndex (not virtual, not a slot). With the
  // animation off: the plain change. With it on: nothing for the page on show
  // or for an index that names no page; while a change runs only the target
  // is replaced; otherwise the current page is hidden and the animation starts.
  void setCurrentIndex(int index);

  // (Re)applies durations, easing and start and end values to the animations.
  void initAnimation();

  void setRotate(double value) { rotate = value; }
  void setScale(double value) { scale = value; }
  void setEndPositionAnimate(double value);
  void setTimeRotationAnimate(int value);
  void setTimePositionAnimate(int value);

  double getRotate() const { return rotate; }
  double getScale() const { return scale; }
  double getEndPositionAnimate() const { return endPositionAnimate; }
  int getTimeRotationAnimate() const { return timeRotationAnimate; }
  int getTimePositionAnimate() const { return timePositionAnimate; }

  bool isAnimating() const { return running; }
  int animationPhase() const { return phase; }  // 0 shrink, 1 flip, 2 grow
  int targetIndex() const { return nextIndex; }

 protected:
  void paintEvent(QPaintEvent *e) override;

 private slots:
  void valChanged(QVariant value);
  void animDone();
  void animPositionDone();
  void animPositionRestoreDone();

 private:
  double rotate;
  double scale;
  int phase;
  double endPositionAnimate;
  int timePositionAnimate;
  int timeRotationAnimate;

 public:
  // Set directly by the programs after building their forms.
  bool animationEnabled;

 private:
  bool running;
  int nextIndex;
  QSequentialAnimationGroup *animGroup;
  QPropertyAnimation *animPosition;
  QPropertyAnimation *animRotation;
  QPropertyAnimation *animPositionRestore;
};

#endif  // VELWIDGETS_ROTATESTACKEDWIDGET_H
