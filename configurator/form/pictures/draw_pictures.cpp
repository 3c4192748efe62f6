// Draws every picture of the configurator's resources as a PNG file.
//
//   talquist_draw_pictures configurator/form          (writes images/...)
//   talquist_draw_pictures --check configurator/form  (compares)
//
// The names and sizes come from the `picture` rows of the form's picture
// table; each picture is drawn at exactly that size by the drawing this file
// gives its name. A resource path ":/images/x/y.png" is written to
// DIR/images/x/y.png, where the form's resource collection finds it. The
// committed files are this program's output: run it again after changing a
// drawing or a size. Everything is drawn from shapes (no fonts).

#include "form_tables.h"
#include "picture_shapes.h"
#include "picture_tool.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

namespace {

using formkit::RoundPen;
using formkit::Star;

// Colours shared by the drawings below. kBlue marks the active or hovered state in tabs and menu
// tiles, so changing it alters many pictures at once.
const QColor kBlue(0, 174, 240);
const QColor kDarkBlue(0, 56, 117);
const QColor kWhite(255, 255, 255);
const QColor kLightGrey(200, 200, 200);
const QColor kGrey(140, 140, 140);
const QColor kDarkGrey(90, 90, 90);
const QColor kDisabled(95, 95, 95);
const QColor kRed(238, 28, 37);
const QColor kOrange(247, 148, 50);

using Glyph = std::function<void(QPainter &, const QRectF &, const QColor &)>;
using Drawing = std::function<void(QPainter &, const QRectF &)>;

// A point of the box in fractions of its width and height.
QPointF At(const QRectF &b, double fx, double fy) { return {b.x() + b.width() * fx, b.y() + b.height() * fy}; }

// Sub-rectangle given by its corner (fx, fy) and size (fw, fh), as fractions of the box. In a 100
// x 100 box, Part(b, 0.32, 0.12, 0.36, 0.76) covers x 32 to 68 and y 12 to 88. The last two
// arguments are a size, not an opposite corner.
QRectF Part(const QRectF &b, double fx, double fy, double fw, double fh) {
  return {b.x() + b.width() * fx, b.y() + b.height() * fy, b.width() * fw, b.height() * fh};
}

// The largest centred square inside the box, shrunk by `margin` of its side.
QRectF Square(const QRectF &b, double margin = 0.0) {
  // The shorter side sets the size, so a glyph keeps its proportions in an oblong picture. For a
  // 100 x 60 box and a margin of 0.1, side is 60 and inset is 6, which gives a 48 x 48 square at
  // (26, 6). The margin comes off both sides, so it has to stay below 0.5.
  const double side = std::min(b.width(), b.height());
  const double inset = side * margin;
  return {b.center().x() - side / 2 + inset, b.center().y() - side / 2 + inset, side - 2 * inset,
          side - 2 * inset};
}

// Stroke width that grows with the box: a box 42 wide gives 3. Below a width of 21 the floor of
// 1.5 takes over, so that small icons do not fade to hairlines.
double Line(const QRectF &b) { return std::max(1.5, b.width() / 14.0); }

// ---- glyphs: drawn into a square box in one colour ----

void Arrow(QPainter &p, const QRectF &b, const QColor &c) {
  // A glyph sets its own pen and brush before drawing, because the painter still holds those of
  // the previous shape. In a tab, for instance, the plate's fill is still active and would
  // otherwise flood this circle.
  p.setPen(RoundPen(c, Line(b)));
  p.setBrush(Qt::NoBrush);
  // The stroke is centred on the outline, so half of it falls outside the ellipse. That half is
  // about 3.6% of the width once the box is 21 or wider, and the 6% margin keeps it within the
  // box.
  p.drawEllipse(Square(b, 0.06));
  p.drawLine(At(b, 0.28, 0.5), At(b, 0.72, 0.5));
  // The middle point is the left end of the shaft, so the head stays attached only while both use
  // the same coordinates.
  p.drawPolyline(QPolygonF({At(b, 0.46, 0.3), At(b, 0.28, 0.5), At(b, 0.46, 0.7)}));
}

void Plus(QPainter &p, const QRectF &b, const QColor &c) {
  p.setPen(RoundPen(c, Line(b)));
  p.setBrush(Qt::NoBrush);
  // The same ring as in Arrow and Check, so that the round navigation icons match in size.
  p.drawEllipse(Square(b, 0.06));
  p.drawLine(At(b, 0.5, 0.27), At(b, 0.5, 0.73));
  p.drawLine(At(b, 0.27, 0.5), At(b, 0.73, 0.5));
}

void Check(QPainter &p, const QRectF &b, const QColor &c) {
  p.setPen(RoundPen(c, Line(b)));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(Square(b, 0.06));
  // An open polyline rather than a polygon: closing it would join the long stroke's end back to
  // the start.
  p.drawPolyline(QPolygonF({At(b, 0.28, 0.52), At(b, 0.44, 0.68), At(b, 0.73, 0.35)}));
}

void Save(QPainter &p, const QRectF &b, const QColor &c) {
  p.setPen(RoundPen(c, Line(b)));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(Part(b, 0.16, 0.16, 0.68, 0.68), b.width() * 0.06, b.width() * 0.06);
  // This box shares the top edge of the body at 0.16, and the next one ends on its bottom edge
  // (0.55 + 0.29 = 0.84). If the body is moved or resized, both have to follow.
  p.drawRect(Part(b, 0.32, 0.16, 0.36, 0.2));
  p.drawRect(Part(b, 0.28, 0.55, 0.44, 0.29));
}

void Send(QPainter &p, const QRectF &b, const QColor &c) {
  p.setPen(RoundPen(c, Line(b)));
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(QPolygonF({At(b, 0.12, 0.45), At(b, 0.88, 0.15), At(b, 0.62, 0.85), At(b, 0.48, 0.55)}));
  // The fold runs from the polygon's inner corner to its far tip, reusing two of its vertices
  // exactly.
  p.drawLine(At(b, 0.48, 0.55), At(b, 0.88, 0.15));
}

void Bin(QPainter &p, const QRectF &b, const QColor &c) {
  p.setPen(RoundPen(c, Line(b)));
  p.setBrush(Qt::NoBrush);
  p.drawLine(At(b, 0.22, 0.27), At(b, 0.78, 0.27));
  p.drawLine(At(b, 0.4, 0.18), At(b, 0.6, 0.18));
  // The sides taper from 0.28 and 0.72 at the top to 0.33 and 0.67 at the bottom; the two ribs
  // below lean inwards by 0.01 to follow them.
  p.drawPolygon(QPolygonF({At(b, 0.28, 0.32), At(b, 0.72, 0.32), At(b, 0.67, 0.84), At(b, 0.33, 0.84)}));
  p.drawLine(At(b, 0.43, 0.42), At(b, 0.44, 0.74));
  p.drawLine(At(b, 0.57, 0.42), At(b, 0.56, 0.74));
}

void Pencil(QPainter &p, const QRectF &b, const QColor &c) {
  p.setPen(RoundPen(c, Line(b)));
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(QPolygonF({At(b, 0.2, 0.8), At(b, 0.24, 0.64), At(b, 0.66, 0.22), At(b, 0.78, 0.34),
                           At(b, 0.36, 0.76)}));
  // A band across the shaft: it is the polygon's upper end edge shifted by (-0.08, +0.08), so both
  // its ends lie on the long sides.
  p.drawLine(At(b, 0.58, 0.3), At(b, 0.7, 0.42));
  p.drawLine(At(b, 0.2, 0.86), At(b, 0.8, 0.86));
}

// A circular arrow with one dot (this job) or three dots (every job).
void Reset(QPainter &p, const QRectF &b, const QColor &c, int dots) {
  p.setPen(RoundPen(c, Line(b)));
  p.setBrush(Qt::NoBrush);
  const QRectF ring = Square(b, 0.12);
  // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The arc
  // starts at 100 degrees and sweeps 290, ending at 390, that is 30 degrees, which leaves a 70
  // degree gap at the upper right.
  p.drawArc(ring, 100 * 16, 290 * 16);
  // Close to the arc's start: the ring has a radius of 0.38, so 100 degrees lies near (0.434,
  // 0.126). A change of the start angle or the ring's margin means working this point out again.
  const QPointF tip = At(b, 0.43, 0.12);
  p.drawPolyline(QPolygonF({tip + QPointF(b.width() * 0.1, -b.height() * 0.07), tip,
                            tip + QPointF(b.width() * 0.1, b.height() * 0.09)}));
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  const double r = b.width() * 0.06;
  // A count other than 1 gives three dots. Their centres are 0.16 of the width apart and their
  // radius is 0.06, so 0.04 stays free between neighbours.
  if (dots == 1) {
    p.drawEllipse(b.center(), r, r);
  } else {
    for (int i = -1; i <= 1; ++i) p.drawEllipse(b.center() + QPointF(i * b.width() * 0.16, 0), r, r);
  }
}

void Folder(QPainter &p, const QRectF &b, const QColor &c) {
  // Unlike the line glyphs, this one is filled with the given colour, and the outline is a darker
  // shade derived from it, so one colour argument is enough.
  p.setPen(RoundPen(c.darker(140), Line(b) * 0.7));
  p.setBrush(c);
  QPainterPath path;
  path.moveTo(At(b, 0.08, 0.22));
  path.lineTo(At(b, 0.4, 0.22));
  path.lineTo(At(b, 0.48, 0.32));
  path.lineTo(At(b, 0.92, 0.32));
  path.lineTo(At(b, 0.92, 0.82));
  path.lineTo(At(b, 0.08, 0.82));
  path.closeSubpath();
  p.drawPath(path);
  p.setBrush(c.lighter(115));
  // Drawn after the back so that it covers its lower part. It spans 0.42 to 0.82 and shares the
  // back's left, right and bottom edges.
  p.drawRect(Part(b, 0.08, 0.42, 0.84, 0.4));
}

void JobsList(QPainter &p, const QRectF &b, const QColor &c) {
  p.setPen(RoundPen(c, Line(b)));
  p.setBrush(Qt::NoBrush);
  // Each pass draws one row: a short mark on the left and a longer line beside it, at the same
  // height.
  for (double y : {0.3, 0.5, 0.7}) {
    p.drawLine(At(b, 0.2, y), At(b, 0.26, y));
    p.drawLine(At(b, 0.38, y), At(b, 0.8, y));
  }
}

// ---- device glyphs (tabs, list rows) ----

void Cabinet(QPainter &p, const QRectF &r, const QColor &c) {
  // The stroke is not taken from Line because callers pass a narrow part of the glyph box. For a
  // glyph box 42 wide, Ups passes a width of 15.12: a ninth of that is 1.68, whereas Line would
  // fall back to its floor of 1.5.
  p.setPen(RoundPen(c, std::max(1.2, r.width() / 9)));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(r, r.width() * 0.08, r.width() * 0.08);
  p.drawLine(At(r, 0.2, 0.2), At(r, 0.8, 0.2));
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  // The radius comes from the width alone and is used for both axes, so the dot stays round in a
  // tall cabinet.
  const double d = r.width() * 0.13;
  p.drawEllipse(At(r, 0.5, 0.78), d, d);
}

void Ups(QPainter &p, const QRectF &b, const QColor &c) { Cabinet(p, Part(b, 0.32, 0.12, 0.36, 0.76), c); }

void Parallel(QPainter &p, const QRectF &b, const QColor &c) {
  Cabinet(p, Part(b, 0.14, 0.16, 0.3, 0.68), c);
  Cabinet(p, Part(b, 0.56, 0.16, 0.3, 0.68), c);
  // Cabinet returns with the pen switched off, so without this line the link between the two
  // cabinets would not be drawn at all.
  p.setPen(RoundPen(c, Line(b) * 0.6));
  // The link spans exactly the gap: the left cabinet ends at 0.14 + 0.3 = 0.44 and the right one
  // starts at 0.56.
  p.drawLine(At(b, 0.44, 0.5), At(b, 0.56, 0.5));
}

void Modular(QPainter &p, const QRectF &b, const QColor &c) {
  const QRectF r = Part(b, 0.26, 0.1, 0.48, 0.8);
  p.setPen(RoundPen(c, Line(b) * 0.8));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(r, r.width() * 0.06, r.width() * 0.06);
  for (double y : {0.3, 0.5, 0.7}) p.drawLine(At(r, 0.0, y), At(r, 1.0, y));
  // The divider starts at the first shelf, 0.3, so the top compartment stays undivided and the
  // three below are split in half.
  p.drawLine(At(r, 0.5, 0.3), At(r, 0.5, 1.0));
}

void ModularSystem(QPainter &p, const QRectF &b, const QColor &c) {
  for (int i = 0; i < 3; ++i) {
    // The frames start at 0.1, 0.38 and 0.66 and are 0.24 wide, so they are 0.04 apart and the
    // group is centred, ending at 0.9.
    const QRectF r = Part(b, 0.1 + i * 0.28, 0.18, 0.24, 0.64);
    p.setPen(RoundPen(c, Line(b) * 0.7));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    for (double y : {0.33, 0.66}) p.drawLine(At(r, 0.0, y), At(r, 1.0, y));
  }
}

void Transfer(QPainter &p, const QRectF &b, const QColor &c) {
  p.setPen(RoundPen(c, Line(b)));
  p.setBrush(Qt::NoBrush);
  p.drawLine(At(b, 0.12, 0.3), At(b, 0.36, 0.3));
  p.drawLine(At(b, 0.12, 0.7), At(b, 0.36, 0.7));
  // The slanted arm joins the lower input to the output. The upper input stops at its contact,
  // which shows it as the one not selected.
  p.drawLine(At(b, 0.36, 0.7), At(b, 0.66, 0.5));
  p.drawLine(At(b, 0.66, 0.5), At(b, 0.88, 0.5));
  const double d = b.width() * 0.045;
  p.setBrush(c);
  // The pen is still on, so the dots come out larger than d by half a stroke.
  for (const QPointF &pt : {At(b, 0.36, 0.3), At(b, 0.36, 0.7), At(b, 0.66, 0.5)}) p.drawEllipse(pt, d, d);
}

void Thermometer(QPainter &p, const QRectF &b, const QColor &c) {
  p.setPen(RoundPen(c, Line(b) * 0.8));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(Part(b, 0.43, 0.12, 0.14, 0.56), b.width() * 0.07, b.width() * 0.07);
  p.setBrush(c);
  p.drawEllipse(At(b, 0.5, 0.74), b.width() * 0.13, b.width() * 0.13);
  // The column starts inside the bulb, which reaches from 0.61 to 0.87, so no gap shows between
  // them, and it stops at 0.35, well below the top of the tube.
  p.drawLine(At(b, 0.5, 0.7), At(b, 0.5, 0.35));
}

void Envelope(QPainter &p, const QRectF &b, const QColor &c) {
  p.setPen(RoundPen(c, Line(b)));
  p.setBrush(Qt::NoBrush);
  const QRectF r = Part(b, 0.14, 0.26, 0.72, 0.48);
  p.drawRect(r);
  // The flap takes its ends from the rectangle's own corners, so it follows when the envelope is
  // resized.
  p.drawPolyline(QPolygonF({r.topLeft(), At(r, 0.5, 0.58), r.topRight()}));
}

void Bubble(QPainter &p, const QRectF &b, const QColor &c) {
  p.setPen(RoundPen(c, Line(b)));
  p.setBrush(Qt::NoBrush);
  QPainterPath path;
  path.addRoundedRect(Part(b, 0.14, 0.2, 0.72, 0.46), b.width() * 0.1, b.width() * 0.1);
  p.drawPath(path);
  // The tail starts and ends at 0.66, the bubble's bottom edge (0.2 + 0.46). It is left open there
  // because that edge is already drawn.
  p.drawPolyline(QPolygonF({At(b, 0.32, 0.66), At(b, 0.26, 0.82), At(b, 0.46, 0.66)}));
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  for (double x : {0.36, 0.5, 0.64}) p.drawEllipse(At(b, x, 0.43), b.width() * 0.035, b.width() * 0.035);
}

void Clock(QPainter &p, const QRectF &b, const QColor &c) {
  p.setPen(RoundPen(c, Line(b)));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(Square(b, 0.12));
  p.drawLine(b.center(), At(b, 0.5, 0.28));
  // The hands point to twelve and, at roughly 30 degrees below the horizontal, to four o'clock.
  p.drawLine(b.center(), At(b, 0.67, 0.6));
}

void Globe(QPainter &p, const QRectF &b, const QColor &c) {
  p.setPen(RoundPen(c, Line(b)));
  p.setBrush(Qt::NoBrush);
  const QRectF r = Square(b, 0.12);
  p.drawEllipse(r);
  // A narrower ellipse of full height, centred because 0.28 + 0.44 / 2 = 0.5. It touches the outer
  // circle at top and bottom and reads as a pair of meridians.
  p.drawEllipse(Part(r, 0.28, 0.0, 0.44, 1.0));
  p.drawLine(At(r, 0.0, 0.5), At(r, 1.0, 0.5));
  p.drawLine(At(r, 0.5, 0.0), At(r, 0.5, 1.0));
}

void Gear(QPainter &p, const QRectF &b, const QColor &c) {
  p.setPen(RoundPen(c, Line(b)));
  p.setBrush(Qt::NoBrush);
  const QPointF m = b.center();
  const double r1 = b.width() * 0.26;
  const double r2 = b.width() * 0.36;
  QPolygonF teeth;
  // The 32 points are 11.25 degrees apart and alternate two on the outer radius with two on the
  // inner one: i = 0, 1 are outer, 2, 3 inner, 4, 5 outer again. That makes eight teeth, so the
  // point count has to stay a multiple of four for the outline to close evenly.
  for (int i = 0; i < 32; ++i) {
    const double a = i * M_PI / 16.0;
    const double r = (i % 4 < 2) ? r2 : r1;
    teeth << m + QPointF(r * std::cos(a), r * std::sin(a));
  }
  p.drawPolygon(teeth);
  p.drawEllipse(m, b.width() * 0.1, b.width() * 0.1);
}

void Bolt(QPainter &p, const QRectF &b, const QColor &c) {
  p.setPen(RoundPen(c, Line(b) * 0.8));
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(QPolygonF({At(b, 0.56, 0.12), At(b, 0.3, 0.54), At(b, 0.48, 0.54), At(b, 0.42, 0.88),
                           At(b, 0.7, 0.44), At(b, 0.52, 0.44)}));
}

void Network(QPainter &p, const QRectF &b, const QColor &c) {
  p.setPen(RoundPen(c, Line(b) * 0.8));
  p.setBrush(Qt::NoBrush);
  const QPointF top = At(b, 0.5, 0.24), left = At(b, 0.22, 0.74), right = At(b, 0.78, 0.74);
  p.drawLine(top, left);
  p.drawLine(top, right);
  p.drawLine(left, right);
  const double d = b.width() * 0.1;
  p.setBrush(c);
  // The nodes come after the lines so that the filled discs cover the line ends.
  for (const QPointF &pt : {top, left, right}) p.drawEllipse(pt, d, d);
}

void Info(QPainter &p, const QRectF &b, const QColor &c) {
  p.setPen(RoundPen(c, Line(b)));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(Square(b, 0.12));
  p.drawLine(At(b, 0.5, 0.45), At(b, 0.5, 0.7));
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(At(b, 0.5, 0.32), b.width() * 0.045, b.width() * 0.045);
}

// ---- whole pictures ----

Drawing Plain(const Glyph &glyph, const QColor &c, double margin = 0.04) {
  // The glyph and colour are captured by value because the drawing is run long after this call has
  // returned. A 100 x 60 picture with the default margin hands the glyph a centred square of 55.2.
  return [glyph, c, margin](QPainter &p, const QRectF &r) { glyph(p, Square(r, margin), c); };
}

// A tab: a rounded plate, grey with a dark glyph when off, blue with a white
// glyph when on.
Drawing TabPlate(const Glyph &glyph, bool on) {
  return [glyph, on](QPainter &p, const QRectF &r) {
    // One pixel is kept free on each side for the outline. In a 60 x 40 picture the plate is 58 x
    // 38 and the glyph gets a centred square of 27.36.
    const QRectF plate = r.adjusted(1, 1, -1, -1);
    p.setPen(QPen(on ? kBlue.darker(115) : QColor(190, 190, 190), 1));
    p.setBrush(on ? kBlue : QColor(236, 236, 236));
    p.drawRoundedRect(plate, 8, 8);
    glyph(p, Square(plate, 0.14), on ? kWhite : kDarkGrey);
  };
}

// A menu tile: a white disc with a ring in the colour of the state.
Drawing MenuTile(const Glyph &glyph, const QColor &c) {
  return [glyph, c](QPainter &p, const QRectF &r) {
    // The ring's pen has a fixed width of 3 and reaches 1.5 beyond the disc, which the 3% margin
    // covers from a side of 50 upwards. In a 100 x 100 tile the disc is 94 wide and the glyph's
    // square 56.4.
    const QRectF disc = Square(r, 0.03);
    p.setPen(QPen(c, 3));
    p.setBrush(kWhite);
    p.drawEllipse(disc);
    glyph(p, Square(disc, 0.2), c);
  };
}

// Fills the box with bands in the order of the colours: side by side when vertical is true,
// otherwise from top to bottom. An empty weights list means equal bands; a list that is given
// needs at least one entry per colour, since it is indexed without a check.
Drawing Stripes(const std::vector<QColor> &colours, bool vertical, std::vector<double> weights = {}) {
  return [colours, vertical, weights](QPainter &p, const QRectF &r) {
    double total = 0;
    for (size_t i = 0; i < colours.size(); ++i) total += weights.empty() ? 1.0 : weights[i];
    double at = 0;
    p.setPen(Qt::NoPen);
    for (size_t i = 0; i < colours.size(); ++i) {
      // Weights are relative and need not add up to 1. With {1, 2, 1} the total is 4, the shares
      // are 0.25, 0.5 and 0.25, and the bands start at 0, 0.25 and 0.75.
      const double share = (weights.empty() ? 1.0 : weights[i]) / total;
      p.setBrush(colours[i]);
      p.drawRect(vertical ? Part(r, at, 0, share, 1) : Part(r, 0, at, 1, share));
      at += share;
    }
  };
}

Drawing Flag(const Drawing &body) {
  return [body](QPainter &p, const QRectF &r) {
    const QRectF f = r.adjusted(2, 4, -2, -4);
    // The body may paint past the flag's edges, as the thick diagonals of UnitedKingdom do, so it
    // is clipped. The restore ends the clip and also drops the pen and brush the body left behind,
    // before the border is drawn.
    p.save();
    p.setClipRect(f);
    body(p, f);
    p.restore();
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the one-pixel border on whole pixels, just inside the flag's area,
    // instead of straddling two rows.
    p.drawRect(f.adjusted(0.5, 0.5, -0.5, -0.5));
  };
}

void UnitedKingdom(QPainter &p, const QRectF &f) {
  p.fillRect(f, QColor(1, 33, 105));
  // The order of the layers makes the design: white diagonals, thinner red ones on top, then the
  // white cross that hides where they meet, and the red cross last. The horizontal white bar spans
  // 0.36 to 0.64 and the red one 0.41 to 0.59, leaving a white edge of 0.05 of the height.
  p.setPen(QPen(kWhite, f.height() * 0.2));
  p.drawLine(f.topLeft(), f.bottomRight());
  p.drawLine(f.bottomLeft(), f.topRight());
  p.setPen(QPen(QColor(200, 16, 46), f.height() * 0.07));
  p.drawLine(f.topLeft(), f.bottomRight());
  p.drawLine(f.bottomLeft(), f.topRight());
  p.setPen(Qt::NoPen);
  p.setBrush(kWhite);
  p.drawRect(Part(f, 0, 0.36, 1, 0.28));
  p.drawRect(Part(f, 0.42, 0, 0.16, 1));
  p.setBrush(QColor(200, 16, 46));
  p.drawRect(Part(f, 0, 0.41, 1, 0.18));
  p.drawRect(Part(f, 0.45, 0, 0.1, 1));
}

void China(QPainter &p, const QRectF &f) {
  p.fillRect(f, QColor(222, 41, 16));
  const QColor gold(255, 222, 0);
  // Positions are fractions of both sides, but the star sizes follow the height alone, so a wider
  // picture spreads the stars without enlarging them.
  Star(p, At(f, 0.17, 0.28), f.height() * 0.16, gold);
  Star(p, At(f, 0.33, 0.12), f.height() * 0.05, gold);
  Star(p, At(f, 0.4, 0.24), f.height() * 0.05, gold);
  Star(p, At(f, 0.4, 0.4), f.height() * 0.05, gold);
  Star(p, At(f, 0.33, 0.52), f.height() * 0.05, gold);
}

void Korea(QPainter &p, const QRectF &f) {
  p.fillRect(f, kWhite);
  const QRectF disc(f.center().x() - f.height() * 0.25, f.center().y() - f.height() * 0.25, f.height() * 0.5,
                    f.height() * 0.5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(205, 46, 58));
  // Two half discs, with angles in sixteenths of a degree: the first covers 0 to 180 degrees, the
  // upper half, and the second the lower half.
  p.drawPie(disc, 0, 180 * 16);
  p.setBrush(QColor(0, 71, 160));
  p.drawPie(disc, 180 * 16, 180 * 16);
  p.setPen(QPen(Qt::black, f.height() * 0.05));
  for (const auto &pair : {std::make_pair(0.16, 0.2), std::make_pair(0.84, 0.2), std::make_pair(0.16, 0.8),
                           std::make_pair(0.84, 0.8)}) {
    const QPointF m = At(f, pair.first, pair.second);
    // Three bars around the group's centre, 0.07 of the height apart and 0.05 thick, so 0.02 stays
    // white between them.
    for (int i = -1; i <= 1; ++i) {
      p.drawLine(m + QPointF(-f.width() * 0.06, i * f.height() * 0.07),
                 m + QPointF(f.width() * 0.06, i * f.height() * 0.07));
    }
  }
}

void Brazil(QPainter &p, const QRectF &f) {
  p.fillRect(f, QColor(0, 156, 59));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 223, 0));
  p.drawPolygon(QPolygonF({At(f, 0.5, 0.1), At(f, 0.92, 0.5), At(f, 0.5, 0.9), At(f, 0.08, 0.5)}));
  p.setBrush(QColor(0, 39, 118));
  // Both radii come from the height, which keeps the disc round whatever the flag's proportions.
  p.drawEllipse(f.center(), f.height() * 0.24, f.height() * 0.24);
}

