// Draws the library's embedded pictures into a folder as PNG files.
//
//   velwidgets_draw_pictures OUTDIR
//
// The pictures in VelWidgets/Images/ are this program's output; run it again
// after changing a drawing and commit the new files. Everything is drawn from
// shapes (no fonts), so the output does not depend on the fonts installed.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The state colours of the widgets (same values as MetroStyle::COLORTAB).
const QColor kLightBlue(0, 174, 240);
const QColor kOrange(247, 148, 50);
const QColor kDarkBlue(0, 56, 117);
const QColor kGrey(167, 167, 167);
const QColor kRed(238, 28, 37);

struct Picture {
  QString name;
  int width;
  int height;
  std::function<void(QPainter &)> draw;
};

QColor WithAlpha(QColor c, int alpha) {
  c.setAlpha(alpha);
  return c;
}

// ---- battery squares (72 x 72) ----

void FilledSquare(QPainter &p, const QColor &c) { p.fillRect(QRect(2, 2, 68, 68), c); }

// ---- state LEDs (21 x 21) ----

const QRectF kLedDisc(0.5, 0.5, 20.0, 20.0);

void Disc(QPainter &p, const QColor &c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(kLedDisc);
}

void Triangle(QPainter &p, const QColor &c) {
  QPainterPath path;
  path.moveTo(10.5, 1.0);
  path.lineTo(20.5, 19.5);
  path.lineTo(0.5, 19.5);
  path.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPath(path);
}

void Square(QPainter &p, const QColor &c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawRoundedRect(QRectF(2.5, 2.5, 16.0, 16.0), 1.5, 1.5);
}

// A start-up state: a slice of the disc, from twelve o'clock clockwise, over a
// faint outline of the whole disc so that a small slice still reads as a LED.
void Slice(QPainter &p, const QColor &c, double fraction) {
  p.setPen(QPen(WithAlpha(c, 110), 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(1.0, 1.0, 19.0, 19.0));
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPie(kLedDisc, 90 * 16, -static_cast<int>(fraction * 360.0 * 16.0));
}

struct LedState {
  const char *word;
  double slice;  // 0: the steady symbol of the alarm class
  QColor steady;  // colour of the steady symbol
};

void LedSet(std::vector<Picture> &out, const char *prefix, const QColor &sliceColour,
            const QColor &onColour, const QColor &batteryColour, const QColor &bypassColour,
            void (*symbol)(QPainter &, const QColor &)) {
  const LedState states[] = {
      {"Stand-by", 0.125, QColor()},      {"Precharge", 0.35, QColor()},
      {"WaitVbatReady", 0.575, QColor()}, {"Calibration", 0.8, QColor()},
      {"ON", 0.0, onColour},              {"BatteryWorking", 0.0, batteryColour},
      {"OnBypass", 0.0, bypassColour},
  };
  for (const LedState &s : states) {
    Picture pic{QString("stato-LED-%1-%2.png").arg(prefix, s.word), 21, 21, nullptr};
    if (s.slice > 0.0) {
      const double fraction = s.slice;
      const QColor colour = sliceColour;
      pic.draw = [fraction, colour](QPainter &p) { Slice(p, colour, fraction); };
    } else {
      const QColor colour = s.steady;
      pic.draw = [symbol, colour](QPainter &p) { symbol(p, colour); };
    }
    out.push_back(pic);
  }
}

// ---- top band (800 x 42) ----

void TopBand(QPainter &p) {
  p.fillRect(QRect(0, 0, 800, 42), kDarkBlue);
  QPainterPath red;
  red.moveTo(0, 0);
  red.lineTo(300, 0);
  red.cubicTo(285, 14, 262, 30, 232, 42);
  red.lineTo(0, 42);
  red.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(kRed);
  p.drawPath(red);
  QPainterPath edge;
  edge.moveTo(300, -1);
  edge.cubicTo(285, 14, 262, 30, 229, 43);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::white, 3.0, Qt::SolidLine, Qt::FlatCap));
  p.drawPath(edge);
}

// ---- navigation drawer tab (50 x 52) ----

