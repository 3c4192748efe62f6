/*
 * Shows one picture as a band and keeps the frame at that picture's size. A new picture drops the
 * cached image, which the next paintEvent rebuilds, while the size is corrected in event() when a
 * resize arrives.
 */
#include "metrostatusbar.h"

#include "layerpaint.h"

#include <QEvent>
#include <QImage>
#include <QPainter>

MetroStatusbar::MetroStatusbar(QWidget *parent)
    : QFrame(parent), MetroStyle(this), background(":/Images/fasciasuperiore.png"), Image(nullptr) {
  repaintSchedule(&Image);
}

MetroStatusbar::~MetroStatusbar() { MetroStyle::repaintSchedule(&Image); }

void MetroStatusbar::repaintSchedule(QImage **layer) {
  MetroStyle::repaintSchedule(layer);
  update();
}

void MetroStatusbar::createImages() {
  if (velwidgets::NewLayer(&Image, size())) paintImage();
}

void MetroStatusbar::paintImage() {
  if (VEL_LAYER_MISSING(Image)) return;
  QPainter painter(Image);
  painter.setRenderHint(QPainter::Antialiasing);
  velwidgets::ClearLayer(painter, Image->rect());
  // With a null picture the layer stays as ClearLayer left it.
  if (!background.isNull()) painter.drawPixmap(0, 0, background);
}

void MetroStatusbar::paintEvent(QPaintEvent *) {
  if (needRepaint) {
    createImages();
    needRepaint = false;
  }
  velwidgets::PaintLayer(this, Image);
}

bool MetroStatusbar::event(QEvent *e) {
  switch (e->type()) {
    case QEvent::Resize:
      // The band always has its picture's size; a layer built at another size
      // would be stretched, so it is built again.
      resize(background.size());
      if (Image && Image->size() != size()) repaintSchedule(&Image);
      // QFrame::event is skipped, so resizeEvent is not called for this widget. A nested Resize
      // from the call above ends once the size matches the picture's.
      return true;
    case QEvent::ChildRemoved:
    case QEvent::PolishRequest:
    case QEvent::UpdateRequest:
    case QEvent::EnabledChange:
      repaintSchedule(&Image);
      break;
    default:
      break;
  }
  return QFrame::event(e);
}