void Catalonia(QPainter &p, const QRectF &f) {
  p.fillRect(f, QColor(252, 221, 9));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(218, 18, 26));
  // The height is divided into nine equal bands. The red ones start at 1/9, 3/9, 5/9 and 7/9, and
  // the yellow background shows through as the other five.
  for (int i = 0; i < 4; ++i) p.drawRect(Part(f, 0, (1 + 2 * i) / 9.0, 1, 1 / 9.0));
}

void Portugal(QPainter &p, const QRectF &f) {
  // The drawing returned by Stripes is run at once on this flag. The weights 2 and 3 put the
  // colour boundary at 0.4 of the width, which is where the disc below is centred. Stripes leaves
  // the pen off, so it is set again afterwards.
  Stripes({QColor(0, 102, 0), QColor(255, 0, 0)}, true, {2, 3})(p, f);
  p.setPen(QPen(QColor(255, 204, 0), f.height() * 0.05));
  p.setBrush(kWhite);
  p.drawEllipse(At(f, 0.4, 0.5), f.height() * 0.2, f.height() * 0.2);
}

// Background plates (navigation column, banner, overlays, message buttons).
void NavPlate(QPainter &p, const QRectF &r) {
  QLinearGradient g(r.topLeft(), r.topRight());
  g.setColorAt(0, QColor(58, 62, 68));
  g.setColorAt(1, QColor(36, 39, 44));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  QPainterPath path;
  // The plate is 12 wider than the picture and its corner radius is 10, so the right-hand corners
  // fall outside the box. Only the left corners look rounded, and the right edge is straight.
  path.addRoundedRect(r.adjusted(0, 0, 12, 0), 10, 10);
  p.drawPath(path);
}

