/*
 * Paints the wizard's banners, panels, buttons and flags with QPainter and hands them out as a
 * list. WizardPictures pairs each resource path and pixel size with a drawing function; the
 * functions are only stored there, so nothing is painted while the list is built. Each one draws
 * in its picture's own pixels from the top left corner, which ties its numbers to the size given
 * in the list: change both together. Bands serves the striped flags and NavButton the ring
 * buttons, while the small differences are bound in by lambdas.
 */
#include "wizard_pictures.h"

#include "picture_shapes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

#include <functional>

using formkit::Picture;
using formkit::RoundPen;
using formkit::Star;

namespace {

const QColor kLightBlue(0, 174, 240);
const QColor kDarkBlue(0, 56, 117);
const QColor kOrange(247, 148, 50);
const QColor kRed(238, 28, 37);
const QColor kLightGrey(204, 204, 204);
const QColor kDisabledGrey(110, 110, 110);
const QColor kDarkGrey(88, 89, 91);
const QColor kWhite(255, 255, 255);

using Draw = std::function<void(QPainter &)>;

void Add(std::vector<Picture> &out, const QString &path, int w, int h, Draw draw) {
  out.push_back(Picture{path, w, h, std::move(draw)});
}

// ---- header, panel and message pictures

void Banner(QPainter &p, int w, const QColor &left, const QColor &right) {
  QLinearGradient g(0, 0, w, 0);
  g.setColorAt(0, left);
  g.setColorAt(1, right);
  p.fillRect(QRect(0, 0, w, 42), g);
  // Drawn after the gradient because it overwrites that one's last two rows, 40 and 41 of 42.
  p.fillRect(QRect(0, 40, w, 2), kLightBlue);
}

// The picture panel: a UPS cabinet with a plug over a dark gradient.
void SidePanel(QPainter &p) {
  QLinearGradient g(0, 0, 0, 560);
  g.setColorAt(0, kDarkBlue);
  g.setColorAt(1, kDarkGrey);
  p.fillRect(QRect(0, 0, 300, 560), g);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kWhite, 4));
  // Alpha 30 of 255: the cabinet is a faint tint and the gradient shows through it.
  p.setBrush(QColor(255, 255, 255, 30));
  p.drawRoundedRect(QRectF(95, 170, 110, 200), 10, 10);
  p.setBrush(kLightBlue);
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(115, 195, 70, 30), 4, 4);
  p.setBrush(kWhite);
  // Left edges at 118, 142 and 166; the last dot ends at 180, inside the cabinet's 95 to 205.
  for (int i = 0; i < 3; ++i) p.drawEllipse(QRectF(118 + 24 * i, 250, 14, 14));
  p.setPen(RoundPen(kLightBlue, 6));
  // Without this the cable's open curve would be filled with the white brush left from the dots.
  p.setBrush(Qt::NoBrush);
  QPainterPath cable;
  // Starts on the middle of the cabinet's lower edge: x 95 + 110 / 2 = 150, y 170 + 200 = 370.
  cable.moveTo(150, 370);
  cable.cubicTo(150, 430, 70, 420, 80, 480);
  p.drawPath(cable);
}

void NavBar(QPainter &p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(62, 64, 66, 230));
  p.drawRoundedRect(QRectF(0, 0, 60, 300), 8, 8);
}

void RoundedFace(QPainter &p, const QColor &c) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  // Inset by one pixel on each side of the 164 x 48 picture.
  p.drawRoundedRect(QRectF(1, 1, 162, 46), 8, 8);
}

// The frame laid around the flag of the chosen language.
void Highlight(QPainter &p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kLightBlue, 4));
  p.setBrush(Qt::NoBrush);
  // The 4 pixel pen is centred on this outline, so an inset of 2 puts its outer edge exactly on
  // the border of the 73 x 51 picture.
  p.drawRoundedRect(QRectF(2, 2, 69, 47), 5, 5);
}

