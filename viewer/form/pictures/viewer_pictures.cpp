/*
 * Builds the list of pictures: an entry holds a resource path, a pixel size and a function that
 * paints it, and the painting waits until a caller runs that function. The small symbols take a
 * painter and a colour and draw in a 64 x 64 box, while holders such as RoundButton, SmallButton,
 * SysIcon and Tab add the ring or ground and choose scale and colour, so one symbol serves several
 * pictures. Pen, brush and transform stay on the painter from one shape to the next, so the order
 * of the drawing steps matters. ViewerPictures at the end ties paths, sizes and shapes together
 * and is the only function visible outside.
 */
#include "viewer_pictures.h"

#include "picture_shapes.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <functional>

using formkit::Picture;
using formkit::RoundPen;

namespace {

// The suite's colours (the state colours are the library's).
const QColor kLightBlue(0, 174, 240);
const QColor kDarkBlue(0, 56, 117);
const QColor kOrange(247, 148, 50);
const QColor kRed(238, 28, 37);
const QColor kGrey(167, 167, 167);
const QColor kLightGrey(204, 204, 204);
const QColor kDarkGrey(88, 89, 91);
const QColor kWhite(255, 255, 255);
const QColor kRingGrey(79, 77, 76);     // ring and symbol of the drawer buttons
const QColor kTabGrey(224, 224, 224);   // drawer tab and strip
const QColor kGreen(0, 166, 81);

// The colour comes in by value, so the shared constants keep their own alpha. The alpha runs from
// 0 to 255: 120 on white gives a ground covered by about 47 percent.
QColor Alpha(QColor c, int a) {
  c.setAlpha(a);
  return c;
}

// ---- shared shapes

// A path drawn in a 64 x 64 box, scaled to the picture.
void Scaled(QPainter &p, double size, const std::function<void(QPainter &)> &draw) {
  // Pen widths are scaled along with the coordinates. At size 46 the factor is 46 / 64 = 0.71875,
  // so the 60-unit disc becomes about 43 pixels and a pen of 6 about 4.3. The save and restore
  // keep the factor from reaching what the caller draws next.
  p.save();
  p.scale(size / 64.0, size / 64.0);
  draw(p);
  p.restore();
}

// The width is in units of the current scale: the default 6 gives a 3-pixel stroke where the
// caller has halved the painter.
void CheckMark(QPainter &p, const QColor &c, double width = 6) {
  p.setPen(RoundPen(c, width));
  // An open path is filled as if it were closed, so a brush left over from Disc would turn the
  // mark into a triangle.
  p.setBrush(Qt::NoBrush);
  QPainterPath path;
  path.moveTo(18, 33);
  path.lineTo(28, 43);
  path.lineTo(46, 22);
  p.drawPath(path);
}

// A return arrow: a hook to the left with its head at the top left.
void ReturnArrow(QPainter &p, const QColor &c, double width = 6) {
  p.setPen(RoundPen(c, width));
  // Without clearing the brush, the hook and the head would be filled with the colour of the disc
  // drawn before them.
  p.setBrush(Qt::NoBrush);
  QPainterPath hook;
  hook.moveTo(22, 24);
  hook.lineTo(38, 24);
  // The control points at x = 50 are not reached: halfway along, the bend is at (38 + 50 * 3 + 50
  // * 3 + 38) / 8 = 47, which keeps the arrow inside the ring.
  hook.cubicTo(50, 24, 50, 44, 38, 44);
  hook.lineTo(24, 44);
  p.drawPath(hook);
  QPainterPath head;
  head.moveTo(29, 16);
  head.lineTo(21, 24);
  head.lineTo(29, 32);
  p.drawPath(head);
}

// Covers 2 to 62 in both directions. There is no pen, because an outline would widen the disc.
void Disc(QPainter &p, const QColor &c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(QRectF(2, 2, 60, 60));
}

// The pen of 4 lies half outside the 4 to 60 circle, so the outer edge is at 2 and 62, the same as
// Disc. Ring and disc can therefore be exchanged without a change of size.
void Ring(QPainter &p, const QColor &c) {
  p.setPen(QPen(c, 4));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(4, 4, 56, 56));
}

// ---- round buttons of the drawers (64 x 64): symbol and ring in dark grey;
// the hover picture draws the same symbol on a filled light disc.

void RoundButton(QPainter &p, bool hover, const std::function<void(QPainter &, const QColor &)> &symbol) {
  // Only the ground changes on hover; the symbol gets the same colour and place in both pictures,
  // so it does not jump under the pointer. Ground first, symbol second, or the disc would cover
  // it.
  if (hover) Disc(p, QColor(204, 204, 204, 248));
  else Ring(p, kRingGrey);
  symbol(p, kRingGrey);
}

// A magnifying glass over the lower right of a symbol.
void Magnifier(QPainter &p, const QColor &c, const QPointF &centre, double r) {
  // The glass is not filled, so the symbol below stays visible through it. The handle follows a
  // unit vector at 45 degrees, downwards because y grows down. For centre (28, 28) and r = 11 it
  // runs from 12.5 to 20 units out, which is from about (36.8, 36.8) to (42.1, 42.1).
  p.setPen(RoundPen(c, 3.5));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(centre, r, r);
  const QPointF dir(0.7071, 0.7071);
  p.setPen(RoundPen(c, 5));
  p.drawLine(centre + dir * (r + 1.5), centre + dir * (r + 9));
}

