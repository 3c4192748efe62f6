/*
 * Keeps the Aero body as a cached image and copies that image to the screen on every paint event.
 * Scheduling marks the layer as outdated and asks for an update; paintEvent rebuilds it through
 * createImages and paintImage only while needRepaint is set.
 */
#include "aerostatusbar.h"

#include "layerpaint.h"

#include <QEvent>
#include <QImage>
#include <QPainter>

AeroStatusbar::AeroStatusbar(QWidget *parent)
    : QFrame(parent), AeroStyle(this), text(), colorText(), bold(true), Image(nullptr) {
  repaintSchedule(&Image);
}

// The AeroStyle version is called by name, which leaves out the update() that this class's own
// repaintSchedule adds.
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
  if (velwidgets::OutdatesLayers(e->type())) repaintSchedule(&Image);
  return QFrame::event(e);
}

void AeroStatusbar::createImages() {
  if (velwidgets::NewLayer(&Image, size())) paintImage();
}

void AeroStatusbar::paintImage() {
  if (VEL_LAYER_MISSING(Image)) return;
  QPainter painter(Image);
  painter.setRenderHint(QPainter::Antialiasing);
  velwidgets::ClearLayer(painter, Image->rect());
  paintBody(&painter, color, QRect(0, 0, width(), height()), isEnabled());
  painter.end();
}

void AeroStatusbar::paintEvent(QPaintEvent *) {
  if (needRepaint) {
    createImages();
    needRepaint = false;
  }
  velwidgets::PaintLayer(this, Image, opacity);
}