// ---- navigation buttons: a ring with a symbol, 46 x 46

void BackSymbol(QPainter &p) {
  // The symbols set no pen or brush of their own: NavButton has chosen the colour and switched
  // filling off, which keeps open paths like this one plain strokes.
  QPainterPath hook;
  hook.moveTo(16, 19);
  hook.lineTo(27, 19);
  hook.cubicTo(35, 19, 35, 31, 27, 31);
  hook.lineTo(17, 31);
  p.drawPath(hook);
  QPainterPath head;
  head.moveTo(21, 14);
  head.lineTo(16, 19);
  head.lineTo(21, 24);
  p.drawPath(head);
}

void GearSymbol(QPainter &p) {
  for (int i = 0; i < 8; ++i) {
    // Eight teeth, 45 degrees apart, from radius 8 to 12 around the centre (23, 23); the first
    // runs from (31, 23) to (35, 23). The circle's 3 pixel stroke reaches radius 8.5, so the teeth
    // join it.
    const double a = i * M_PI / 4;
    p.drawLine(QPointF(23 + 8 * qCos(a), 23 + 8 * qSin(a)), QPointF(23 + 12 * qCos(a), 23 + 12 * qSin(a)));
  }
  p.drawEllipse(QPointF(23, 23), 7, 7);
}

void Chevron(QPainter &p, bool right) {
  QPainterPath path;
  // The two directions mirror each other about x = 23, the ring's centre: 19 becomes 27 and the
  // tip 28 becomes 18.
  const double x0 = right ? 19 : 27, x1 = right ? 28 : 18;
  path.moveTo(x0, 14);
  path.lineTo(x1, 23);
  path.lineTo(x0, 32);
  p.drawPath(path);
}

void SaveSymbol(QPainter &p) {
  p.drawRoundedRect(QRectF(14, 14, 18, 18), 2, 2);
  // Three sides of the inner box are enough, since the outline's top edge at y 14 closes it.
  p.drawLine(QPointF(18, 14), QPointF(18, 20));
  p.drawLine(QPointF(18, 20), QPointF(27, 20));
  p.drawLine(QPointF(27, 20), QPointF(27, 14));
}

// Draws the ring, then the symbol with a thicker round pen in the same colour. A symbol takes its
// colour from the painter, so one function serves the plain, hover and disabled pictures.
void NavButton(QPainter &p, const QColor &c, const std::function<void(QPainter &)> &symbol) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(c, 2.5));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(2, 2, 42, 42));
  p.setPen(RoundPen(c, 3));
  symbol(p);
}

// ---- flags, 63 x 42

constexpr int kFlagW = 63, kFlagH = 42;

// Fills the flag with stripes, side by side when vertical, else from top to bottom. Without
// weights the stripes are equal; otherwise there must be a weight for each colour, as they are
// read by the same index.
void Bands(QPainter &p, const std::vector<QColor> &colours, bool vertical, const std::vector<int> &weights = {}) {
  int total = 0;
  for (size_t i = 0; i < colours.size(); ++i) total += weights.empty() ? 1 : weights[i];
  double at = 0;
  for (size_t i = 0; i < colours.size(); ++i) {
    // Dividing by a double keeps the fractions. Weights 2 and 3 across 63 pixels give 25.2 and
    // 37.8; whole numbers would give 25 and 37 and leave a column unpainted.
    const double part = (weights.empty() ? 1 : weights[i]) * (vertical ? kFlagW : kFlagH) / double(total);
    p.fillRect(vertical ? QRectF(at, 0, part, kFlagH) : QRectF(0, at, kFlagW, part), colours[i]);
    at += part;
  }
}