void RefreshSymbol(QPainter &p, const QColor &c) {
  p.setPen(RoundPen(c, 4.5));
  p.setBrush(Qt::NoBrush);
  const QRectF arc(17, 17, 30, 30);
  // Arc angles are in sixteenths of a degree, anticlockwise from three o'clock. The first arc runs
  // from 30 to 180 degrees and the second from 210 to 360, which leaves two gaps of 30 degrees
  // where the arrow heads fit.
  p.drawArc(arc, 30 * 16, 150 * 16);
  p.drawArc(arc, 210 * 16, 150 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  // Arrow heads at the ends of both arcs, turning anticlockwise.
  auto head = [&](double angleDeg) {
    const double a = qDegreesToRadians(angleDeg);
    // The sine is subtracted because y grows downwards on the picture while the arc angles count
    // anticlockwise. The 15 is half the arc's 30-unit box, so the point lies on the arc.
    const QPointF tip(32 + 15 * qCos(a), 32 - 15 * qSin(a));
    const QPointF along(-qSin(a), -qCos(a));  // direction of travel
    const QPointF out(qCos(a), -qSin(a));
    QPolygonF tri;
    // At 180 degrees the arc ends at (17, 32) and travels straight down, which gives the corners
    // (17, 38), (11.5, 30) and (22.5, 30): a head 11 wide that points 6 units into the gap. At 0
    // degrees the same sums give a head at (47, 32) pointing up.
    tri << tip + along * 6 << tip + out * 5.5 - along * 2 << tip - out * 5.5 - along * 2;
    p.drawPolygon(tri);
  };
  head(180);
  head(0);
}

void DirectIpSymbol(QPainter &p, const QColor &c) { Magnifier(p, c, QPointF(28, 28), 11); }

void EventLogSymbol(QPainter &p, const QColor &c) {
  // A sheet with a date bar and list lines, a magnifier at its lower right.
  p.setPen(RoundPen(c, 3));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(15, 13, 24, 32), 2.5, 2.5);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawRect(QRectF(15, 13, 24, 6));
  p.setPen(RoundPen(c, 2.5));
  for (int i = 0; i < 3; ++i) p.drawLine(QPointF(20, 25 + i * 6), QPointF(33, 25 + i * 6));
  // The list lines stop at x = 33, where the glass with radius 7 around x = 40 begins, so they do
  // not run through it. The sheet's corner does show inside the glass.
  Magnifier(p, c, QPointF(40, 39), 7);
}

void DataLogSymbol(QPainter &p, const QColor &c) {
  // A clipboard with a clip and a small curve, a magnifier at its lower right.
  p.setPen(RoundPen(c, 3));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(15, 15, 24, 31), 2.5, 2.5);
  p.setBrush(c);
  p.drawRoundedRect(QRectF(21, 12, 12, 6), 1.5, 1.5);
  // The clip above needed a solid brush; the curve is an open path and would be filled by it.
  p.setBrush(Qt::NoBrush);
  p.setPen(RoundPen(c, 2.5));
  QPainterPath curve;
  curve.moveTo(19, 37);
  curve.lineTo(24, 29);
  curve.lineTo(28, 33);
  curve.lineTo(34, 24);
  p.drawPath(curve);
  Magnifier(p, c, QPointF(40, 39), 7);
}

void CommandSymbol(QPainter &p, const QColor &c) {
  // A screen with a prompt.
  p.setPen(RoundPen(c, 3.5));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(14, 17, 36, 26), 3, 3);
  p.drawLine(QPointF(26, 48), QPointF(38, 48));
  p.setPen(RoundPen(c, 3));
  QPainterPath prompt;
  prompt.moveTo(20, 24);
  prompt.lineTo(25, 29);
  prompt.lineTo(20, 34);
  p.drawPath(prompt);
  p.drawLine(QPointF(28, 35), QPointF(36, 35));
}

void CheckSymbol(QPainter &p, const QColor &c) { CheckMark(p, c, 5); }

void ReturnSymbol(QPainter &p, const QColor &c) { ReturnArrow(p, c, 4.5); }

// ---- the shell

void Banner(QPainter &p, const QColor &left, const QColor &right) {
  // The right colour goes under the whole banner and the left shape is painted over it, so no
  // uncovered gap can appear along the curved border. The path named red takes whatever left is:
  // red in one branding, dark grey in the other.
  p.fillRect(QRect(0, 0, 1094, 42), right);
  QPainterPath red;
  red.moveTo(0, 0);
  red.lineTo(700, 0);
  red.cubicTo(745, 0, 715, 42, 760, 42);
  red.lineTo(0, 42);
  red.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(left);
  p.drawPath(red);
  p.setPen(QPen(kWhite, 3));
  p.setBrush(Qt::NoBrush);
  QPainterPath stroke;
  // This is the border curve moved 4 to the right (700 becomes 704, 760 becomes 764). It starts at
  // y = -2 and ends at 44, outside the 42-pixel height, so the ends of the stroke are cut off by
  // the picture's edges.
  stroke.moveTo(704, -2);
  stroke.cubicTo(749, 0, 719, 42, 764, 44);
  p.drawPath(stroke);
}

// Leaves a margin of one pixel in the 164 x 48 picture. No caption is drawn, so the face fits
// every language.
void RoundedFace(QPainter &p, const QColor &c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawRoundedRect(QRectF(1, 1, 162, 46), 10, 10);
}

void DoubleChevron(QPainter &p) {
  p.setPen(RoundPen(QColor(128, 128, 128), 2));
  p.setBrush(Qt::NoBrush);
  for (double y : {3.0, 8.0}) {
    QPainterPath v;
    v.moveTo(3, y);
    v.lineTo(8, y + 4);
    v.lineTo(13, y);
    p.drawPath(v);
  }
}

// The wait indicator: twelve dots on a circle; frame 0 shows the top one only,
// frames 1-16 a bright dot that turns clockwise with a fading trail.
void WaitFrame(QPainter &p, int frame) {
  p.setPen(Qt::NoPen);
  const QPointF centre(40, 40);
  // The single dot at (40, 12) is the same place the head takes in frame 1, 28 above the centre.
  if (frame == 0) {
    p.setBrush(kGrey);
    p.drawEllipse(QPointF(40, 12), 5, 5);
    return;
  }
  // Sixteen frames make one turn of 22.5 degrees each, and the whole trail moves with the head.
  // Frame 5 gives 4 * 22.5 = 90 degrees, the dot at three o'clock; after frame 16 at 337.5
  // degrees, frame 1 continues the turn without a jump.
  const double head = (frame - 1) * 360.0 / 16;
  for (int i = 0; i < 12; ++i) {
    const double behind = i * 30.0;  // degrees behind the head
    const double a = qDegreesToRadians(head - behind);
    // The trail loses 30 per dot: 255, 225, 195 and so on down to 45 for the eighth dot. The next
    // would be 15, so the floor of 40 holds for the last four and keeps the circle visible.
    const int alpha = qMax(40, 255 - i * 30);
    p.setBrush(Alpha(i == 0 ? kLightBlue : kGrey, alpha));
    // Angles here count clockwise from the top, hence sine for x and minus cosine for y: 0 degrees
    // gives (0, -28). Only the head is larger and blue.
    p.drawEllipse(centre + QPointF(28 * qSin(a), -28 * qCos(a)), i == 0 ? 5.5 : 4.5, i == 0 ? 5.5 : 4.5);
  }
}

// ---- the selection page

