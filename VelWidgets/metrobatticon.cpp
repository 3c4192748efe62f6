/*
 * Paints the battery picture, the disabled look and the icon into one cached image, which each
 * paint event then shows. Events that change the look drop the image and call update(); the paint
 * that follows finds needRepaint set and rebuilds it through createImages and paintImage.
 */
#include "metrobatticon.h"

#include "layerpaint.h"

#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPainter>

MetroBattIcon::MetroBattIcon(QWidget *parent) : QAbstractButton(parent), MetroBattTemplate(this), Image(nullptr) {
  // The MetroBattTemplate base has loaded the pictures by now, so this is their real size.
  resize(getBackGroundSize());
  repaintSchedule(&Image);
}

// The base version frees the image without calling update() on a widget being destroyed.
MetroBattIcon::~MetroBattIcon() { MetroStyle::repaintSchedule(&Image); }

void MetroBattIcon::setIcon(const QIcon &icon) {
  // Posted, not sent: it is handled from the event loop, after the new icon is in place.
  postUpdateRequest();
  QAbstractButton::setIcon(icon);
}

void MetroBattIcon::repaintSchedule(QImage **layer) {
  MetroStyle::repaintSchedule(layer);
  update();
}

void MetroBattIcon::createImages() {
  if (velwidgets::NewLayer(&Image, size())) paintImage();
}

// No null check: a painter on a null image draws nothing.
void MetroBattIcon::paintImage() {
  if (!Image) return;
  QPainter painter(Image);
  painter.setRenderHint(QPainter::Antialiasing);
  velwidgets::ClearLayer(painter, Image->rect());
  MetroBattTemplate::paintBase(&painter);
  // Greyed before the icon is drawn, so the icon shows its own disabled mode without the grey over
  // it.
  if (!isEnabled()) velwidgets::GreyOut(painter, size());
  paintIcon(&painter);
  painter.end();
}

void MetroBattIcon::paintIcon(QPainter *painter) {
  if (!painter || !painter->isActive() || icon().isNull()) return;
  velwidgets::DrawCentredIcon(painter, *this, isEnabled() ? QIcon::Normal : QIcon::Disabled,
                              isChecked() ? QIcon::On : QIcon::Off);
}

void MetroBattIcon::paintEvent(QPaintEvent *) {
  if (needRepaint) {
    createImages();
    needRepaint = false;
  }
  velwidgets::PaintLayer(this, Image);
}

bool MetroBattIcon::event(QEvent *e) {
  switch (e->type()) {
    case QEvent::Resize:
      // The tile keeps the picture's size; the base never sees the resize.
      resize(getBackGroundSize());
      // The nested resize settles at once, since asking for the size already held sends no further
      // resize event.
      return true;
    case QEvent::ChildRemoved:
    case QEvent::EnabledChange:
    case QEvent::PolishRequest:
    case QEvent::UpdateRequest:
      repaintSchedule(&Image);
      break;
    case QEvent::Paint:
      // Dropped without asking for another paint: this one rebuilds it.
      if (velwidgets::AdoptIconSize(this)) MetroStyle::repaintSchedule(&Image);
      break;
    default:
      break;
  }
  // The base dispatches Paint to paintEvent, so an adopted icon size is already in force when the
  // image is rebuilt.
  return QAbstractButton::event(e);
}
