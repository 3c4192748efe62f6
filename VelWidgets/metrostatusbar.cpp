#include "metrostatusbar.h"

#include "errorline.h"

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
  if (Image) return;
  Image = new QImage(size(), QImage::Format_ARGB32_Premultiplied);
  paintImage();
}

void MetroStatusbar::paintImage() {
  if (!Image || Image->isNull()) {
    VEL_ERROR_LINE("Nel controllo %s Image e' NULL\n", objectName().toLatin1().constData());
    return;
  }
  QPainter painter(Image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(Image->rect(), Qt::transparent);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (!background.isNull()) painter.drawPixmap(0, 0, background);
}

void MetroStatusbar::paintEvent(QPaintEvent *) {
  if (needRepaint) {
    createImages();
    needRepaint = false;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (Image) painter.drawImage(QRect(0, 0, width(), height()), *Image);
}

bool MetroStatusbar::event(QEvent *e) {
  switch (e->type()) {
    case QEvent::Resize:
      // The band always has its picture's size; a layer built at another size
      // would be stretched, so it is built again.
      resize(background.size());
      if (Image && Image->size() != size()) repaintSchedule(&Image);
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