// The left half stays transparent: the open drawer's panel starts right of
// the picture, so the tab sits against it.
void DrawerTab(QPainter &p) {
  QPainterPath tab;
  const double r = 8.0;
  const double left = 25.5;
  tab.moveTo(50.0, 0.5);
  tab.lineTo(left + r, 0.5);
  tab.arcTo(QRectF(left, 0.5, 2 * r, 2 * r), 90, 90);
  tab.lineTo(left, 51.5 - r);
  tab.arcTo(QRectF(left, 51.5 - 2 * r, 2 * r, 2 * r), 180, 90);
  tab.lineTo(50.0, 51.5);
  tab.closeSubpath();
  p.setPen(QPen(QColor(196, 196, 196), 1.0));
  p.setBrush(QColor(224, 224, 224));
  p.drawPath(tab);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  for (int i = 0; i < 3; ++i) p.drawRect(QRectF(31.0, 18.0 + 7.0 * i, 14.0, 3.0));
}

// ---- large slide switch (190 x 60) ----

enum class SwitchLook { Off, On, Disabled, LockedOn, LockedOff };

void MarkO(QPainter &p, QPointF centre, const QColor &c) {
  p.setPen(QPen(c, 3.0));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(centre, 8.0, 8.0);
}

void MarkI(QPainter &p, QPointF centre, const QColor &c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawRoundedRect(QRectF(centre.x() - 2.0, centre.y() - 10.0, 4.0, 20.0), 1.5, 1.5);
}

// Only the track: the switch draws its knob itself (a dark disc between x 36
// and 153), so the marks sit in the two ends that the knob never covers.
void BigSwitch(QPainter &p, SwitchLook look) {
  const QColor lightGrey(200, 200, 202);
  const QRectF track(1.0, 1.0, 188.0, 58.0);
  QColor fill = lightGrey;
  QColor border(150, 150, 152);
  QColor markO(96, 96, 98), markI(96, 96, 98);
  switch (look) {
    case SwitchLook::Off:
      break;
    case SwitchLook::On:
      fill = kLightBlue;
      border = QColor(0, 140, 196);
      markO = markI = Qt::white;
      break;
    case SwitchLook::Disabled:
      fill = QColor(118, 118, 120);
      border = Qt::white;
      markO = markI = QColor(176, 176, 178);
      break;
    case SwitchLook::LockedOn:
    case SwitchLook::LockedOff:
      fill = kOrange;
      border = QColor(200, 110, 30);
      markO = markI = Qt::white;
      break;
  }
  QPainterPath pill;
  pill.addRoundedRect(track, 29.0, 29.0);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawPath(pill);
  // The locked looks colour the end of the state in force.
  if (look == SwitchLook::LockedOn || look == SwitchLook::LockedOff) {
    const bool on = look == SwitchLook::LockedOn;
    p.save();
    p.setClipPath(pill);
    p.fillRect(on ? QRectF(153.0, 0.0, 37.0, 60.0) : QRectF(0.0, 0.0, 36.0, 60.0), on ? kLightBlue : lightGrey);
    p.restore();
    if (!on) markO = QColor(96, 96, 98);  // dark on the grey end
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(border, look == SwitchLook::Disabled ? 3.0 : 2.0));
  p.drawPath(pill);
  MarkO(p, QPointF(16.0, 30.0), markO);
  MarkI(p, QPointF(174.0, 30.0), markI);
}

// ---- small slide switch: tracks 78 x 27, knobs 27 x 27 and 28 x 28 ----

void SmallTrack(QPainter &p, const QColor &fill) {
  p.setPen(QPen(QColor(0xb8, 0xb8, 0xb8), 1.0));
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(0.5, 0.5, 77.0, 26.0), 4.0, 4.0);
}

void SmallKnob(QPainter &p, int side, const QColor &top, const QColor &bottom, const QColor &border) {
  const QRectF r(0.5, 0.5, side - 1.0, side - 1.0);
  QLinearGradient shade(r.topLeft(), r.bottomLeft());
  shade.setColorAt(0.0, top);
  shade.setColorAt(1.0, bottom);
  p.setPen(QPen(border, 1.0));
  p.setBrush(shade);
  p.drawRoundedRect(r, 3.0, 3.0);
}