Drawing Banner(const QColor &accent) {
  return [accent](QPainter &p, const QRectF &r) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(52, 56, 62));
    g.setColorAt(1, QColor(28, 30, 34));
    p.fillRect(r, g);
    // QRectF::bottom() is the true lower edge, unlike that of the integer QRect, so this strip
    // fills exactly the last two pixels.
    p.fillRect(QRectF(r.left(), r.bottom() - 2, r.width(), 2), accent);
  };
}

Drawing Shade(const QColor &c) {
  // The colour may be translucent: the two overlays pass alpha values of 225 and 110 out of 255.
  return [c](QPainter &p, const QRectF &r) { p.fillRect(r, c); };
}

Drawing PanelButton(const QColor &top, const QColor &bottom) {
  return [top, bottom](QPainter &p, const QRectF &r) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    // The outline is derived from the lower gradient colour, so a button needs only its two fill
    // colours.
    p.setPen(QPen(bottom.darker(120), 1));
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  };
}

void Highlight(QPainter &p, const QRectF &r) {
  p.setPen(QPen(kBlue, 3));
  p.setBrush(Qt::NoBrush);
  // With a pen of 3 on an outline inset by 2, the frame covers 0.5 to 3.5 pixels from the edge, so
  // it is not cut off.
  p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 6, 6);
}