void DrawerTab(QPainter &p) {
  // Only the left corners are rounded; the right side is a straight cut at x = 25, the full width
  // of the picture.
  QPainterPath tab;
  tab.moveTo(25, 0);
  tab.lineTo(10, 0);
  tab.quadTo(0, 0, 0, 10);
  tab.lineTo(0, 42);
  tab.quadTo(0, 52, 10, 52);
  tab.lineTo(25, 52);
  tab.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(kTabGrey);
  p.drawPath(tab);
  p.setBrush(Qt::black);
  for (int i = 0; i < 3; ++i) p.drawRoundedRect(QRectF(6, 18 + i * 7, 14, 2.5), 1, 1);
}

// The two left corners have a radius of 22, so the height must be at least 44 or the curves would
// cross; the callers use 89. The right end is square at w, and w and h must equal the size given
// to Add for the strip to fill its picture.
void Strip(QPainter &p, int w, int h) {
  QPainterPath strip;
  strip.moveTo(w, 0);
  strip.lineTo(22, 0);
  strip.quadTo(0, 0, 0, 22);
  strip.lineTo(0, h - 22);
  strip.quadTo(0, h, 22, h);
  strip.lineTo(w, h);
  strip.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(kTabGrey);
  p.drawPath(strip);
}

// The full-page background: a light ground with a pattern of fine diagonal
// lines, a band in the branding's colours and the title in the middle.
void Background(QPainter &p, const QColor &accent, const QColor &accent2) {
  QLinearGradient ground(0, 0, 0, 668);
  ground.setColorAt(0, QColor(250, 250, 250));
  ground.setColorAt(1, QColor(226, 228, 232));
  p.fillRect(QRect(0, 0, 800, 668), ground);
  p.setPen(QPen(QColor(0, 0, 0, 14), 1));
  // The lines rise at 45 degrees over the full height of 668. Starting at x = -668 is what fills
  // the upper left: that first line ends in the corner (0, 0). With steps of 14 the last one
  // starts at x = 788.
  for (int x = -668; x < 800; x += 14) p.drawLine(QPointF(x, 668), QPointF(x + 668, 0));
  // Two sweeping bands at the bottom.
  QPainterPath band;
  band.moveTo(0, 560);
  band.cubicTo(260, 500, 520, 640, 800, 560);
  band.lineTo(800, 668);
  band.lineTo(0, 668);
  band.closeSubpath();
  p.setPen(Qt::NoPen);
  // An alpha of 230 lets about a tenth of the ground and its lines show through. The second band
  // is opaque and comes later, so it covers the first where they overlap.
  p.setBrush(Alpha(accent, 230));
  p.drawPath(band);
  QPainterPath band2;
  band2.moveTo(0, 610);
  band2.cubicTo(300, 570, 560, 668, 800, 600);
  band2.lineTo(800, 668);
  band2.lineTo(0, 668);
  band2.closeSubpath();
  p.setBrush(accent2);
  p.drawPath(band2);
  // The program's name and a thin rule under it; no words of one language
  // (the page is the same in all of them).
  QFont font("Ubuntu");
  // The size is given in pixels, not points, so the title does not depend on the resolution of the
  // paint device. If no font of this family is available, Qt quietly takes another one and the
  // outlines change.
  font.setPixelSize(72);
  font.setBold(true);
  QPainterPath title;
  title.addText(0, 0, font, QStringLiteral("Merilon"));
  const QRectF box = title.boundingRect();
  p.setBrush(kDarkGrey);
  // addText puts the baseline's start at the origin, so the outlines are moved by the centre of
  // their own bounding box to land on (400, 275), whatever the size of the word. The pen is still
  // off from the bands; with one the letters would grow bolder.
  p.drawPath(title.translated(400 - box.center().x(), 275 - box.center().y()));
  p.setPen(QPen(accent, 3));
  p.drawLine(QPointF(300, 333), QPointF(500, 333));
}

// ---- the communication-lost page: a computer, signal waves with a red cross,
// a cloud of devices.

void CommLost(QPainter &p) {
  // Computer: a screen on a stand.
  p.setPen(RoundPen(kDarkGrey, 8));
  p.setBrush(QColor(236, 238, 241));
  p.drawRoundedRect(QRectF(40, 110, 200, 140), 10, 10);
  p.setBrush(QColor(190, 222, 240));
  p.setPen(Qt::NoPen);
  p.drawRect(QRectF(58, 128, 164, 104));
  p.setPen(RoundPen(kDarkGrey, 8));
  p.drawLine(QPointF(140, 250), QPointF(140, 290));
  p.drawLine(QPointF(95, 294), QPointF(185, 294));
  // Waves on both sides of the cross.
  p.setBrush(Qt::NoBrush);
  p.setPen(RoundPen(kGrey, 7));
  // The radii are 18, 34 and 50. The left waves open to the right around x = 250 and reach 300,
  // the right ones open to the left around x = 470 and reach 420, which leaves the middle free for
  // the cross between 330 and 390.
  for (int i = 0; i < 3; ++i) {
    const double r = 18 + i * 16;
    p.drawArc(QRectF(250 - r, 190 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    p.drawArc(QRectF(470 - r, 190 - r, 2 * r, 2 * r), 135 * 16, 90 * 16);
  }
  // The red cross.
  p.setPen(RoundPen(kRed, 16));
  p.drawLine(QPointF(330, 150), QPointF(390, 210));
  p.drawLine(QPointF(390, 150), QPointF(330, 210));
  // Cloud.
  QPainterPath cloud;
  cloud.addEllipse(QRectF(500, 140, 110, 100));
  cloud.addEllipse(QRectF(560, 110, 110, 110));
  cloud.addEllipse(QRectF(610, 160, 90, 80));
  cloud.addRoundedRect(QRectF(510, 190, 180, 60), 30, 30);
  // The cloud's parts overlap. Under the default odd-even rule an area covered twice would count
  // as outside and show as a hole, so the rule has to be set before simplified() merges the parts
  // into one outline.
  cloud.setFillRule(Qt::WindingFill);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(214, 232, 244));
  p.drawPath(cloud.simplified());
  // Devices in the cloud: three cabinets with a status light each.
  const QColor lights[] = {kLightBlue, kOrange, kLightBlue};
  for (int i = 0; i < 3; ++i) {
    // The cabinets start at x = 545, 585 and 625, which leaves gaps of 10 between them. Lights and
    // slots are placed from this rectangle, so they move with it sideways, but their heights are
    // fixed numbers.
    const QRectF cab(545 + i * 40, 150, 30, 80);
    p.setBrush(kDarkBlue);
    p.drawRoundedRect(cab, 4, 4);
    p.setBrush(lights[i]);
    p.drawEllipse(QPointF(cab.center().x(), 165), 5, 5);
    p.setBrush(Alpha(kWhite, 120));
    for (int k = 0; k < 3; ++k) p.drawRect(QRectF(cab.x() + 7, 182 + k * 12, 16, 5));
  }
}

// ---- the device pages

// A small button of the pages (46 x 46) on a white page: dark symbol in a thin
// ring; the hover picture in the light blue.
void SmallButton(QPainter &p, const QColor &c, const std::function<void(QPainter &, const QColor &)> &symbol) {
  // The ring's pen of 3.5 shrinks with the box to about 2.5 pixels. Ring and symbol get one
  // colour, so plain, hover and greyed pictures differ only in the argument c.
  Scaled(p, 46, [&](QPainter &q) {
    q.setPen(QPen(c, 3.5));
    q.setBrush(Qt::NoBrush);
    q.drawEllipse(QRectF(4, 4, 56, 56));
    symbol(q, c);
  });
}

// A button of the dark navigation bars (46 x 46): the symbol in a circle.
void BarButton(QPainter &p, const QColor &c, const std::function<void(QPainter &, const QColor &)> &symbol) {
  // The drawing is that of SmallButton, so a change there reaches the bars too. The difference
  // lies in the colours the callers pass, white or grey, which have to stand out on the dark
  // strip.
  SmallButton(p, c, symbol);
}

void HomeSymbol(QPainter &p, const QColor &c) {
  p.setPen(RoundPen(c, 4.5));
  p.setBrush(Qt::NoBrush);
  QPainterPath house;
  house.moveTo(17, 33);
  house.lineTo(32, 19);
  house.lineTo(47, 33);
  p.drawPath(house);
  p.drawPolyline(QPolygonF() << QPointF(22, 30) << QPointF(22, 46) << QPointF(42, 46) << QPointF(42, 30));
}

void InfoSymbol(QPainter &p, const QColor &c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(QPointF(32, 20), 3.5, 3.5);
  p.drawRoundedRect(QRectF(28.5, 27, 7, 20), 2, 2);
}

void EraserSymbol(QPainter &p, const QColor &c) {
  // Moving the origin to the middle of the box first makes the body turn around (32, 32) and not
  // around the corner. The restore comes before the last line because that line is the table and
  // has to stay level.
  p.save();
  p.translate(32, 32);
  p.rotate(-40);
  p.setPen(RoundPen(c, 3.5));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(-15, -8, 30, 16), 3, 3);
  p.drawLine(QPointF(-3, -8), QPointF(-3, 8));
  p.restore();
  p.setPen(RoundPen(c, 3));
  p.drawLine(QPointF(24, 48), QPointF(46, 48));
}