// Order makes this flag: the narrower red diagonals leave 2.5 pixels of white on either side, then
// the upright cross covers the diagonals where they meet, white before red.
void UnitedKingdom(QPainter &p) {
  p.fillRect(QRect(0, 0, kFlagW, kFlagH), QColor(1, 33, 105));
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kWhite, 8));
  p.drawLine(0, 0, kFlagW, kFlagH);
  p.drawLine(0, kFlagH, kFlagW, 0);
  p.setPen(QPen(QColor(200, 16, 46), 3));
  p.drawLine(0, 0, kFlagW, kFlagH);
  p.drawLine(0, kFlagH, kFlagW, 0);
  p.fillRect(QRectF(0, 15, kFlagW, 12), kWhite);
  p.fillRect(QRectF(25, 0, 13, kFlagH), kWhite);
  p.fillRect(QRectF(0, 17.5, kFlagW, 7), QColor(200, 16, 46));
  p.fillRect(QRectF(28, 0, 7, kFlagH), QColor(200, 16, 46));
}

void Korea(QPainter &p) {
  p.fillRect(QRect(0, 0, kFlagW, kFlagH), kWhite);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const QRectF disc(21.5, 11, 20, 20);
  p.setBrush(QColor(0, 71, 160));
  p.drawEllipse(disc);
  p.setBrush(QColor(205, 46, 58));
  // Qt counts angles in sixteenths of a degree, counterclockwise from three o'clock, so this
  // covers the upper half of the blue disc in red.
  p.drawChord(disc, 0, 180 * 16);
  p.setPen(QPen(Qt::black, 2));
  // Three strokes around each centre, 3 pixels apart and 10 long: at (10, 8) they lie at y 5, 8
  // and 11, from x 5 to 15.
  for (QPointF c : {QPointF(10, 8), QPointF(53, 34), QPointF(53, 8), QPointF(10, 34)})
    for (int i = -1; i <= 1; ++i) p.drawLine(QPointF(c.x() - 5, c.y() + 3 * i), QPointF(c.x() + 5, c.y() + 3 * i));
}

void Brazil(QPainter &p) {
  p.fillRect(QRect(0, 0, kFlagW, kFlagH), QColor(0, 151, 57));
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(254, 221, 0));
  p.drawPolygon(QPolygonF({QPointF(31.5, 4), QPointF(59, 21), QPointF(31.5, 38), QPointF(4, 21)}));
  p.setBrush(QColor(1, 33, 105));
  p.drawEllipse(QPointF(31.5, 21), 10, 10);
}

void Portugal(QPainter &p) {
  Bands(p, {QColor(0, 102, 0), QColor(255, 0, 0)}, true, {2, 3});
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(255, 204, 0), 2.5));
  p.setBrush(Qt::NoBrush);
  // Centred at x 25, practically on the border between the two bands at 25.2.
  p.drawEllipse(QPointF(25, 21), 8, 8);
}

void China(QPainter &p) {
  p.fillRect(QRect(0, 0, kFlagW, kFlagH), QColor(222, 41, 16));
  p.setRenderHint(QPainter::Antialiasing);
  const QColor yellow(255, 222, 0);
  Star(p, QPointF(11, 11), 7, yellow);
  // The small stars form an arc that bows to the right, furthest out at x 25.
  for (QPointF c : {QPointF(21, 4.5), QPointF(25, 9), QPointF(25, 15), QPointF(21, 19.5)}) Star(p, c, 2.2, yellow);
}

}  // namespace

