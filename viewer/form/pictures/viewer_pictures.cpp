#include "viewer_pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <functional>

using formkit::Picture;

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

QColor Alpha(QColor c, int a) {
  c.setAlpha(a);
  return c;
}

QPen RoundPen(const QColor &c, double width) { return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// ---- shared shapes

// A path drawn in a 64 x 64 box, scaled to the picture.
void Scaled(QPainter &p, double size, const std::function<void(QPainter &)> &draw) {
  p.save();
  p.scale(size / 64.0, size / 64.0);
  draw(p);
  p.restore();
}

void CheckMark(QPainter &p, const QColor &c) {
  p.setPen(RoundPen(c, 6));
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
  p.setBrush(Qt::NoBrush);
  QPainterPath hook;
  hook.moveTo(22, 24);
  hook.lineTo(38, 24);
  hook.cubicTo(50, 24, 50, 44, 38, 44);
  hook.lineTo(24, 44);
  p.drawPath(hook);
  QPainterPath head;
  head.moveTo(29, 16);
  head.lineTo(21, 24);
  head.lineTo(29, 32);
  p.drawPath(head);
}

void Disc(QPainter &p, const QColor &c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(QRectF(2, 2, 60, 60));
}

void Ring(QPainter &p, const QColor &c) {
  p.setPen(QPen(c, 4));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(4, 4, 56, 56));
}

// ---- round buttons of the pages (64 x 64): a ring with the symbol; the hover
// picture fills the ring with the light blue and draws the symbol white.

void RoundButton(QPainter &p, bool hover, const std::function<void(QPainter &, const QColor &)> &symbol) {
  if (hover) {
    Disc(p, kLightBlue);
    symbol(p, kWhite);
  } else {
    Ring(p, kDarkGrey);
    symbol(p, kDarkGrey);
  }
}

void RefreshSymbol(QPainter &p, const QColor &c) {
  p.setPen(RoundPen(c, 4.5));
  p.setBrush(Qt::NoBrush);
  const QRectF arc(17, 17, 30, 30);
  p.drawArc(arc, 30 * 16, 150 * 16);
  p.drawArc(arc, 210 * 16, 150 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  // Arrow heads at the ends of both arcs, turning anticlockwise.
  auto head = [&](double angleDeg) {
    const double a = qDegreesToRadians(angleDeg);
    const QPointF tip(32 + 15 * qCos(a), 32 - 15 * qSin(a));
    const QPointF along(-qSin(a), -qCos(a));  // direction of travel
    const QPointF out(qCos(a), -qSin(a));
    QPolygonF tri;
    tri << tip + along * 6 << tip + out * 5.5 - along * 2 << tip - out * 5.5 - along * 2;
    p.drawPolygon(tri);
  };
  head(180);
  head(0);
}

void DirectIpSymbol(QPainter &p, const QColor &c) {
  // A screen with a plug line to a node: connect by address.
  p.setPen(RoundPen(c, 3.5));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(15, 17, 26, 19), 2.5, 2.5);
  p.drawLine(QPointF(28, 36), QPointF(28, 42));
  p.drawLine(QPointF(21, 43), QPointF(35, 43));
  p.drawLine(QPointF(41, 27), QPointF(47, 27));
  p.setBrush(c);
  p.drawEllipse(QPointF(49, 27), 3.5, 3.5);
  p.setPen(RoundPen(c, 2.5));
  for (double x : {21.0, 26.0, 31.0}) p.drawLine(QPointF(x, 23), QPointF(x + 3, 23));
  p.drawLine(QPointF(21, 29), QPointF(34, 29));
}

void EventLogSymbol(QPainter &p, const QColor &c) {
  // A sheet with lines and a bullet per line.
  p.setPen(RoundPen(c, 3.5));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(19, 14, 26, 36), 3, 3);
  for (int i = 0; i < 4; ++i) {
    const double y = 22 + i * 7;
    p.drawPoint(QPointF(25, y));
    p.drawLine(QPointF(30, y), QPointF(40, y));
  }
}

void DataLogSymbol(QPainter &p, const QColor &c) {
  // Axes with four bars.
  p.setPen(RoundPen(c, 3.5));
  p.setBrush(Qt::NoBrush);
  p.drawLine(QPointF(17, 16), QPointF(17, 47));
  p.drawLine(QPointF(17, 47), QPointF(48, 47));
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  const double heights[] = {12, 22, 16, 26};
  for (int i = 0; i < 4; ++i) p.drawRect(QRectF(22 + i * 7, 43 - heights[i], 5, heights[i]));
}

void ReturnSymbol(QPainter &p, const QColor &c) { ReturnArrow(p, c, 4.5); }

// ---- the shell