void ExportSymbol(QPainter &p, const QColor &c) {
  p.setPen(RoundPen(c, 3.5));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF() << QPointF(30, 20) << QPointF(18, 20) << QPointF(18, 46) << QPointF(44, 46)
                             << QPointF(44, 34));
  p.drawLine(QPointF(28, 36), QPointF(46, 18));
  p.drawPolyline(QPolygonF() << QPointF(35, 18) << QPointF(46, 18) << QPointF(46, 29));
}

void PrintSymbol(QPainter &p, const QColor &c) {
  p.setPen(RoundPen(c, 3.5));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(23, 15, 18, 10));
  p.drawRoundedRect(QRectF(15, 25, 34, 15), 3, 3);
  p.setBrush(c == kWhite ? kWhite : c);
  p.drawRect(QRectF(23, 35, 18, 13));
}

void ListSymbol(QPainter &p, const QColor &c) {
  p.setPen(RoundPen(c, 4));
  // A point is painted as a dot as wide as the pen, so the pen of 4 makes the bullets. No brush is
  // needed, since points and lines are not filled.
  for (int i = 0; i < 3; ++i) {
    p.drawPoint(QPointF(20, 22 + i * 10));
    p.drawLine(QPointF(27, 22 + i * 10), QPointF(45, 22 + i * 10));
  }
}

void BarsSymbol(QPainter &p, const QColor &c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  const double lengths[] = {26, 18, 30};
  for (int i = 0; i < 3; ++i) p.drawRoundedRect(QRectF(17, 19 + i * 10, lengths[i], 6), 2, 2);
}

// The function symbols (drawn in a 64 x 64 box): mains plug, battery, bypass
// arrow, output load, UPS cabinet, transfer switch.
void InputSymbol(QPainter &p, const QColor &c) {
  p.setPen(RoundPen(c, 4));
  p.setBrush(Qt::NoBrush);
  // A sine wave over a plug.
  QPainterPath wave;
  wave.moveTo(14, 24);
  // The halves mirror each other around y = 24: the first peaks at (24 + 3 * 12 + 3 * 12 + 24) / 8
  // = 15, the second dips to 33. The controls around (32, 24) lie on one line, so the wave has no
  // kink there.
  wave.cubicTo(20, 12, 26, 12, 32, 24);
  wave.cubicTo(38, 36, 44, 36, 50, 24);
  p.drawPath(wave);
  p.drawRoundedRect(QRectF(22, 38, 20, 12), 3, 3);
  p.drawLine(QPointF(27, 38), QPointF(27, 33));
  p.drawLine(QPointF(37, 38), QPointF(37, 33));
  p.drawLine(QPointF(32, 50), QPointF(32, 56));
}

void BatterySymbol(QPainter &p, const QColor &c) {
  p.setPen(RoundPen(c, 4));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(14, 20, 32, 24), 3, 3);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawRect(QRectF(46, 27, 5, 10));
  p.drawRect(QRectF(19, 25, 8, 14));
  p.drawRect(QRectF(30, 25, 8, 14));
}

void BypassSymbol(QPainter &p, const QColor &c) {
  p.setPen(RoundPen(c, 4));
  p.setBrush(Qt::NoBrush);
  QPainterPath arc;
  arc.moveTo(12, 40);
  arc.lineTo(20, 40);
  // The curve tops out at y = 23.5, well above the box that starts at 36, so the line is seen to
  // go around it.
  arc.cubicTo(24, 18, 40, 18, 44, 40);
  arc.lineTo(52, 40);
  p.drawPath(arc);
  p.drawPolyline(QPolygonF() << QPointF(46, 34) << QPointF(52, 40) << QPointF(46, 46));
  p.drawRect(QRectF(24, 36, 16, 10));
}

