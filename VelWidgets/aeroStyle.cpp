/*
 * Draws the glossy body shared by the widgets and tells the owning widget when its look has
 * changed. A setter stores a value that differs and posts an event; the owner answers with
 * repaintSchedule, and its next paint renders a fresh layer through paintBody and paintBase. The
 * needRepaint flag ties the two halves together: raised here, lowered by the owner after
 * rebuilding.
 */
#include "aeroStyle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

AeroStyle::AeroStyle(QObject *owner)
    : color(Qt::gray),
      shadow(Qt::black),
      colorPen(Qt::black),
      widthPen(2),
      opacity(1.0),
      roundness(25),
      needRepaint(true),
      owner(owner) {}

AeroStyle::~AeroStyle() = default;

void AeroStyle::repaintSchedule(QImage **layer) {
  QMutexLocker lock(&repaintMutex);
  if (layer && *layer) {
    delete *layer;
    *layer = nullptr;
  }
  needRepaint = true;
}

void AeroStyle::postUpdateRequest() {
  if (owner) QCoreApplication::postEvent(owner, new QEvent(QEvent::UpdateRequest));
}

void AeroStyle::setAeroProperty(const QColor *newColor, const QColor *newShadow) {
  bool changed = false;
  if (newColor && *newColor != color) {
    color = *newColor;
    changed = true;
  }
  if (newShadow && *newShadow != shadow) {
    shadow = *newShadow;
    changed = true;
  }
  if (changed) postUpdateRequest();
}

void AeroStyle::setColor(const QColor &value) {
  if (value == color) return;
  color = value;
  postUpdateRequest();
}

void AeroStyle::setShadow(const QColor &value) {
  if (value == shadow) return;
  shadow = value;
  postUpdateRequest();
}

void AeroStyle::setColorPen(const QColor &value) {
  if (value == colorPen) return;
  colorPen = value;
  postUpdateRequest();
}

void AeroStyle::setWidthPen(int value) {
  if (value == widthPen) return;
  widthPen = value;
  postUpdateRequest();
}

void AeroStyle::setOpacity(double value) {
  if (value == opacity) return;
  opacity = value;
  postUpdateRequest();
}

void AeroStyle::setRoundness(int value) {
  if (value == roundness) return;
  roundness = value;
  postUpdateRequest();
}

// The halves are integer divisions: saturation 200 and value 100 become 100 and 177. A grey
// reports hue -1, which fromHsv accepts as it is.
QColor AeroStyle::disabledColor(const QColor &c) {
  int h = 0, s = 0, v = 0, a = 0;
  c.getHsv(&h, &s, &v, &a);
  return QColor::fromHsv(h, s / 2, v + (255 - v) / 2, a);
}

void AeroStyle::paintBody(QPainter *painter, const QColor &body, QRect area, bool enabled) {
  if (enabled)
    paintBase(painter, body, shadow, colorPen, area);
  else
    paintBase(painter, disabledColor(body), disabledColor(shadow), disabledColor(colorPen), area);
}

void AeroStyle::paintBase(QPainter *painter, QColor body, QColor band, QColor pen, QRect area) {
  if (!painter) return;
  const int w = area.width();
  const int h = area.height();
  const int pw = widthPen;

  painter->setPen(QPen(pen, pw, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  // Radius is roundness percent of half the shorter side, truncated twice: 100 x 40 with pen 2 and
  // roundness 25 gives 38 / 2 = 19, then 475 / 100 = 4.
  const int r = ((qMin(w - pw, h - pw) / 2) * roundness) / 100;

  // Outer outline, with whatever brush the painter holds.
  painter->setOpacity(opacity);
  painter->drawRoundedRect(QRectF(pw / 2.0, pw / 2.0, w - pw, h - pw), r, r, Qt::AbsoluteSize);

  // Body: gradient with the band in the middle fifth.
  QLinearGradient gradient(pw, pw, pw, h - pw);
  gradient.setColorAt(0.0, body);
  gradient.setColorAt(0.4, band);
  gradient.setColorAt(0.6, band);
  gradient.setColorAt(1.0, body);
  painter->setBrush(gradient);
  painter->setPen(QPen(body, pw / 2));
  // A small roundness makes the inner radius negative: the corners are square.
  const double r2 = qMax(0.0, r - 0.75 * pw);
  // Puts the thinner inner stroke just inside the outline: with pen 2 the outline covers 0 to 2,
  // and a stroke 1 wide centred at 2.5 covers 2 to 3.
  const double inset = 1.25 * pw;
  painter->drawRoundedRect(QRectF(inset, inset, w - 2.5 * pw, h - 2.5 * pw), r2, r2, Qt::AbsoluteSize);

  // Gloss over the upper half, following the two upper corners.
  // QPainterPath skips an arc over an empty rectangle, so square corners are
  // drawn as lines to the corner points.
  QPainterPath gloss;
  gloss.moveTo(inset, h / 2);
  if (r2 > 0.0) {
    // Negative sweeps run clockwise, left point to top and then top to right point; arcTo adds the
    // straight joins itself.
    gloss.arcTo(QRectF(inset, inset, 2 * r2, 2 * r2), -180, -90);
    gloss.arcTo(QRectF(w - inset - 2 * r2, inset, 2 * r2, 2 * r2), -270, -90);
  } else {
    gloss.lineTo(inset, inset);
    gloss.lineTo(w - inset, inset);
  }
  gloss.lineTo(w - inset, h / 2);
  gloss.closeSubpath();
  painter->setBrush(Qt::white);
  painter->setPen(QPen(Qt::white, 0.01));
  // Replaces the opacity set above instead of multiplying with it: an opaque body gets a gloss of
  // 0.3, one with alpha 128 about 0.15.
  painter->setOpacity(body.alpha() * 0.3 / 255.0);
  painter->drawPath(gloss);
}
