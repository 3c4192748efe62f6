// Drawing pieces more than one program's pictures use.
#pragma once

#include <QColor>
#include <QPen>
#include <QPointF>

class QPainter;

namespace formkit {

// A solid pen with round caps and joins, for the line symbols.
QPen RoundPen(const QColor &c, double width);

// A filled five-pointed star, point up, its inner corners at 0.4 of `radius`.
void Star(QPainter &p, QPointF centre, double radius, const QColor &c);

}  // namespace formkit