void OutputSymbol(QPainter &p, const QColor &c) {
  // A socket: a disc with two pins.
  p.setPen(RoundPen(c, 4));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(32, 32), 17, 17);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(QPointF(25, 32), 3.5, 3.5);
  p.drawEllipse(QPointF(39, 32), 3.5, 3.5);
}

// The bypass flag adds an arc over the cabinet. The extra parameter keeps this function from being
// passed as a symbol directly, so callers wrap it in a lambda.
void UpsSymbol(QPainter &p, const QColor &c, bool bypass) {
  p.setPen(RoundPen(c, 4));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(20, 10, 24, 44), 3, 3);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(QPointF(32, 19), 3, 3);
  for (int i = 0; i < 3; ++i) p.drawRect(QRectF(26, 28 + i * 7, 12, 3));
  if (bypass) {
    p.setPen(RoundPen(c, 3.5));
    p.setBrush(Qt::NoBrush);
    QPainterPath arc;
    arc.moveTo(12, 30);
    arc.cubicTo(12, 2, 52, 2, 52, 30);
    p.drawPath(arc);
  }
}

void StsSymbol(QPainter &p, const QColor &c) {
  // Two sources joining in one switch.
  p.setPen(RoundPen(c, 4));
  p.setBrush(Qt::NoBrush);
  p.drawLine(QPointF(12, 20), QPointF(26, 20));
  p.drawLine(QPointF(12, 44), QPointF(26, 44));
  // Only the upper source is joined to the output; the lower one ends in an open contact at (26,
  // 44).
  p.drawLine(QPointF(26, 20), QPointF(40, 32));
  p.drawLine(QPointF(40, 32), QPointF(52, 32));
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(QPointF(26, 44), 3.5, 3.5);
  p.drawEllipse(QPointF(40, 32), 3.5, 3.5);
}

// A MetroSysIcon picture (84 x 84): the white symbol on a transparent ground
// (the icon widget paints its state colour behind it); the hover picture adds
// a white ring.
void SysIcon(QPainter &p, bool hover, const std::function<void(QPainter &, const QColor &)> &symbol) {
  if (hover) {
    p.setPen(QPen(Alpha(kWhite, 200), 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(4, 4, 76, 76));
  }
  p.save();
  // The shift of 10 is (84 - 64) / 2: the symbol keeps its full size and sits in the middle of the
  // icon, inside the hover ring.
  p.translate(10, 10);
  symbol(p, kWhite);
  p.restore();
}

// A tab (90 x 70): a rounded card, light grey with a dark symbol when off,
// light blue with a white symbol when on.
void Tab(QPainter &p, bool on, const std::function<void(QPainter &, const QColor &)> &symbol) {
  p.setPen(Qt::NoPen);
  p.setBrush(on ? kLightBlue : QColor(236, 236, 236));
  p.drawRoundedRect(QRectF(1, 1, 88, 68), 8, 8);
  p.save();
  // At 0.75 the 64-unit box measures 48 pixels, so half of it, 24, is taken from the tab's centre
  // (45, 35); the symbol's box covers 21 to 69 by 11 to 59. The shift has to come before the
  // scaling, or it would be shrunk as well.
  p.translate(45 - 24, 35 - 24);
  p.scale(0.75, 0.75);
  symbol(p, on ? kWhite : kRingGrey);
  p.restore();
}

// A text drawn as outlines of the Ubuntu font, centred on a point.
void TextAt(QPainter &p, const QString &text, const QPointF &centre, int pixels, const QColor &c, bool bold = true) {
  QFont font("Ubuntu");
  font.setPixelSize(pixels);
  font.setBold(bold);
  QPainterPath path;
  path.addText(0, 0, font, text);
  // Centring uses the box of the outlines themselves, not the line height or the advance width, so
  // a single letter sits optically in the middle. An empty text gives an empty path and paints
  // nothing.
  const QRectF box = path.boundingRect();
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPath(path.translated(centre.x() - box.center().x(), centre.y() - box.center().y()));
}

// A cabinet tab (90 x 70): the cabinet letter on the left and a window at
// 40..68 x 6..62 left fully transparent, where the cabinet's two status
// squares (28 x 28 each, under the tab) show through.
void CabinetTab(QPainter &p, bool on, const QString &letter) {
  QPainterPath card;
  card.addRoundedRect(QRectF(1, 1, 88, 68), 8, 8);
  QPainterPath window;
  // The opening is cut a little larger than the squares, 39 to 70 by 5 to 64, so the card does not
  // touch their edges.
  window.addRect(QRectF(39, 5, 31, 59));
  p.setPen(Qt::NoPen);
  p.setBrush(on ? kLightBlue : QColor(236, 236, 236));
  // The window is taken out of the shape before painting. Painting a transparent rectangle over
  // the finished card would change nothing, as normal blending leaves what is below.
  p.drawPath(card.subtracted(window));
  TextAt(p, letter, QPointF(20, 35), 30, on ? kWhite : kRingGrey);
}

// Three cabinets side by side: the modular system.
void CabinetsSymbol(QPainter &p, const QColor &c) {
  for (int i = 0; i < 3; ++i) {
    // The cabinets start at 11, 26 and 41 and are 12 wide, so the group spans 11 to 53 and is
    // centred on 32.
    const double x = 11 + i * 15;
    p.setPen(RoundPen(c, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(x, 12, 12, 40), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(x + 6, 19), 2, 2);
    for (int k = 0; k < 3; ++k) p.drawRect(QRectF(x + 3, 27 + k * 7, 6, 2.5));
  }
}

void SensorSymbol(QPainter &p, const QColor &c) {
  // A thermometer.
  p.setPen(RoundPen(c, 4));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(27, 10, 10, 32), 5, 5);
  p.setBrush(c);
  p.drawEllipse(QPointF(32, 46), 8, 8);
  p.drawLine(QPointF(32, 22), QPointF(32, 42));
}

void ParallelSymbol(QPainter &p, const QColor &c) {
  for (int i = 0; i < 2; ++i) {
    p.save();
    // Each round saves and restores, or the second shift would add to the first. Shifts of -11 and
    // +11 put the cabinets' centres at x = 21 and 43.
    p.translate(-11 + i * 22, 0);
    p.scale(1.0, 0.9);
    UpsSymbol(p, c, false);
    p.restore();
  }
}

void NameplateSymbol(QPainter &p, const QColor &c) {
  p.setPen(RoundPen(c, 4));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(12, 16, 40, 32), 4, 4);
  p.setPen(RoundPen(c, 3));
  for (int i = 0; i < 3; ++i) p.drawLine(QPointF(19, 25 + i * 7), QPointF(i == 2 ? 34 : 45, 25 + i * 7));
}