void DisabledTab(QPainter &p, const QRectF &r) {
  const QRectF plate = r.adjusted(2, 2, -2, -2);
  p.setPen(QPen(QColor(170, 170, 170), 1));
  // The alpha of 215 leaves the plate slightly see-through.
  p.setBrush(QColor(225, 225, 225, 215));
  p.drawRoundedRect(plate, 8, 8);
  p.setPen(RoundPen(QColor(150, 150, 150), 2.5));
  p.setBrush(Qt::NoBrush);
  const QRectF lock = Square(plate, 0.3);
  // The upper half of an ellipse that is 0.6 high, so the shackle ends at 0.3, just above the
  // lock's body, which starts at 0.35.
  p.drawArc(Part(lock, 0.25, 0.0, 0.5, 0.6), 0, 180 * 16);
  p.setBrush(QColor(150, 150, 150));
  p.drawRoundedRect(Part(lock, 0.15, 0.35, 0.7, 0.55), 3, 3);
}

void ArrowDown(QPainter &p, const QRectF &r) {
  p.setPen(RoundPen(kDarkGrey, 2));
  p.drawPolyline(QPolygonF({At(r, 0.2, 0.35), At(r, 0.5, 0.7), At(r, 0.8, 0.35)}));
}

// Builds the table from resource path to drawing. The keys are matched as whole strings in main,
// so spaces, capitals and odd spellings have to agree exactly with the picture rows. Assigning the
// same key twice would silently keep only the later drawing.
std::map<QString, Drawing> AllDrawings() {
  using std::placeholders::_1;
  std::map<QString, Drawing> d;
  const QString t = QStringLiteral(":/images/talquist/");
  // Navigation column and callout buttons.
  d[t + "back_white.png"] = Plain(Arrow, kWhite);
  d[t + "back_light grey.png"] = Plain(Arrow, kLightGrey);
  d[t + "cancellist_grey.png"] = Plain(Arrow, kGrey);
  d[t + "save_white.png"] = Plain(Save, kWhite);
  d[t + "save_light grey.png"] = Plain(Save, kLightGrey);
  d[t + "add_white.png"] = Plain(Plus, kWhite);
  d[t + "add_light grey.png"] = Plain(Plus, kLightGrey);
  d[t + "add_disabled.png"] = Plain(Plus, kDisabled);
  d[t + "checkmenu_white.png"] = Plain(Check, kWhite);
  d[t + "checkmenu.png"] = Plain(Check, kBlue);
  d[t + "check_lightgrey.png"] = Plain(Check, kLightGrey);
  d[t + "check.png"] = Plain(Check, kBlue);
  d[t + "send2.png"] = Plain(Send, kWhite);
  d[t + "sendHover.png"] = Plain(Send, kLightGrey);
  d[t + "send_disabled.png"] = Plain(Send, kDisabled);
  d[t + "waste_lightgrey2.png"] = Plain(Bin, kLightGrey);
  d[t + "waste_lightgrey.png"] = Plain(Bin, kGrey);
  d[t + "waste.png"] = Plain(Bin, kRed);
  d[t + "amodify.png"] = Plain(Pencil, kBlue);
  d[t + "editlistgrey.png"] = Plain(Pencil, kGrey);
  // Reset takes a fourth argument, the number of dots. Binding it here leaves the three parameters
  // a Glyph has.
  d[t + "allonejobs.png"] = Plain(std::bind(Reset, _1, std::placeholders::_2, std::placeholders::_3, 1), kGrey);
  d[t + "allonejobshover.png"] =
      Plain(std::bind(Reset, _1, std::placeholders::_2, std::placeholders::_3, 1), kBlue);
  d[t + "alljobs.png"] = Plain(std::bind(Reset, _1, std::placeholders::_2, std::placeholders::_3, 3), kGrey);
  d[t + "alljobshover.png"] = Plain(std::bind(Reset, _1, std::placeholders::_2, std::placeholders::_3, 3), kBlue);
  d[t + "icon_folder.png"] = Plain(Folder, QColor(250, 200, 80));
  d[t + "iconFolder_lg.png"] = Plain(Folder, kLightGrey);
  // Calls Folder directly instead of through Plain, so the folder fills the whole picture, without
  // a margin, and stretches if the picture is not square.
  d[t + "icona_folder.png"] = [](QPainter &p, const QRectF &r) { Folder(p, r, QColor(250, 200, 80)); };
  d[t + "icona_jobs_list_grey.png"] = Plain(JobsList, kGrey);
  d[t + "icona_jobs_list.png"] = Plain(JobsList, kBlue);
  // Main menu.
  const std::vector<std::pair<QString, Glyph>> menu = {
      {"icona_language", Globe}, {"icona_config", Gear},   {"icona_jobs", Bolt}, {"icona_sched", Clock},
      {"icona_mail", Envelope},  {"icona_network", Network}, {"icona_info", Info}};
  // Each entry yields two files, for example icona_config.png in dark grey and
  // icona_config_blue.png in blue.
  for (const auto &m : menu) {
    d[t + m.first + ".png"] = MenuTile(m.second, kDarkGrey);
    d[t + m.first + "_blue.png"] = MenuTile(m.second, kBlue);
  }
  // Tabs and the row icons of the lists.
  const std::vector<std::pair<QString, Glyph>> tabs = {
      {"Tab_ups_single", Ups},        {"Tab_parallel", Parallel}, {"Tab_jqw", Modular},
      {"Tab_jqw_system", ModularSystem}, {"Tab_switch_2", Transfer}, {"Tab_sensor", Thermometer},
      {"tab-mail-text", Envelope},    {"tab-sms", Bubble}};
  for (const auto &tab : tabs) {
    // The mail tab joins its state with a hyphen, giving tab-mail-text-OFF.png, while the others
    // use an underscore, as in Tab_parallel_OFF.png and also tab-sms_OFF.png.
    const QString sep = tab.first == "tab-mail-text" ? "-" : "_";
    d[t + tab.first + sep + "OFF.png"] = TabPlate(tab.second, false);
    d[t + tab.first + sep + "ON.png"] = TabPlate(tab.second, true);
  }
  d[t + "ups grande.png"] = Plain(Ups, kDarkBlue);
  d[t + "jqw.png"] = Plain(Modular, kDarkBlue);
  d[t + "switch.png"] = Plain(Transfer, kDarkBlue);
  d[t + "jqw system 46x46.png"] = Plain(ModularSystem, kDarkBlue);
  d[t + "parallelo.png"] = Plain(Parallel, kDarkBlue);
  d[t + "sensori.png"] = Plain(Thermometer, kDarkBlue);
  d[t + "mail_list.png"] = Plain(Envelope, kDarkBlue);
  d[t + "sms_list.png"] = Plain(Bubble, kDarkBlue);
  d[t + "scheduler.png"] = Plain(Clock, kDarkBlue);
  d[t + "disabletab.png"] = DisabledTab;
  // Flags.
  d[t + "italy.png"] = Flag(Stripes({QColor(0, 146, 70), kWhite, QColor(206, 43, 55)}, true));
  d[t + "united kingdom.png"] = Flag(UnitedKingdom);
  d[t + "germany.png"] = Flag(Stripes({Qt::black, QColor(221, 0, 0), QColor(255, 206, 0)}, false));
  d[t + "france.png"] = Flag(Stripes({QColor(0, 35, 149), kWhite, QColor(237, 41, 57)}, true));
  d[t + "spain.png"] = Flag(Stripes({QColor(170, 21, 27), QColor(241, 191, 0), QColor(170, 21, 27)}, false, {1, 2, 1}));
  d[t + "Russia.png"] = Flag(Stripes({kWhite, QColor(0, 57, 166), QColor(213, 43, 30)}, false));
  d[t + "china.png"] = Flag(China);
  d[t + "portugal.png"] = Flag(Portugal);
  d[t + "Corea del sud.png"] = Flag(Korea);
  d[t + "brasil.png"] = Flag(Brazil);
  d[t + "catalogna.png"] = Flag(Catalonia);
  d[t + "poland.png"] = Flag(Stripes({kWhite, QColor(220, 20, 60)}, false));
  // Plates and backgrounds.
  d[t + "provaNav.png"] = NavPlate;
  // The same drawing under a second path: each file takes its size from its own picture row.
  d[":/images/merilon/navDrawerExtended.png"] = NavPlate;
  d[t + "banner_Didavi.png"] = Banner(QColor(120, 124, 130));
  d[t + "banner_Tarvin.png"] = Banner(kBlue);
  d[t + "backgroundError.png"] = Shade(QColor(24, 28, 34, 225));
  d[t + "backgroundDisable.png"] = Shade(QColor(0, 0, 0, 110));
  d[t + "Btn-abort.png"] = PanelButton(QColor(130, 134, 140), QColor(92, 96, 102));
  d[t + "Btn-confirm.png"] = PanelButton(QColor(40, 190, 245), QColor(0, 140, 200));
  d[":/images/path4221.png"] = Highlight;
  d[":/images/arrows_down.png"] = ArrowDown;
  return d;
}

}  // namespace

