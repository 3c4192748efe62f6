#include "aeroswitch.h"

#include "errorline.h"

#include <QEvent>
#include <QImage>
#include <QPainter>

AeroSwitch::AeroSwitch(QWidget *parent) : AeroButton(parent), highlight(Qt::lightGray), ImagePressed(nullptr) {
  setCheckable(true);
  setChecked(false);
  repaintSchedule(&Image);
  repaintSchedule(&ImagePressed);
}

AeroSwitch::~AeroSwitch() { AeroStyle::repaintSchedule(&ImagePressed); }

void AeroSwitch::changeTo(bool checked) {
  setChecked(checked);
  repaintSchedule(&Image);
  repaintSchedule(&ImagePressed);
  repaint();
}

void AeroSwitch::selectSwitch() {
  if (!isChecked()) changeTo(true);
}

void AeroSwitch::unselectSwitch() {
  if (isChecked()) changeTo(false);
}

void AeroSwitch::clickedSwitch() { changeTo(!isChecked()); }

bool AeroSwitch::event(QEvent *e) {
  switch (e->type()) {
    case QEvent::Resize:
    case QEvent::EnabledChange:
    case QEvent::ChildRemoved:
    case QEvent::PolishRequest:
    case QEvent::UpdateRequest:
      repaintSchedule(&ImagePressed);
      break;
    default:
      break;
  }
  return AeroButton::event(e);
}

void AeroSwitch::createImages() {
  AeroButton::createImages();
  if (!ImagePressed) {
    ImagePressed = new QImage(width(), height(), QImage::Format_ARGB32_Premultiplied);
    paintImagePressed();
  }
}

void AeroSwitch::paintImagePressed() {
  if (!ImagePressed || ImagePressed->isNull()) {
    VEL_ERROR_LINE("Nel controllo %s ImagePressed e' NULL\n", objectName().toLatin1().constData());
    return;
  }
  drawButtonLayer(ImagePressed, highlight);
}

void AeroSwitch::paintEvent(QPaintEvent *) {
  if (needRepaint) {
    createImages();
    needRepaint = false;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(opacity);
  applyRotation(&painter);
  const QImage *layer = isChecked() ? ImagePressed : Image;
  if (layer) painter.drawImage(QRect(0, 0, width(), height()), *layer);
}