void ConnectionSymbol(QPainter &p, const QColor &c) {
  p.setPen(RoundPen(c, 4));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(20, 40), 6, 6);
  p.drawEllipse(QPointF(44, 24), 6, 6);
  p.drawLine(QPointF(25, 36), QPointF(39, 28));
  p.drawLine(QPointF(14, 16), QPointF(26, 16));
  p.drawLine(QPointF(38, 48), QPointF(50, 48));
}

// The dark navigation bars: a dark grey strip whose lower left corner is cut
// off diagonally.
void NavBar(QPainter &p, int w, int h) {
  // The cut corner takes 20 pixels of both sides, so width and height have to be larger than that;
  // the bars in use are 60 wide and 150 or 300 high.
  QPainterPath bar;
  bar.moveTo(0, 0);
  bar.lineTo(w, 0);
  bar.lineTo(w, h);
  bar.lineTo(20, h);
  bar.lineTo(0, h - 20);
  bar.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(70, 70, 70));
  p.drawPath(bar);
}

void SwitchSymbol(QPainter &p, bool closed) {
  p.setPen(RoundPen(kRingGrey, 4));
  p.setBrush(Qt::NoBrush);
  p.drawLine(QPointF(4, 25), QPointF(18, 25));
  p.drawLine(QPointF(42, 25), QPointF(56, 25));
  if (closed) p.drawLine(QPointF(18, 25), QPointF(42, 25));
  else p.drawLine(QPointF(18, 25), QPointF(40, 9));
  // The contacts come last, so their white discs cover the ends of the wires and the arm. The dark
  // pen is still set and gives them their outline.
  p.setBrush(kWhite);
  p.drawEllipse(QPointF(18, 25), 3.5, 3.5);
  p.drawEllipse(QPointF(42, 25), 3.5, 3.5);
}

void Hourglass(QPainter &p) {
  p.setPen(RoundPen(kLightBlue, 4));
  p.setBrush(Qt::NoBrush);
  p.drawLine(QPointF(10, 5), QPointF(38, 5));
  p.drawLine(QPointF(10, 49), QPointF(38, 49));
  QPainterPath glass;
  glass.moveTo(13, 5);
  glass.cubicTo(13, 22, 22, 24, 22, 27);
  glass.cubicTo(22, 30, 13, 32, 13, 49);
  // The second moveTo starts a separate line, so the two walls are not joined. They leave a neck
  // of 4 units, x = 22 to 26 at y = 27.
  glass.moveTo(35, 5);
  glass.cubicTo(35, 22, 26, 24, 26, 27);
  glass.cubicTo(26, 30, 35, 32, 35, 49);
  p.drawPath(glass);
  p.setPen(Qt::NoPen);
  p.setBrush(Alpha(kLightBlue, 160));
  QPainterPath sand;
  sand.moveTo(24, 36);
  sand.lineTo(33, 46);
  sand.lineTo(15, 46);
  sand.closeSubpath();
  p.drawPath(sand);
}

void UpsCabinet(QPainter &p) {
  // One unit of a parallel system (60 x 137); the state picture sits at 20,15.
  p.setPen(Qt::NoPen);
  QLinearGradient body(0, 0, 60, 0);
  body.setColorAt(0, QColor(72, 74, 78));
  body.setColorAt(1, QColor(104, 106, 110));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(4, 2, 52, 133), 5, 5);
  p.setBrush(QColor(40, 42, 45));
  p.drawRoundedRect(QRectF(14, 8, 32, 34), 3, 3);
  p.setBrush(Alpha(kWhite, 60));
  for (int i = 0; i < 6; ++i) p.drawRect(QRectF(12, 56 + i * 11, 36, 4));
}

// ---- the list

using Draw = std::function<void(QPainter &)>;

// The size passed here has to agree with the numbers inside the drawing: Banner, for instance,
// fills a fixed 1094 x 42, and a larger picture would keep an unpainted border.
void Add(std::vector<Picture> &out, const QString &path, int w, int h, Draw draw) {
  out.push_back({path, w, h, std::move(draw)});
}

void AddRound(std::vector<Picture> &out, const QString &plain, const QString &hover,
              const std::function<void(QPainter &, const QColor &)> &symbol) {
  // The symbol is captured by value. The drawing runs after this function has returned, when the
  // caller's object behind the reference may be gone.
  Add(out, plain, 64, 64, [symbol](QPainter &p) { RoundButton(p, false, symbol); });
  Add(out, hover, 64, 64, [symbol](QPainter &p) { RoundButton(p, true, symbol); });
}

}  // namespace