std::vector<Picture> AllPictures() {
  std::vector<Picture> out;
  out.push_back({"batt_none.png", 72, 72, [](QPainter &) {}});
  out.push_back({"batt_ok.png", 72, 72, [](QPainter &p) { FilledSquare(p, kLightBlue); }});
  out.push_back({"batt_warning.png", 72, 72, [](QPainter &p) { FilledSquare(p, kOrange); }});
  out.push_back({"batt_onBypass.png", 72, 72, [](QPainter &p) { FilledSquare(p, kDarkBlue); }});
  out.push_back({"batt_COMMLOST.png", 72, 72, [](QPainter &p) { FilledSquare(p, kGrey); }});
  out.push_back({"batt_fault.png", 72, 72, [](QPainter &p) { FilledSquare(p, kRed); }});

  LedSet(out, "OK", kLightBlue, kLightBlue, kOrange, kDarkBlue, Disc);
  LedSet(out, "WARNING", kOrange, kOrange, kOrange, kOrange, Triangle);
  LedSet(out, "FAULT", kRed, kRed, kRed, kRed, Square);
  out.push_back({"stato-LED-COMMLOST.png", 21, 21, [](QPainter &p) {
                   p.setPen(QPen(kGrey, 3.0));
                   p.setBrush(Qt::NoBrush);
                   p.drawEllipse(QRectF(2.5, 2.5, 16.0, 16.0));
                 }});
  out.push_back({"stato-LED-LOCK.png", 21, 21, [](QPainter &p) {
                   p.setPen(QPen(kRed, 3.5, Qt::SolidLine, Qt::RoundCap));
                   p.drawLine(QPointF(4.0, 4.0), QPointF(17.0, 17.0));
                   p.drawLine(QPointF(17.0, 4.0), QPointF(4.0, 17.0));
                 }});
  out.push_back({"stato-LED-none.png", 21, 21, [](QPainter &) {}});

  out.push_back({"fasciasuperiore.png", 800, 42, TopBand});
  out.push_back({"linguetta-navdrawer.png", 50, 52, DrawerTab});

  out.push_back({"SlideSwitch-OFF.png", 190, 60, [](QPainter &p) { BigSwitch(p, SwitchLook::Off); }});
  out.push_back({"SlideSwitch-ON.png", 190, 60, [](QPainter &p) { BigSwitch(p, SwitchLook::On); }});
  out.push_back({"SlideSwitch-DISABLED.png", 190, 60, [](QPainter &p) { BigSwitch(p, SwitchLook::Disabled); }});
  out.push_back({"SlideSwitch-LOCKED-ON.png", 190, 60, [](QPainter &p) { BigSwitch(p, SwitchLook::LockedOn); }});
  out.push_back({"SlideSwitch-LOCKED-OFF.png", 190, 60, [](QPainter &p) { BigSwitch(p, SwitchLook::LockedOff); }});

  out.push_back({"slide_unchecked.png", 78, 27, [](QPainter &p) { SmallTrack(p, QColor(0xd8, 0xd8, 0xd8)); }});
  out.push_back({"slide_checked.png", 78, 27, [](QPainter &p) { SmallTrack(p, QColor(0x88, 0xd0, 0xf0)); }});
  out.push_back({"slide_checked_disabled.png", 78, 27, [](QPainter &p) { SmallTrack(p, QColor(0xc0, 0xe8, 0xf8)); }});
  out.push_back({"slide_unchecked_disabled.png", 78, 27, [](QPainter &p) { SmallTrack(p, QColor(0xe8, 0xe8, 0xe8)); }});
  out.push_back({"slide_button.png", 27, 27, [](QPainter &p) {
                   SmallKnob(p, 27, QColor(252, 252, 252), QColor(230, 230, 232), QColor(160, 160, 162));
                 }});
  // One pixel larger than the enabled knob, but the switch places both by the
  // enabled knob's width: the knob itself fills only the top-left 27 x 27, so
  // a disabled switch that is on does not cut it at its right edge.
  out.push_back({"button_slide_disabled.png", 28, 28, [](QPainter &p) {
                   SmallKnob(p, 27, QColor(248, 248, 248), QColor(238, 238, 240), QColor(204, 204, 206));
                 }});
  return out;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  QDir dir(QString::fromLocal8Bit(argv[1]));
  if (!dir.exists() && !QDir().mkpath(dir.path())) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }
  int failures = 0;
  const std::vector<Picture> pictures = AllPictures();
  for (const Picture &pic : pictures) {
    QImage image(pic.width, pic.height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    pic.draw(painter);
    painter.end();
    const QString path = dir.filePath(pic.name);
    if (!image.convertToFormat(QImage::Format_ARGB32).save(path, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      ++failures;
    }
  }
  std::printf("%d pictures written to %s\n", static_cast<int>(pictures.size()) - failures, argv[1]);
  return failures == 0 ? 0 : 1;
}
