/*
 * Paints fixed shapes with the caller's painter, whose pen and brush stay as last set here because
 * nothing is saved or restored.
 */
#include "picture_shapes.h"

#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace formkit {

QPen RoundPen(const QColor &c, double width) { return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

void Star(QPainter &p, QPointF centre, double radius, const QColor &c) {
  QPolygonF star;
  // Ten corners 36 degrees apart, outer and inner in turn. The first is at -90 degrees, which
  // points up because y grows downwards.
  for (int i = 0; i < 10; ++i) {
    const double a = -M_PI / 2 + i * M_PI / 5;
    const double r = (i % 2 == 0) ? radius : radius * 0.4;
    star << centre + QPointF(r * std::cos(a), r * std::sin(a));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPolygon(star);
}

void AlarmBell(QPainter &p, const QColor &badge) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(167, 167, 167));
  p.drawEllipse(QRectF(2, 9, 42, 42));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(20.5, 21, 5, 16), 2, 2);
  p.drawEllipse(QPointF(23, 43), 3, 3);
  p.setPen(QPen(Qt::white, 1.5));
  p.setBrush(badge);
  // Drawn last to cover the disc's top; half the 1.5 pen reaches up to exactly y = 0.
  p.drawEllipse(QRectF(10, 0.75, 18, 16));
}

}  // namespace formkit
