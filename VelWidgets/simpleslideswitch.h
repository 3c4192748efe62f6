#ifndef VELWIDGETS_SIMPLESLIDESWITCH_H
#define VELWIDGETS_SIMPLESLIDESWITCH_H

#include "velwidgets_global.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QPoint>

// On/off switch: a checkable button drawn as a track picture with a knob that
// rests at the left end when off and at the right end when on. A click
// toggles it; dragging the knob past the opposite threshold (55 % from off,
// 45 % from on) switches it, a shorter drag lets the knob spring back. State
// changes are reported by the button's own toggled/pressed/released/clicked.
class VELWIDGETS_EXPORT SimpleSlideSwitch : public QAbstractButton {
  Q_OBJECT
  Q_PROPERTY(QPixmap uncheckedImg READ getUncheckedImg WRITE setUncheckedImg
                 DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(int marginLeft READ getMarginLeft WRITE setMarginLeft
                 DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(QPixmap checkedImg READ getCheckedImg WRITE setCheckedImg
                 DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(int marginRight READ getMarginRight WRITE setMarginRight
                 DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(QPixmap uncheckedDisImg READ getUncheckedDisImg WRITE setUncheckedDisImg
                 DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(QPixmap checkedDisImg READ getCheckedDisImg WRITE setCheckedDisImg
                 DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(QPixmap btnImg READ getBtnImg WRITE setBtnImg DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(QPixmap btnDisImg READ getBtnDisImg WRITE setBtnDisImg
                 DESIGNABLE true SCRIPTABLE true STORED true)

 public:
  explicit SimpleSlideSwitch(QWidget *parent = nullptr);
  ~SimpleSlideSwitch() override;

  // Track pictures: stored, then the icon and the size follow the picture.
  void setUncheckedImg(const QPixmap &picture) {
    uncheckedImg = picture;
    updateWidgetsIcon(picture.size());
  }
  void setCheckedImg(const QPixmap &picture) {
    checkedImg = picture;
    updateWidgetsIcon(picture.size());
  }
  void setUncheckedDisImg(const QPixmap &picture) {
    uncheckedDisImg = picture;
    updateWidgetsIcon(picture.size());
  }
  void setCheckedDisImg(const QPixmap &picture) {
    checkedDisImg = picture;
    updateWidgetsIcon(picture.size());
  }
  void setMarginLeft(int value) {
    marginLeft = value;
    computeThresholds(width());
    update();
  }
  void setMarginRight(int value) {
    marginRight = value;
    computeThresholds(width());
    update();
  }
  void setBtnImg(const QPixmap &picture) {
    btnImg = picture;
    update();
  }
  void setBtnDisImg(const QPixmap &picture) {
    btnDisImg = picture;
    update();
  }

  QPixmap getUncheckedImg() const { return uncheckedImg; }
  QPixmap getCheckedImg() const { return checkedImg; }
  QPixmap getUncheckedDisImg() const { return uncheckedDisImg; }
  QPixmap getCheckedDisImg() const { return checkedDisImg; }
  QPixmap getBtnImg() const { return btnImg; }
  QPixmap getBtnDisImg() const { return btnDisImg; }
  int getMarginLeft() const { return marginLeft; }
  int getMarginRight() const { return marginRight; }
  int getThresholdLeft() const { return thresholdLeft; }
  int getThresholdRight() const { return thresholdRight; }
  QPoint getKnobPos() const { return knobPos; }

  // Icon from the four track pictures, icon size, widget size (fixed) and
  // thresholds from `size`. An empty size (a null picture) keeps the current
  // size, so a picture that failed to load never shrinks the switch to nothing.
  void updateWidgetsIcon(QSize size);

  // Puts the knob at rest for `on`, then sets the state through the button
  // base (toggled only when the state changes). Hides the base's slot.
  void setChecked(bool on);

 protected:
  bool event(QEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void paintEvent(QPaintEvent *e) override;

 private:
  void computeThresholds(int trackWidth);
  int restPosition(bool on) const;
  void followState(bool on);

  QPixmap uncheckedImg;
  int marginLeft;
  QPixmap checkedImg;
  int marginRight;
  QPixmap checkedDisImg;
  QPixmap uncheckedDisImg;
  QPixmap btnImg;
  QPixmap btnDisImg;
  bool dragFromOn;
  bool dragFromOff;
  bool moved;
  QPoint knobPos;
  int thresholdLeft;
  int thresholdRight;
};

#endif  // VELWIDGETS_SIMPLESLIDESWITCH_H
