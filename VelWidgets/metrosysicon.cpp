/*
 * Paints an icon button on a rounded coloured base, with its size derived from the icon size and
 * the border. event() puts that size back on resizes and update requests, tracks the pointer for
 * the hover look and drops the cached image when the look changes. The next paintEvent rebuilds it
 * through createImages and paintImage.
 */
#include "metrosysicon.h"

#include "layerpaint.h"

#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

MetroSysIcon::MetroSysIcon(QWidget *parent)
    : QAbstractButton(parent), MetroStyle(this), Image(nullptr), hover(false), border(10), roundness(50) {
  resize(ownSize());
  repaintSchedule(&Image);
}

MetroSysIcon::~MetroSysIcon() { MetroStyle::repaintSchedule(&Image); }

// The border counts on both sides: a 32 x 32 icon with a border of 10 gives 52 x 52.
QSize MetroSysIcon::ownSize() const {
  const QSize icon = iconSize();
  return QSize(icon.width() + 2 * border, icon.height() + 2 * border);
}

void MetroSysIcon::setIcon(const QIcon &icon) {
  postUpdateRequest();
  QAbstractButton::setIcon(icon);
}

void MetroSysIcon::setBorder(int value) {
  if (value == border) return;
  border = value;
  // The setter does not resize the widget itself; the new border takes effect through ownSize() in
  // event().
  postUpdateRequest();
}

void MetroSysIcon::setRoundness(int value) {
  if (value == roundness) return;
  roundness = value;
  postUpdateRequest();
}

void MetroSysIcon::repaintSchedule(QImage **layer) {
  MetroStyle::repaintSchedule(layer);
  update();
}

void MetroSysIcon::createImages() {
  if (velwidgets::NewLayer(&Image, size())) paintImage();
}

// No null check: a painter on a null image draws nothing.
void MetroSysIcon::paintImage() {
  if (!Image) return;
  QPainter painter(Image);
  painter.setRenderHint(QPainter::Antialiasing);
  velwidgets::ClearLayer(painter, Image->rect());
  paintBase(&painter);
  // Comes between base and icon, so that the icon is not greyed over; paintIcon picks the icon's
  // own disabled look.
  if (!isEnabled()) velwidgets::GreyOut(painter, size());
  paintIcon(&painter);
  painter.end();
}

void MetroSysIcon::paintBase(QPainter *painter) {
  if (!painter || !painter->isActive()) return;
  const QColor c = COLORTAB[getColorIdx()];
  painter->setBrush(QBrush(c, Qt::SolidPattern));
  painter->setPen(QPen(c, border, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  const int w = border + iconSize().width();
  const int h = border + iconSize().height();
  // roundness is a percentage of half the shorter side: sides of 42 with a roundness of 50 give 21
  // * 50 / 100 = 10. 0 gives square corners.
  const int radius = ((qMin(w, h) / 2) * roundness) / 100;
  QPainterPath path;
  // The pen is centred on the path, so the rectangle is inset by half a border. With border 10 and
  // a 32 pixel icon it runs from 5 to 47, and the stroke fills 0 to 52, the whole of ownSize().
  path.addRoundedRect(QRectF(border / 2, border / 2, w, h), radius, radius, Qt::AbsoluteSize);
  painter->drawPath(path);
}

void MetroSysIcon::paintIcon(QPainter *painter) {
  if (!painter || !painter->isActive() || icon().isNull()) return;
  const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled : (hover ? QIcon::Active : QIcon::Normal);
  velwidgets::DrawCentredIcon(painter, *this, mode, isChecked() ? QIcon::On : QIcon::Off);
}

void MetroSysIcon::paintEvent(QPaintEvent *) {
  if (needRepaint) {
    createImages();
    needRepaint = false;
  }
  velwidgets::PaintLayer(this, Image);
}

bool MetroSysIcon::event(QEvent *e) {
  switch (e->type()) {
    case QEvent::Resize:
    case QEvent::EnabledChange:
    case QEvent::ChildRemoved:
    case QEvent::PolishRequest:
    case QEvent::UpdateRequest:
      resize(ownSize());
      repaintSchedule(&Image);
      break;
    // Runs before the base class passes the event on to paintEvent, so a layer dropped here is
    // rebuilt within the same paint.
    case QEvent::Paint:
      if (velwidgets::AdoptIconSize(this)) {
        resize(ownSize());
        // This paint rebuilds the layer; asking for another would only
        // repeat it.
        MetroStyle::repaintSchedule(&Image);
      }
      break;
    case QEvent::Enter:
      // The hover look is part of the cached layer, so the flag is set first and the layer dropped
      // after it.
      hover = true;
      repaintSchedule(&Image);
      emit mouseEnter();
      break;
    case QEvent::Leave:
      hover = false;
      repaintSchedule(&Image);
      emit mouseLeave();
      break;
    default:
      break;
  }
  return QAbstractButton::event(e);
}
