#include "simpleslideswitch.h"

#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>

SimpleSlideSwitch::SimpleSlideSwitch(QWidget *parent)
    : QAbstractButton(parent),
      marginLeft(0),
      marginRight(0),
      dragFromOn(false),
      dragFromOff(false),
      moved(false),
      knobPos(0, 0),
      thresholdLeft(0),
      thresholdRight(0) {
  setMouseTracking(true);
  setCheckable(true);
  uncheckedImg.load(":/Images/slide_unchecked.png");
  checkedImg.load(":/Images/slide_checked.png");
  checkedDisImg.load(":/Images/slide_checked_disabled.png");
  uncheckedDisImg.load(":/Images/slide_unchecked_disabled.png");
  btnImg.load(":/Images/slide_button.png");
  btnDisImg.load(":/Images/button_slide_disabled.png");
  // State changes that bypass setChecked and the mouse (click(), toggle(),
  // the keyboard) move the on-colour fill with the knob too.
  connect(this, &QAbstractButton::toggled, this, &SimpleSlideSwitch::followState);
  updateWidgetsIcon(uncheckedImg.size());
}

SimpleSlideSwitch::~SimpleSlideSwitch() = default;

void SimpleSlideSwitch::computeThresholds(int trackWidth) {
  const int span = trackWidth - marginLeft - marginRight;
  thresholdLeft = static_cast<int>(marginLeft + 0.45 * span);
  thresholdRight = static_cast<int>(marginLeft + 0.55 * span);
}

int SimpleSlideSwitch::restPosition(bool on) const {
  return on ? width() - marginRight - btnImg.width() : marginLeft;
}

void SimpleSlideSwitch::followState(bool on) {
  if (dragFromOn || dragFromOff) return;
  const int x = restPosition(on);
  if (knobPos.x() != x) {
    knobPos.setX(x);
    update();
  }
}

void SimpleSlideSwitch::updateWidgetsIcon(QSize size) {
  QIcon icon;
  icon.addPixmap(uncheckedImg, QIcon::Normal, QIcon::Off);
  icon.addPixmap(checkedImg, QIcon::Normal, QIcon::On);
  icon.addPixmap(checkedDisImg, QIcon::Disabled, QIcon::On);
  icon.addPixmap(uncheckedDisImg, QIcon::Disabled, QIcon::Off);
  setIcon(icon);
  if (size.isEmpty()) return;
  setIconSize(size);
  resize(size);
  computeThresholds(size.width());
  setMinimumSize(size);
  setMaximumSize(size);
}

void SimpleSlideSwitch::setChecked(bool on) {
  const int x = restPosition(on);
  if (knobPos.x() != x) {
    knobPos.setX(x);
    update();
  }
  QAbstractButton::setChecked(on);
}

bool SimpleSlideSwitch::event(QEvent *e) {
  if (e->type() == QEvent::Resize) {
    resize(iconSize());
    return true;
  }
  return QAbstractButton::event(e);
}

void SimpleSlideSwitch::mousePressEvent(QMouseEvent *e) {
  const int x = e->pos().x();
  knobPos = e->pos();
  dragFromOn = false;
  dragFromOff = false;
  if (isChecked() && thresholdRight < x && x < width() - marginRight)
    dragFromOn = true;
  else if (!isChecked() && marginLeft < x && x < thresholdLeft)
    dragFromOff = true;
  moved = false;
  if (dragFromOn || dragFromOff)
    QAbstractButton::mousePressEvent(e);
  else
    e->accept();
}

void SimpleSlideSwitch::mouseMoveEvent(QMouseEvent *e) {
  if (dragFromOn || dragFromOff) {
    knobPos = e->pos();
    update();
  }
  moved = true;
}

void SimpleSlideSwitch::mouseReleaseEvent(QMouseEvent *e) {
  const int x = e->pos().x();
  knobPos = e->pos();
  const bool fromOff = dragFromOff;
  const bool fromOn = dragFromOn;
  dragFromOn = false;
  dragFromOff = false;

  const bool pastRight = thresholdRight < x && x < width() - marginRight;
  const bool pastLeft = marginLeft < x && x < thresholdLeft;
  if ((fromOff && pastRight) || (fromOn && pastLeft)) {
    // The base's release handling switches through its click when the release
    // point is inside the widget; released outside, the state stays, and the
    // knob (and its fill) go back to the rest of the state in force.
    knobPos.setX(restPosition(fromOff));
    QAbstractButton::mouseReleaseEvent(e);
    knobPos.setX(restPosition(isChecked()));
    update();
    moved = false;
    return;
  }

  // The press may have pressed the base down; this release does not go
  // through the base, so end the pressed-down state here.
  if (isDown()) setDown(false);
  if (!moved) toggle();
  knobPos.setX(restPosition(isChecked()));
  update();
  moved = false;
}

void SimpleSlideSwitch::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const int w = width();
  const int h = height();
  const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
  const QPixmap offTrack = icon().pixmap(iconSize(), mode, QIcon::Off);
  const QPixmap onTrack = icon().pixmap(iconSize(), mode, QIcon::On);

  painter.drawPixmap(QRect(0, 0, w, h), offTrack);
  // The on colour fills the track up to the knob (or the pointer while
  // dragging). A zero-width piece must be skipped: QPainter would read an
  // empty source rectangle as the whole picture.
  const int fill = qMax(0, knobPos.x());
  if (fill > 0) painter.drawPixmap(QRect(0, 0, fill, h), onTrack, QRect(0, 0, fill, h));

  if (!text().isEmpty()) {
    const QFontMetrics metrics(font());
    const int x = (w - metrics.horizontalAdvance(text())) / 2 - 1;
    const int y = (h - metrics.height()) / 2 + metrics.ascent();
    painter.drawText(x, y, text());
  }

  const int knobWidth = btnImg.width();
  int left = restPosition(isChecked());
  if (dragFromOn || dragFromOff) {
    const int half = knobWidth / 2;
    left = knobPos.x() - half;
    if (left < marginLeft)
      left = marginLeft;
    else if (knobPos.x() + half > w - marginRight)
      left = w - marginRight - knobWidth;
  }
  painter.drawPixmap(left, 0, isEnabled() ? btnImg : btnDisImg);
}