// Builds the whole list anew on each call. Resource paths are case-sensitive and several of these
// hold spaces or mixed capitals, so a changed name must change wherever the picture is referred
// to.
std::vector<Picture> WizardPictures() {
  std::vector<Picture> out;
  const QString t = ":/images/talquist/";
  Add(out, t + "banner_Tarvin.png", 800, 42, [](QPainter &p) { Banner(p, 800, kRed, kDarkBlue); });
  Add(out, t + "banner_Didavi.png", 800, 42, [](QPainter &p) { Banner(p, 800, kDarkGrey, kDarkBlue); });
  Add(out, ":/images/Immagine Wizard.jpg", 300, 560, SidePanel);
  Add(out, ":/images/merilon/navDrawerExtended.png", 60, 300, NavBar);
  // Alpha 215 of 255: a dark veil that lets what lies beneath it show faintly.
  Add(out, t + "backgroundError.png", 800, 600, [](QPainter &p) { p.fillRect(QRect(0, 0, 800, 600), QColor(30, 30, 30, 215)); });
  Add(out, t + "Btn-abort.png", 164, 48, [](QPainter &p) { RoundedFace(p, kOrange); });
  Add(out, t + "Btn-confirm.png", 164, 48, [](QPainter &p) { RoundedFace(p, kLightBlue); });
  Add(out, t + "path4221.png", 73, 51, Highlight);

  struct Nav {
    // A null disabled name means that the button has no such picture, and the loop below leaves it
    // out.
    const char *plain, *hover, *disabled;
    std::function<void(QPainter &)> symbol;
  };
  const Nav navs[] = {
      {"back_white.png", "back_light grey.png", nullptr, BackSymbol},
      {"icona_setup.png", "icona_setup_grey.png", "icona_setup_disabledgrey.png", GearSymbol},
      {"GoNext_white.png", "goNext_grey.png", nullptr, [](QPainter &p) { Chevron(p, true); }},
      {"save_white.png", "save_light grey.png", nullptr, SaveSymbol},
      {"gopreviuos_white.png", "Goprevious_grey.png", "Goprevious_disabledgrey.png", [](QPainter &p) { Chevron(p, false); }},
  };
  for (const Nav &n : navs) {
    // Captured by value because navs ends with this function while the stored lambdas are called
    // later; a reference would dangle.
    auto symbol = n.symbol;
    Add(out, t + n.plain, 46, 46, [symbol](QPainter &p) { NavButton(p, kWhite, symbol); });
    Add(out, t + n.hover, 46, 46, [symbol](QPainter &p) { NavButton(p, kLightGrey, symbol); });
    if (n.disabled) Add(out, t + n.disabled, 46, 46, [symbol](QPainter &p) { NavButton(p, kDisabledGrey, symbol); });
  }

  // Locals, so the flag lambdas that use them capture copies with [=] and stay valid after the
  // return.
  const QColor red(206, 17, 38), white = kWhite;
  struct Flag {
    const char *file;
    Draw draw;
  };
  // The order is not that of the language numbers: the language test uses 0 for Great Britain,
  // second here. The file name alone identifies a flag.
  const Flag flags[] = {
      {"italy.png", [=](QPainter &p) { Bands(p, {QColor(0, 146, 70), white, red}, true); }},
      {"united kingdom.png", UnitedKingdom},
      {"germany.png", [](QPainter &p) { Bands(p, {Qt::black, QColor(221, 0, 0), QColor(255, 206, 0)}, false); }},
      {"france.png", [=](QPainter &p) { Bands(p, {QColor(0, 85, 164), white, QColor(239, 65, 53)}, true); }},
      {"spain.png", [](QPainter &p) { Bands(p, {QColor(170, 21, 27), QColor(241, 191, 0), QColor(170, 21, 27)}, false, {1, 2, 1}); }},
      {"Russia.png", [=](QPainter &p) { Bands(p, {white, QColor(0, 57, 166), QColor(213, 43, 30)}, false); }},
      {"china.png", China},
      {"portugal.png", Portugal},
      {"Corea del sud.png", Korea},
      {"brasil.png", Brazil},
      {"catalogna.png", [](QPainter &p) {
         const QColor y(252, 221, 9), r(218, 18, 26);
         // Nine equal stripes of 42 / 9, about 4.67 pixels, yellow at both edges.
         Bands(p, {y, r, y, r, y, r, y, r, y}, false);
       }},
      {"poland.png", [=](QPainter &p) { Bands(p, {white, QColor(220, 20, 60)}, false); }},
  };
  for (const Flag &f : flags) Add(out, t + f.file, kFlagW, kFlagH, f.draw);
  return out;
}