void Banner(QPainter &p, const QColor &left, const QColor &right) {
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
  stroke.moveTo(704, -2);
  stroke.cubicTo(749, 0, 719, 42, 764, 44);
  p.drawPath(stroke);
}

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
  if (frame == 0) {
    p.setBrush(kGrey);
    p.drawEllipse(QPointF(40, 12), 5, 5);
    return;
  }
  const double head = (frame - 1) * 360.0 / 16;
  for (int i = 0; i < 12; ++i) {
    const double behind = i * 30.0;  // degrees behind the head
    const double a = qDegreesToRadians(head - behind);
    const int alpha = qMax(40, 255 - i * 30);
    p.setBrush(Alpha(i == 0 ? kLightBlue : kGrey, alpha));
    p.drawEllipse(centre + QPointF(28 * qSin(a), -28 * qCos(a)), i == 0 ? 5.5 : 4.5, i == 0 ? 5.5 : 4.5);
  }
}

// ---- the selection page

void DrawerTab(QPainter &p) {
  QPainterPath tab;
  tab.moveTo(25, 0);
  tab.lineTo(10, 0);
  tab.quadTo(0, 0, 0, 10);
  tab.lineTo(0, 42);
  tab.quadTo(0, 52, 10, 52);
  tab.lineTo(25, 52);
  tab.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(kLightGrey);
  p.drawPath(tab);
  p.setPen(RoundPen(kDarkGrey, 2.5));
  QPainterPath chevron;
  chevron.moveTo(15, 18);
  chevron.lineTo(9, 26);
  chevron.lineTo(15, 34);
  p.drawPath(chevron);
}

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
  p.setBrush(kLightGrey);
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
  for (int x = -668; x < 800; x += 14) p.drawLine(QPointF(x, 668), QPointF(x + 668, 0));
  // Two sweeping bands at the bottom.
  QPainterPath band;
  band.moveTo(0, 560);
  band.cubicTo(260, 500, 520, 640, 800, 560);
  band.lineTo(800, 668);
  band.lineTo(0, 668);
  band.closeSubpath();
  p.setPen(Qt::NoPen);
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
  // The title and a thin rule under it.
  QFont font("Ubuntu");
  font.setPixelSize(72);
  font.setBold(true);
  QPainterPath title;
  title.addText(0, 0, font, QStringLiteral("Merilon"));
  const QRectF box = title.boundingRect();
  p.setBrush(kDarkGrey);
  p.drawPath(title.translated(400 - box.center().x(), 275 - box.center().y()));
  QFont small("Ubuntu");
  small.setPixelSize(22);
  QPainterPath sub;
  sub.addText(0, 0, small, QStringLiteral("UPS monitoring"));
  const QRectF sbox = sub.boundingRect();
  p.setBrush(kGrey);
  p.drawPath(sub.translated(400 - sbox.center().x(), 365 - sbox.center().y()));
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
  cloud.setFillRule(Qt::WindingFill);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(214, 232, 244));
  p.drawPath(cloud.simplified());
  // Devices in the cloud: three cabinets with a status light each.
  const QColor lights[] = {kLightBlue, kOrange, kLightBlue};
  for (int i = 0; i < 3; ++i) {
    const QRectF cab(545 + i * 40, 150, 30, 80);
    p.setBrush(kDarkBlue);
    p.drawRoundedRect(cab, 4, 4);
    p.setBrush(lights[i]);
    p.drawEllipse(QPointF(cab.center().x(), 165), 5, 5);
    p.setBrush(Alpha(kWhite, 120));
    for (int k = 0; k < 3; ++k) p.drawRect(QRectF(cab.x() + 7, 182 + k * 12, 16, 5));
  }
}

// ---- the list

using Draw = std::function<void(QPainter &)>;

void Add(std::vector<Picture> &out, const QString &path, int w, int h, Draw draw) {
  out.push_back({path, w, h, std::move(draw)});
}

void AddRound(std::vector<Picture> &out, const QString &plain, const QString &hover,
              const std::function<void(QPainter &, const QColor &)> &symbol) {
  Add(out, plain, 64, 64, [symbol](QPainter &p) { RoundButton(p, false, symbol); });
  Add(out, hover, 64, 64, [symbol](QPainter &p) { RoundButton(p, true, symbol); });
}

}  // namespace

std::vector<Picture> ViewerPictures() {
  std::vector<Picture> out;
  const QString m = ":/images/merilon/", t = ":/images/talquist/";

  // Shell
  Add(out, m + "banner_Tarvin.png", 1094, 42, [](QPainter &p) { Banner(p, kRed, kDarkBlue); });
  Add(out, m + "banner_Didavi.png", 1094, 42, [](QPainter &p) { Banner(p, kDarkGrey, kDarkBlue); });
  Add(out, t + "backgroundError.png", 800, 558, [](QPainter &p) {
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
  Add(out, ":/images/Raruvod View_Didavi.jpg", 800, 668, [](QPainter &p) { Background(p, kDarkGrey, kLightBlue); });
  Add(out, ":/images/Raruvod View_Tarvin.jpg", 800, 668, [](QPainter &p) { Background(p, kRed, kDarkBlue); });
  Add(out, m + "comm_lost_small.png", 720, 420, CommLost);
  AddRound(out, m + "return_noselect.png", m + "return_noselecthover.png", ReturnSymbol);
  return out;
}
