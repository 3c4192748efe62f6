// Draws the pictures of the family pages (viewer/pages/images/): the seven
// module and unit state marks and the notification buttons' icons by colour.
//
//   viewer_page_pictures viewer/pages            redraw the committed files
//   viewer_page_pictures --check viewer/pages    compare (a test runs this)
#include <QPainter>

#include "picture_shapes.h"
#include "picture_tool.h"

namespace {

using formkit::Picture;

const QColor kWhite(255, 255, 255);

// A round mark in the state's colour with a white sign.
void Mark(QPainter &p, const QColor &c, char sign) {
  // Without a pen the disc has no outline and leaves a margin of one unit on each side of the 21
  // by 21 picture.
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(QRectF(1, 1, 19, 19));
  p.setPen(QPen(kWhite, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  switch (sign) {
    case 'v': p.drawPolyline(QPolygonF({QPointF(6, 10.5), QPointF(9.5, 14), QPointF(15, 7)})); break;
    case '!':
      // The stroke ends above the dot; the dot is a single point that the round cap of the 2-wide
      // pen makes visible as a small disc.
      p.drawLine(QPointF(10.5, 5.5), QPointF(10.5, 11.5));
      p.drawPoint(QPointF(10.5, 15));
      break;
    case 'x':
      p.drawLine(QPointF(7, 7), QPointF(14, 14));
      p.drawLine(QPointF(14, 7), QPointF(7, 14));
      break;
    case '?': p.drawLine(QPointF(6, 10.5), QPointF(15, 10.5)); break;
    case 's': p.drawEllipse(QRectF(7, 7, 7, 7)); break;
    case 'b': p.drawPolyline(QPolygonF({QPointF(5, 13), QPointF(8, 8), QPointF(13, 13), QPointF(16, 8)})); break;
    case 'a':
      p.drawLine(QPointF(6, 6), QPointF(15, 15));
      // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so 0
      // and 180 * 16 draw the upper half of the circle.
      p.drawArc(QRectF(6, 6, 9, 9), 0, 180 * 16);
      break;
    default: break;
  }
}

std::vector<Picture> PagePictures() {
  const QColor lightBlue(0, 174, 240), darkBlue(0, 56, 117), orange(247, 148, 50), red(238, 28, 37),
      grey(167, 167, 167);
  // The names complete the paths that ModuleStatusPicture returns, so a renamed mark must be
  // renamed there too. The sign picks the case in Mark; an unlisted one would leave a bare disc.
  const struct {
    const char *name;
    QColor colour;
    char sign;
  } marks[] = {{"ok", lightBlue, 'v'},         {"warning", orange, '!'}, {"fault", red, 'x'},
               {"commlost", grey, '?'},        {"ok_standby", lightBlue, 's'},
               {"bypass", darkBlue, 'b'},      {"acfail", orange, 'a'}};
  std::vector<Picture> out;
  for (const auto &m : marks) {
    const QColor c = m.colour;
    const char sign = m.sign;
    // The closure copies the colour and the sign because it is called after this loop has ended,
    // when references to its locals would be dangling.
    out.push_back({QString(":/images/merilon/module_status_%1.png").arg(m.name), 21, 21,
                   [c, sign](QPainter &p) { Mark(p, c, sign); }});
  }
  const struct {
    const char *name;
    QColor colour;
  } bells[] = {{"warning", orange}, {"bypass", darkBlue}, {"commlost", grey}, {"ok", lightBlue}};
  for (const auto &b : bells) {
    const QColor c = b.colour;
    out.push_back({QString(":/images/merilon/notification_%1.png").arg(b.name), 46, 53,
                   [c](QPainter &p) { formkit::AlarmBell(p, c); }});
  }
  return out;
}

}  // namespace

int main(int argc, char **argv) { return formkit::PictureToolMain(argc, argv, PagePictures); }