int main(int argc, char **argv) {
  // The sizes are those of the picture rows, so the form and the files can
  // never disagree; a row without a drawing or a drawing without a row fails.
  const formkit::FormTables table = formkit::ReadFormTables(QStringLiteral(TALQUIST_PICTURE_TABLE));
  // Not const, because the loop below removes each drawing once it has been matched, which is how
  // the leftovers are found.
  std::map<QString, Drawing> drawings = AllDrawings();
  std::vector<formkit::Picture> pictures;
  int failures = 0;
  for (auto it = table.pictures.cbegin(); it != table.pictures.cend(); ++it) {
    const auto drawing = drawings.find(it.key());
    if (drawing == drawings.end()) {
      // The mismatch is only counted here and the loop goes on, so one run reports all of them.
      std::fprintf(stderr, "%s: no drawing\n", qPrintable(it.key()));
      ++failures;
      continue;
    }
    // Copied out of the map because the entry is erased a few lines below, while the picture's
    // function still needs the drawing later.
    const Drawing draw = drawing->second;
    const QRectF box(0, 0, it.value().width(), it.value().height());
    // Both the drawing and its box are captured by value, since they are locals of this pass and
    // the function is called only after the loop has ended.
    pictures.push_back({it.key(), it.value().width(), it.value().height(), [draw, box](QPainter &p) { draw(p, box); }});
    drawings.erase(drawing);
  }
  // What remains was not claimed by a picture row, such as a drawing whose row was renamed or
  // removed.
  for (const auto &left : drawings) {
    std::fprintf(stderr, "%s: drawn but not a picture of the form\n", qPrintable(left.first));
    ++failures;
  }
  // Any mismatch in either direction ends the program before the tool is called, so no pictures
  // are written or compared from a table that does not match.
  if (failures) return 1;
  return formkit::PictureToolMain(argc, argv, pictures);
}
