/*
 * Gives the button two cached layers and shows one of them by its checked state. The base class
 * looks after Image, while this class schedules, builds and draws ImagePressed beside it.
 */
#include "aeroswitch.h"

#include "layerpaint.h"

#include <QEvent>
#include <QImage>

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
  // Only ImagePressed is scheduled here; the base gets the same event next.
  if (velwidgets::OutdatesLayers(e->type())) repaintSchedule(&ImagePressed);
  return AeroButton::event(e);
}

void AeroSwitch::createImages() {
  // The base call comes first, so both layers are rebuilt before paintEvent clears needRepaint.
  AeroButton::createImages();
  if (velwidgets::NewLayer(&ImagePressed, size())) paintImagePressed();
}

void AeroSwitch::paintImagePressed() {
  if (VEL_LAYER_MISSING(ImagePressed)) return;
  drawButtonLayer(ImagePressed, highlight);
}

void AeroSwitch::paintEvent(QPaintEvent *) {
  if (needRepaint) {
    createImages();
    needRepaint = false;
  }
  showLayer(isChecked() ? ImagePressed : Image);
}