// Returns a new list on each call, with the pictures in the order of the sections below. The
// entries own what their drawings need and refer to no local of this function, so the list stays
// usable after the return.
std::vector<Picture> ViewerPictures() {
  std::vector<Picture> out;
  const QString m = ":/images/merilon/", t = ":/images/talquist/";

  // Shell
  Add(out, m + "banner_Tarvin.png", 1094, 42, [](QPainter &p) { Banner(p, kRed, kDarkBlue); });
  Add(out, m + "banner_Didavi.png", 1094, 42, [](QPainter &p) { Banner(p, kDarkGrey, kDarkBlue); });
  Add(out, t + "backgroundError.png", 800, 558, [](QPainter &p) {
    // Source mode writes the colour together with its alpha in place of blending it with what is
    // there. The panel ends up about 80 percent opaque (204 of 255).
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(0, 0, 800, 558), QColor(16, 15, 13, 204));
  });
  Add(out, t + "Btn-abort.png", 164, 48, [](QPainter &p) { RoundedFace(p, kOrange); });
  Add(out, t + "Btn-confirm.png", 164, 48, [](QPainter &p) { RoundedFace(p, kLightBlue); });
  Add(out, ":/images/arrows_down.png", 16, 15, DoubleChevron);
  Add(out, t + "checkmenu.png", 46, 46, [](QPainter &p) {
    Scaled(p, 46, [](QPainter &q) { Disc(q, kLightGrey); CheckMark(q, kWhite); });
  });
  Add(out, t + "check_lightgrey.png", 46, 46, [](QPainter &p) {
    Scaled(p, 46, [](QPainter &q) { Ring(q, kLightGrey); CheckMark(q, kLightGrey); });
  });
  Add(out, t + "back_light grey.png", 46, 46, [](QPainter &p) {
    Scaled(p, 46, [](QPainter &q) { Disc(q, kLightGrey); ReturnArrow(q, kWhite); });
  });
  Add(out, t + "cancellist_grey.png", 46, 46, [](QPainter &p) {
    Scaled(p, 46, [](QPainter &q) { Ring(q, kLightGrey); ReturnArrow(q, kLightGrey); });
  });
  // Seventeen files, 00 to 16, always with two digits. MainWindow builds the same names with %02d
  // for 01 to 16, so the pattern and the count have to change in both places.
  for (int i = 0; i <= 16; ++i)
    Add(out, QString("%1wait-frame-%2.png").arg(m).arg(i, 2, 10, QChar('0')), 80, 80,
        [i](QPainter &p) { WaitFrame(p, i); });

  // Selection and communication-lost pages
  Add(out, m + "navDrawer.png", 25, 52, DrawerTab);
  AddRound(out, m + "refresh.png", m + "refresh_hover.png", RefreshSymbol);
  AddRound(out, m + "directIp_new.png", m + "directIp_hover.png", DirectIpSymbol);
  AddRound(out, m + "eventlog.png", m + "eventlog_hover.png", EventLogSymbol);
  AddRound(out, m + "datalog.png", m + "datalog_hover.png", DataLogSymbol);
  Add(out, m + "frameNoSelect.png", 298, 89, [](QPainter &p) { Strip(p, 298, 89); });
  // JPEG keeps no transparency, so the drawing has to cover the whole area; the gradient ground
  // does that before anything else is painted.
  Add(out, ":/images/Raruvod View_Didavi.jpg", 800, 668, [](QPainter &p) { Background(p, kDarkGrey, kLightBlue); });
  Add(out, ":/images/Raruvod View_Tarvin.jpg", 800, 668, [](QPainter &p) { Background(p, kRed, kDarkBlue); });
  Add(out, m + "comm_lost_small.png", 720, 420, CommLost);
  AddRound(out, m + "return_noselect.png", m + "return_noselecthover.png", ReturnSymbol);

  // Device page frame: drawer, alarm band
  AddRound(out, m + "command.png", m + "command_hover.png", CommandSymbol);
  AddRound(out, m + "brennet.png", m + "brennet_hover.png", CheckSymbol);
  Add(out, m + "frameSelect.png", 444, 89, [](QPainter &p) { Strip(p, 444, 89); });
  Add(out, m + "notification_alarm.png", 46, 53, [](QPainter &p) { formkit::AlarmBell(p, kRed); });

  // Navigation bars and their buttons
  Add(out, m + "navDrawerExtended.png", 60, 300, [](QPainter &p) { NavBar(p, 60, 300); });
  Add(out, t + "provaNav.png", 60, 150, [](QPainter &p) { NavBar(p, 60, 150); });
  Add(out, t + "back_white.png", 46, 46, [](QPainter &p) { BarButton(p, kWhite, ReturnSymbol); });
  Add(out, m + "ico-chiudi-white.png", 46, 46, [](QPainter &p) { BarButton(p, kWhite, HomeSymbol); });
  Add(out, m + "icona_home_hover.png", 46, 46, [](QPainter &p) { BarButton(p, kLightGrey, HomeSymbol); });
  Add(out, m + "info.png", 46, 46, [](QPainter &p) { BarButton(p, kWhite, InfoSymbol); });
  Add(out, m + "info_grey.png", 46, 46, [](QPainter &p) { BarButton(p, kGrey, InfoSymbol); });
  Add(out, m + "clear.png", 46, 46, [](QPainter &p) { BarButton(p, kWhite, EraserSymbol); });
  Add(out, m + "clear_grey.png", 46, 46, [](QPainter &p) { BarButton(p, kGrey, EraserSymbol); });
  Add(out, m + "export.png", 46, 46, [](QPainter &p) { BarButton(p, kWhite, ExportSymbol); });
  Add(out, m + "export_grey.png", 46, 46, [](QPainter &p) { BarButton(p, kGrey, ExportSymbol); });
  Add(out, m + "print.png", 46, 46, [](QPainter &p) { BarButton(p, kWhite, PrintSymbol); });
  Add(out, m + "print_grey.png", 46, 46, [](QPainter &p) { BarButton(p, kGrey, PrintSymbol); });

  // Single UPS pages
  Add(out, m + "icon_detail.png", 46, 46, [](QPainter &p) { SmallButton(p, kRingGrey, ListSymbol); });
  Add(out, m + "icon_detail_hover.png", 46, 46, [](QPainter &p) { SmallButton(p, kLightBlue, ListSymbol); });
  Add(out, m + "icon_graph.png", 46, 46, [](QPainter &p) { SmallButton(p, kRingGrey, BarsSymbol); });
  Add(out, m + "icon_graph_hover.png", 46, 46, [](QPainter &p) { SmallButton(p, kLightBlue, BarsSymbol); });
  // Using std::function lets plain symbol functions and the lambdas that fix UpsSymbol's third
  // argument share one table.
  const struct {
    const char *plain, *hover;
    std::function<void(QPainter &, const QColor &)> symbol;
  } sysIcons[] = {
      {"ico-input-0.png", "icon_input_hover.png", InputSymbol},
      {"ico-batteria-0.png", "icon_battery_hover.png", BatterySymbol},
      {"ico-carico-0.png", "icon_output_hover.png", OutputSymbol},
      {"ups single 1.png", "ups single 2.png", [](QPainter &p, const QColor &c) { UpsSymbol(p, c, false); }},
      {"ups bypass 1.png", "ups bypass 2.png", [](QPainter &p, const QColor &c) { UpsSymbol(p, c, true); }},
      {"sts_icon.png", "sts_hover_icon.png", StsSymbol},
      {"ico-sistema-armadi-0.png", "icon_system_hover.png", CabinetsSymbol},
      {"ico-bypass-0.png", "icon_bypass_hover.png", BypassSymbol},
  };
  for (const auto &icon : sysIcons) {
    // A copy for the two lambdas: sysIcons is a local table and is gone when the pictures are
    // painted.
    const auto symbol = icon.symbol;
    Add(out, m + icon.plain, 84, 84, [symbol](QPainter &p) { SysIcon(p, false, symbol); });
    Add(out, m + icon.hover, 84, 84, [symbol](QPainter &p) { SysIcon(p, true, symbol); });
  }
  Add(out, m + "output_small.png", 60, 60, [](QPainter &p) {
    p.scale(60.0 / 64, 60.0 / 64);
    OutputSymbol(p, kWhite);
  });
  Add(out, m + "ico-autonomia-blue.png", 30, 30, [](QPainter &p) {
    p.setPen(RoundPen(kLightBlue, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(3, 3, 24, 24));
    p.drawPolyline(QPolygonF() << QPointF(15, 8) << QPointF(15, 15) << QPointF(20, 19));
  });
  Add(out, m + "countdown_ok.png", 48, 54, Hourglass);

  // Modular system page
  Add(out, m + "contorno_panel.png", 790, 482, [](QPainter &p) {
    // The pen of 2 is centred on a line one pixel inside the edge, so the frame reaches exactly
    // from 0 to 790 and nothing is cut off.
    p.setPen(QPen(QColor(210, 210, 210), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1, 1, 788, 480), 12, 12);
  });
  Add(out, m + "detail_barra.png", 10, 340, [](QPainter &p) { p.fillRect(QRectF(3, 0, 4, 340), kLightBlue); });
  Add(out, m + "JQW_barra_vert.png", 10, 80, [](QPainter &p) { p.fillRect(QRectF(3, 0, 4, 80), kLightBlue); });
  Add(out, m + "cabinet_sfondo.png", 94, 298, [](QPainter &p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(64, 66, 70));
    p.drawRoundedRect(QRectF(1, 1, 92, 296), 6, 6);
    p.setBrush(QColor(40, 42, 45));
    p.drawRect(QRectF(6, 110, 82, 52));
  });
  const struct {
    const char *name;
    std::function<void(QPainter &, const QColor &)> symbol;
  } functionTabs[] = {{"input", InputSymbol}, {"battery", BatterySymbol}, {"bypass", BypassSymbol}, {"output", OutputSymbol}};
  for (const auto &tab : functionTabs) {
    const auto symbol = tab.symbol;
    // Both values go into one arg call, which replaces the markers in a single pass. The entry
    // "input" gives tab--input-OFF.png and, in the next line, tab--input-ON.png.
    Add(out, QString("%1tab--%2-OFF.png").arg(m, tab.name), 90, 70, [symbol](QPainter &p) { Tab(p, false, symbol); });
    Add(out, QString("%1tab--%2-ON.png").arg(m, tab.name), 90, 70, [symbol](QPainter &p) { Tab(p, true, symbol); });
  }
  for (const char *letter : {"A", "B", "C", "D"}) {
    // The letter becomes a QString once and is copied into both lambdas, where it is drawn; the
    // same letter also goes into the file name.
    const QString l = letter;
    Add(out, QString("%1tab-prova-orizz-%2-deselect.png").arg(m, l), 90, 70, [l](QPainter &p) { CabinetTab(p, false, l); });
    Add(out, QString("%1tab-prova-orizz-%2-select.png").arg(m, l), 90, 70, [l](QPainter &p) { CabinetTab(p, true, l); });
  }

  // Static transfer switch page
  Add(out, m + "check2.png", 32, 32, [](QPainter &p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QRectF(1, 1, 30, 30));
    // The green disc is measured in the picture's 32 pixels, the mark in the 64-unit box, so the
    // scaling must come between the two. At one half the mark spans about 9 to 23 pixels.
    p.scale(0.5, 0.5);
    CheckMark(p, kWhite);
  });
  Add(out, m + "rectSTS.png", 118, 269, [](QPainter &p) {
    p.setPen(QPen(kGrey, 2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(2, 2, 114, 265), 10, 10);
  });
  Add(out, m + "fennic.png", 64, 56, [](QPainter &p) {
    // The picture is 56 high and the shapes are made for 64, so they move up by half the
    // difference and their centre goes from 32 to 28.
    p.translate(0, -4);
    Ring(p, kRingGrey);
    InfoSymbol(p, kRingGrey);
  });
  Add(out, m + "fennic_hover.png", 64, 56, [](QPainter &p) {
    p.translate(0, -4);
    Disc(p, QColor(204, 204, 204, 248));
    InfoSymbol(p, kRingGrey);
  });
  Add(out, m + "switch_open.png", 60, 50, [](QPainter &p) { SwitchSymbol(p, false); });
  Add(out, m + "switch.png", 60, 50, [](QPainter &p) { SwitchSymbol(p, true); });

  // System, information pages
  Add(out, t + "Tab_sensor_OFF.png", 90, 70, [](QPainter &p) { Tab(p, false, SensorSymbol); });
  Add(out, t + "Tab_sensor_ON.png", 90, 70, [](QPainter &p) { Tab(p, true, SensorSymbol); });
  Add(out, t + "Tab_parallel_OFF.png", 90, 70, [](QPainter &p) { Tab(p, false, ParallelSymbol); });
  Add(out, t + "Tab_parallel_ON.png", 90, 70, [](QPainter &p) { Tab(p, true, ParallelSymbol); });
  Add(out, m + "tab-sys-name-OFF.png", 90, 70, [](QPainter &p) { Tab(p, false, NameplateSymbol); });
  Add(out, m + "tab-sys-name-ON.png", 90, 70, [](QPainter &p) { Tab(p, true, NameplateSymbol); });
  Add(out, m + "tab_conn_deactive.png", 90, 70, [](QPainter &p) { Tab(p, false, ConnectionSymbol); });
  Add(out, m + "tab_conn_active.png", 90, 70, [](QPainter &p) { Tab(p, true, ConnectionSymbol); });
  Add(out, m + "ups_parallel.png", 60, 137, UpsCabinet);

  // Command page: the switch track and its knobs
  Add(out, m + "switch_prova.png", 200, 62, [](QPainter &p) {
    QPainterPath bar;
    bar.addRoundedRect(QRectF(1, 1, 198, 60), 30, 30);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 220, 220));
    p.drawPath(bar);
    // The clip makes the darker end, a plain rectangle from x = 145, follow the rounded end of the
    // track. It is lifted again before the arrow is drawn.
    p.setClipPath(bar);
    p.fillRect(QRectF(145, 0, 55, 62), QColor(170, 170, 170));
    p.setClipping(false);
    p.setPen(RoundPen(kWhite, 4));
    p.drawPolyline(QPolygonF() << QPointF(166, 21) << QPointF(176, 31) << QPointF(166, 41));
  });
  Add(out, m + "simpleswicth_commandbutton.png", 62, 62, [](QPainter &p) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(2, 2, 58, 58));
  });
  // Same circle as the black knob, in grey, so one can replace the other on the track without
  // moving; a change of size belongs in both.
  Add(out, m + "simpleswicth_commandbuttonDIS.png", 62, 62, [](QPainter &p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(153, 153, 153));
    p.drawEllipse(QRectF(2, 2, 58, 58));
  });
  return out;
}
