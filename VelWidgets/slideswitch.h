#ifndef VELWIDGETS_SLIDESWITCH_H
#define VELWIDGETS_SLIDESWITCH_H

#include "velwidgets_global.h"

#include <QAbstractButton>
#include <QPoint>

// Large on/off switch with a third, undecided position: a 190 x 60 track
// picture with a round dark knob on it. Off, the knob rests at the left; on,
// at the right; locked or partly on, in the middle. Only a drag of the knob
// past the opposite threshold changes the state (a plain click does not); a
// drag from the middle to either side decides it and clears both flags (a
// click inside the centre zone, even left of 85 or right of 104, does not). The
// button base reports the changes (toggled, pressed, released, clicked).
class VELWIDGETS_EXPORT SlideSwitch : public QAbstractButton {
  Q_OBJECT
  Q_PROPERTY(bool locked READ getLocked WRITE setLocked DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(bool partialON READ getPartialON WRITE setPartialON DESIGNABLE true SCRIPTABLE true STORED true)

 public:
  explicit SlideSwitch(QWidget *parent = nullptr);
  ~SlideSwitch() override;

  void setLocked(bool value) {
    if (value == locked) return;
    locked = value;
    update();
  }
  void setPartialON(bool value) {
    if (value == partialON) return;
    partialON = value;
    update();
  }
  bool getLocked() const { return locked; }
  bool getPartialON() const { return partialON; }

  int getThresholdLeft() const { return thresholdLeft; }
  int getThresholdRight() const { return thresholdRight; }
  int getCentreZone() const { return centreZone; }
  QPoint getKnobPos() const { return knobPos; }
  bool isDragging() const { return dragFromOn || dragFromOff || dragFromMiddle; }
  // Left edge of the knob's 40-pixel square as the next paint draws it.
  int knobLeft() const;

 protected:
  bool event(QEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void paintEvent(QPaintEvent *e) override;

 private:
  void clearDrag();

  bool locked;
  bool partialON;
  bool dragFromOn;
  bool dragFromOff;
  bool dragFromMiddle;
  QPoint knobPos;
  int pressX;  // where the last press was: a release there is a click, not a drag
  int thresholdLeft;
  int thresholdRight;
  int centreZone;
};

#endif  // VELWIDGETS_SLIDESWITCH_H
