// Draws the pictures of the device list rows (viewer/app/images/): the icon of
// each device family, plain and in each state, and the row's arrow.
//
//   viewer_list_pictures viewer/app            redraw the committed files
//   viewer_list_pictures --check viewer/app    compare (a test runs this)
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include "picture_tool.h"

namespace {

using formkit::Picture;

// The insets are fixed and do not scale with r, so r must be wider than 8 for the top bar to show:
// a width of 20 leaves a bar of 12, a width of 16 one of 8.
void Tower(QPainter &p, const QRectF &r, const QColor &c) {
  p.setPen(QPen(c, 2));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(r, 3, 3);
  // The filled parts need the pen off, or its width of 2 would grow them by 1 on each side.
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawRect(QRectF(r.left() + 4, r.top() + 5, r.width() - 8, 4));
  p.drawEllipse(QPointF(r.center().x(), r.bottom() - 7), 2.5, 2.5);
}

void UpsSingle(QPainter &p, const QColor &c) { Tower(p, QRectF(11, 3, 20, 34), c); }

// The towers span x 3 to 19 and 23 to 39, which leaves a margin of 3 on both sides of the 42 wide
// picture.
void GroupParallel(QPainter &p, const QColor &c) {
  Tower(p, QRectF(3, 3, 16, 34), c);
  Tower(p, QRectF(23, 3, 16, 34), c);
}

// Two lines enter at y 14 and 26, but only the upper one runs on through the slanted contact to
// the line leaving at y 20.
void Sts(QPainter &p, const QColor &c) {
  p.setPen(QPen(c, 2));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(3, 7, 36, 26), 3, 3);
  p.drawLine(QPointF(8, 14), QPointF(16, 14));
  p.drawLine(QPointF(8, 26), QPointF(16, 26));
  p.drawLine(QPointF(16, 14), QPointF(26, 20));
  p.drawLine(QPointF(26, 20), QPointF(34, 20));
}

void JqwSystem(QPainter &p, const QColor &c) {
  p.setPen(QPen(c, 2));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(5, 3, 32, 34), 3, 3);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  // The bar tops fall at 8, 15, 22 and 29, so the last bar ends at 33, inside the frame's lower
  // edge at 37.
  for (int i = 0; i < 4; ++i) p.drawRect(QRectF(9, 8 + i * 7, 24, 4));
}

// Builds the list without painting anything; each entry carries a function that paints later. A
// family gives one plain grey picture and one for each state, so three families give 7, sts gives
// 6 without acfail, and the arrow makes 28.
std::vector<Picture> ListPictures() {
  const struct {
    const char *name;
    void (*draw)(QPainter &, const QColor &);
    bool acfail;
  } families[] = {{"ups single", UpsSingle, true},
                  {"group_parallel", GroupParallel, true},
                  {"sts", Sts, false},
                  {"jqw system", JqwSystem, true}};
  const struct {
    const char *name;
    QColor colour;
  } states[] = {{"ok", QColor(0, 174, 240)},         {"warning", QColor(240, 180, 0)},
                {"fault", QColor(220, 40, 40)},      {"acfail", QColor(240, 120, 0)},
                {"bypass", QColor(150, 80, 200)},    {"commlost", QColor(167, 167, 167)}};
  std::vector<Picture> out;
  for (const auto &f : families) {
    // Captured by value, as is the colour below: the painting functions outlive these local
    // tables.
    const auto draw = f.draw;
    out.push_back({QString(":/images/merilon/%1.png").arg(f.name), 42, 42,
                   [draw](QPainter &p) { draw(p, QColor(90, 90, 90)); }});
    for (const auto &s : states) {
      // The QString makes this compare the characters; two bare char pointers would compare
      // addresses.
      if (!f.acfail && QString(s.name) == "acfail") continue;
      const QColor colour = s.colour;
      // On a white tile: a light-blue state stays visible on the light-blue
      // selection of its row.
      out.push_back({QString(":/images/merilon/%1_%2.png").arg(f.name, s.name), 42, 42, [draw, colour](QPainter &p) {
                       p.setPen(Qt::NoPen);
                       p.setBrush(Qt::white);
                       p.drawRoundedRect(QRectF(0.5, 0.5, 41, 41), 7, 7);
                       draw(p, colour);
                       // The draw function leaves its own pen and brush behind. After Sts the
                       // brush is off, so without this reset the state dot would be a ring.
                       p.setPen(Qt::NoPen);
                       p.setBrush(colour);
                       p.drawEllipse(QPointF(35, 36), 5, 5);
                     }});
    }
  }
  out.push_back({":/images/merilon/listarrow.png", 14, 17, [](QPainter &p) {
                   p.setPen(QPen(QColor(120, 120, 120), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                   QPainterPath chevron;
                   chevron.moveTo(4, 2);
                   chevron.lineTo(11, 8.5);
                   chevron.lineTo(4, 15);
                   p.drawPath(chevron);
                 }});
  return out;
}

}  // namespace

int main(int argc, char **argv) {
  // Must come before the application object, which chooses its platform plugin when constructed;
  // offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  return formkit::PictureToolMain(argc, argv, ListPictures());
}
