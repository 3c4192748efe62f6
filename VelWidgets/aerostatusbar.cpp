#include "aerostatusbar.h"

#include "errorline.h"

#include <QEvent>
#include <QImage>
#include <QPainter>

AeroStatusbar::AeroStatusbar(QWidget *parent)
    : QFrame(parent), AeroStyle(this), text(), colorText(), bold(true), Image(nullptr) {
  repaintSchedule(&Image);
}

AeroStatusbar::~AeroStatusbar() { AeroStyle::repaintSchedule(&Image); }

void AeroStatusbar::repaintSchedule(QImage **layer) {
  AeroStyle::repaintSchedule(layer);
  update();
}

void AeroStatusbar::setBold(bool value) {
  if (value == bold) return;
  bold = value;
  repaintSchedule(&Image);
}

bool AeroStatusbar::event(QEvent *e) {
  switch (e->type()) {
    case QEvent::Resize:
    case QEvent::EnabledChange:
    case QEvent::ChildRemoved:
    case QEvent::PolishRequest:
    case QEvent::UpdateRequest:
      repaintSchedule(&Image);
      break;
    default:
      break;
  }
  return QFrame::event(e);
}

void AeroStatusbar::createImages() {
  if (!Image) {
    Image = new QImage(width(), height(), QImage::Format_ARGB32_Premultiplied);
    paintImage();
  }
}

void AeroStatusbar::paintImage() {
  if (!Image || Image->isNull()) {
    VEL_ERROR_LINE("Nel controllo %s Image e' NULL\n", objectName().toLatin1().constData());
    return;
  }
  QPainter painter(Image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(Image->rect(), Qt::transparent);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  const QRect area(0, 0, width(), height());
  if (isEnabled())
    paintBase(&painter, color, shadow, colorPen, area);
  else
    paintBase(&painter, disabledColor(color), disabledColor(shadow), disabledColor(colorPen), area);
  painter.end();
}

void AeroStatusbar::paintEvent(QPaintEvent *) {
  if (needRepaint) {
    createImages();
    needRepaint = false;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(opacity);
  if (Image) painter.drawImage(QRect(0, 0, width(), height()), *Image);
}
