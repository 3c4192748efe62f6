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

// The viewer's alarm button picture (46 x 53): a grey disc with an
// exclamation mark and a badge in `badge` at its top. The button draws its
// alarm count 4 pixels left of and 18 above its centre, so the badge sits
// there and the white count stands on it.
void AlarmBell(QPainter &p, const QColor &badge);

}  // namespace formkit
