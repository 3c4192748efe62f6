#include "slideswitch.h"

#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {

// The knob: a dark disc 40 pixels across, between y 10 and 49; its left edge
// at 36 (off), 75 (middle) or 114 (on).
const QColor kKnob(65, 64, 66);
const int kKnobSize = 40;
const int kKnobTop = 10;
const int kKnobOff = 36;
const int kKnobMiddle = 75;
const int kKnobOn = 114;

}  // namespace

SlideSwitch::SlideSwitch(QWidget *parent)
    : QAbstractButton(parent),
      locked(false),
      partialON(false),
      dragFromOn(false),
      dragFromOff(false),
      dragFromMiddle(false),
      knobPos(0, 0),
      pressX(0),
      thresholdLeft(0),
      thresholdRight(0),
      centreZone(0) {
  setMouseTracking(true);
  setCheckable(true);
  const QPixmap off(":/Images/SlideSwitch-OFF.png");
  const QPixmap disabled(":/Images/SlideSwitch-DISABLED.png");
  QIcon icon;
  icon.addPixmap(off, QIcon::Normal, QIcon::Off);
  icon.addPixmap(QPixmap(":/Images/SlideSwitch-ON.png"), QIcon::Normal, QIcon::On);
  icon.addPixmap(disabled, QIcon::Disabled, QIcon::On);
  icon.addPixmap(disabled, QIcon::Disabled, QIcon::Off);
  icon.addPixmap(QPixmap(":/Images/SlideSwitch-LOCKED-ON.png"), QIcon::Active, QIcon::On);
  icon.addPixmap(QPixmap(":/Images/SlideSwitch-LOCKED-OFF.png"), QIcon::Active, QIcon::Off);
  setIcon(icon);
  setIconSize(off.size());
  resize(off.size());
  const int w = off.width();
  thresholdLeft = static_cast<int>(0.45 * w);
  thresholdRight = static_cast<int>(0.55 * w);
  centreZone = static_cast<int>(0.1 * w);
}

SlideSwitch::~SlideSwitch() = default;

void SlideSwitch::clearDrag() {
  dragFromOn = false;
  dragFromOff = false;
  dragFromMiddle = false;
}

bool SlideSwitch::event(QEvent *e) {
  if (e->type() == QEvent::Resize) {
    resize(iconSize());
    return true;
  }
  return QAbstractButton::event(e);
}

void SlideSwitch::mousePressEvent(QMouseEvent *e) {
  const int x = e->pos().x();
  knobPos = e->pos();
  pressX = x;
  // A press whose release never came (the widget was disabled or hidden in
  // between) must not leave a drag behind.
  clearDrag();
  // Only the left button drags: the base's release handling, which decides
  // the state, reacts to no other.
  if (e->button() == Qt::LeftButton) {
    if (!locked && !partialON) {
      if (isChecked() && x > thresholdRight)
        dragFromOn = true;
      else if (!isChecked() && x < thresholdLeft)
        dragFromOff = true;
    } else {
      const int half = width() / 2;
      if (half - centreZone < x && x < half + centreZone) dragFromMiddle = true;
    }
  }
  if (isDragging())
    QAbstractButton::mousePressEvent(e);
  else
    e->accept();
}

void SlideSwitch::mouseMoveEvent(QMouseEvent *e) {
  if (!isDragging()) return;
  knobPos = e->pos();
  repaint();
}

void SlideSwitch::mouseReleaseEvent(QMouseEvent *e) {
  if (e->button() != Qt::LeftButton) {
    e->ignore();
    return;
  }
  const int x = e->pos().x();
  const int y = e->pos().y();
  knobPos = e->pos();

  if ((dragFromOff && x > thresholdRight) || (dragFromOn && x < thresholdLeft)) {
    // The base clicks the button (toggling it) when the release point lies
    // inside the widget.
    clearDrag();
    QAbstractButton::mouseReleaseEvent(e);
    return;
  }
  // The centre zone reaches past both thresholds (77 to 113 against 85 and
  // 104), so a release where the press was is a click, and a click never
  // changes the state.
  if (dragFromMiddle && x != pressX && y >= 2 && y <= height() - 2) {
    const bool toOn = thresholdRight < x && x <= width() - 2;
    const bool toOff = 1 < x && x < thresholdLeft;
    if (toOn || toOff) {
      // Set the opposite state first: the base's click then toggles it into
      // the one the drag chose.
      QAbstractButton::setChecked(!toOn);
      locked = false;
      partialON = false;
      clearDrag();
      QAbstractButton::mouseReleaseEvent(e);
      return;
    }
  }

  // Springs back. The press may have pressed the base down; this release does
  // not go through the base, so end the pressed-down state here.
  clearDrag();
  if (isDown()) setDown(false);
  repaint();
}

int SlideSwitch::knobLeft() const {
  if (isDragging()) return qBound(kKnobOff, knobPos.x() - kKnobSize / 2, kKnobOn);
  if (locked || partialON) return kKnobMiddle;
  return isChecked() ? kKnobOn : kKnobOff;
}

void SlideSwitch::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const int w = width();
  const int h = height();

  QIcon::Mode mode = QIcon::Normal;
  if (!isEnabled())
    mode = QIcon::Disabled;
  else if (locked)
    mode = QIcon::Active;

  bool on = isChecked();
  const int kx = knobPos.x();
  if (dragFromMiddle) {
    if (kx >= thresholdRight)
      on = true;
    else if (kx <= thresholdLeft)
      on = false;
  } else if (dragFromOff) {
    on = kx > thresholdRight;
  } else if (dragFromOn) {
    on = !(kx < thresholdLeft);
  }
  painter.drawPixmap(QRect(0, 0, w, h), icon().pixmap(iconSize(), mode, on ? QIcon::On : QIcon::Off));

  if (!text().isEmpty()) {
    const QFontMetrics metrics(font());
    painter.drawText((w - metrics.horizontalAdvance(text())) / 2 - 1,
                     (h - metrics.height()) / 2 + metrics.ascent(), text());
  }

  if (!isEnabled()) return;
  painter.setPen(QPen(kKnob, 1.0));
  painter.setBrush(kKnob);
  painter.drawEllipse(QRectF(knobLeft() + 0.5, kKnobTop + 0.5, kKnobSize - 1.0, kKnobSize - 1.0));
}
