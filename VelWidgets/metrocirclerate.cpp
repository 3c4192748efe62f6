#include "metrocirclerate.h"

#include "layerpaint.h"
#include "valueformat.h"

#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;
const QColor kOverOrange(247, 148, 50);
const QColor kOverRed(238, 28, 37);

// Opens the layer's painter: antialiasing, the layer cleared.
void Clear(QPainter &painter, QImage *layer) {
  painter.setRenderHint(QPainter::Antialiasing);
  velwidgets::ClearLayer(painter, layer->rect());
}

}  // namespace

MetroCirclerate::MetroCirclerate(QWidget *parent)
    : QWidget(parent),
      MetroStyle(this),
      Image(nullptr),
      ImageBG(nullptr),
      ImageFG(nullptr),
      value(35.0),
      paintFromZero(false),
      formatStr("%d%%"),
      posStr(0, 0),
      numTick(20),
      tickness(11),
      radius(37),
      minValue(0.0),
      maxValue(100.0),
      arcSize(200),
      minAngle(200),
      label("L?"),
      posLabel(0, 0),
      cursor(0, 174, 240),
      background(167, 167, 167),
      arcRect() {
  repaintSchedule(&Image);
  repaintSchedule(&ImageBG);
  repaintSchedule(&ImageFG);
}

MetroCirclerate::~MetroCirclerate() {
  MetroStyle::repaintSchedule(&Image);
  MetroStyle::repaintSchedule(&ImageBG);
  MetroStyle::repaintSchedule(&ImageFG);
}

void MetroCirclerate::repaintSchedule(QImage **layer) {
  MetroStyle::repaintSchedule(layer);
  update();
}

int MetroCirclerate::val2angle(double v) const {
  const double range = maxValue - minValue;
  const double start = 16.0 * minAngle;
  // The setters keep the range finite and at least 1 wide; the guard keeps a
  // division by an empty range, or a value that is not a number, out anyway.
  if (!(range > 0.0) || !std::isfinite(range) || std::isnan(v)) return static_cast<int>(start);
  const double angle = 16.0 * (minAngle - (v - minValue) / range * arcSize);
  // Far outside the range the angle no longer fits an int; clamp it to many
  // turns, which draws the same.
  const double limit = 16.0 * 360.0 * 1000.0;
  return static_cast<int>(std::trunc(qBound(-limit, angle, limit)));
}

QColor MetroCirclerate::valueColor() const {
  if (value > maxValue) return value <= maxValue * 125 / 100 ? kOverOrange : kOverRed;
  return cursor;
}

QString MetroCirclerate::valueText() const { return velwidgets::FormatValue(formatStr, value); }

void MetroCirclerate::createImages() {
  if (velwidgets::NewLayer(&ImageFG, size())) paintImageFG();
  if (velwidgets::NewLayer(&ImageBG, size())) paintImageBG();
  if (velwidgets::NewLayer(&Image, size())) paintImage();
}

void MetroCirclerate::paintImageBG() {
  if (VEL_LAYER_MISSING(ImageBG)) return;
  QPainter painter(ImageBG);
  Clear(painter, ImageBG);
  painter.setBrush(QBrush(background, Qt::SolidPattern));
  painter.setPen(QPen(background, 1));
  const int from = val2angle(minValue);
  const int span = val2angle(maxValue) - from;
  if (span != 0) painter.drawPie(arcRect, from, span);
}

void MetroCirclerate::paintImage() {
  if (VEL_LAYER_MISSING(Image)) return;
  QPainter painter(Image);
  Clear(painter, Image);
  const QColor c = valueColor();
  painter.setBrush(QBrush(c, Qt::SolidPattern));
  painter.setPen(QPen(c, 1));
  const double s = paintFromZero ? qMax(minValue, 0.0) : minValue;
  // A value that is not a number fills nothing.
  const double limited = std::isnan(value) ? s : qMax(qMin(value, maxValue), minValue);
  const int from = val2angle(s);
  const int span = val2angle(maxValue) - val2angle(maxValue - limited + s);
  // A zero span would still draw the pie's radius as a line.
  if (span != 0) painter.drawPie(arcRect, from, span);
}

void MetroCirclerate::paintImageFG() {
  if (VEL_LAYER_MISSING(ImageFG)) return;
  QPainter painter(ImageFG);
  Clear(painter, ImageFG);
  painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
  painter.setBrush(QBrush(Qt::black, Qt::SolidPattern));
  painter.setPen(QPen(Qt::black, 1));
  for (int i = 1; i < numTick; ++i)
    painter.drawPie(arcRect, val2angle(minValue + i * (maxValue - minValue) / numTick), -16);
  const QRect inner = arcRect.adjusted(tickness, tickness, -tickness, -tickness);
  painter.drawPie(inner, val2angle(minValue), -5760);
}

void MetroCirclerate::buildGraph(QImage &target) {
  if (!Image || !ImageBG || !ImageFG) createImages();
  QPainter painter(&target);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  velwidgets::ComposeGauge(painter, target.rect(), ImageBG, Image, ImageFG);
  painter.setPen(palette().color(QPalette::WindowText));

  const int s = qMax(width(), height());
  QFont small = font();
  if (small.pointSize() > 0)
    small.setPointSize(qMax(1, small.pointSize() * 70 / 100));
  else if (small.pixelSize() > 0)
    small.setPixelSize(qMax(1, small.pixelSize() * 70 / 100));
  small.setWeight(QFont::Normal);
  painter.setFont(small);
  const QFontMetrics labelMetrics(small);
  painter.drawText((s - labelMetrics.horizontalAdvance(label)) / 2 + posLabel.x(),
                   tickness + labelMetrics.ascent() + posLabel.y(), label);

  const QString text = valueText();
  painter.setFont(font());
  const QFontMetrics metrics(font());
  painter.drawText((s - metrics.horizontalAdvance(text)) / 2 + posStr.x(),
                   height() / 2 + metrics.ascent() + posStr.y(), text);
}

void MetroCirclerate::paintEvent(QPaintEvent *) {
  if (needRepaint) {
    createImages();
    needRepaint = false;
  }
  velwidgets::PaintGauge(this);
}

// A point of the unit circle (y upwards) at whole degrees; the axis
// directions are exact, so a quarter arc of radius 40 is 42 pixels wide and
// not one less by rounding.
static void UnitPoint(int degrees, double *x, double *y) {
  const int d = ((degrees % 360) + 360) % 360;
  switch (d) {
    case 0: *x = 1.0; *y = 0.0; return;
    case 90: *x = 0.0; *y = 1.0; return;
    case 180: *x = -1.0; *y = 0.0; return;
    case 270: *x = 0.0; *y = -1.0; return;
    default:
      *x = std::cos(d * kPi / 180.0);
      *y = std::sin(d * kPi / 180.0);
  }
}

// The bounding box of the arc on the unit circle and the widget size it needs
// at the current radius.
QSize MetroCirclerate::computedSize(double *left, double *top) const {
  const int a1 = val2angle(minValue) / 16;
  const int a2 = val2angle(maxValue) / 16;  // the arc runs clockwise from a1 down to a2
  double l = 0.0, t = 0.0;
  UnitPoint(a1, &l, &t);
  double r = l, b = t;
  auto take = [&](int degrees) {
    double x = 0.0, y = 0.0;
    UnitPoint(degrees, &x, &y);
    l = qMin(l, x);
    r = qMax(r, x);
    t = qMax(t, y);
    b = qMin(b, y);
  };
  take(a2);
  for (int axis = -720; axis <= 720; axis += 90)
    if (axis >= qMin(a1, a2) && axis <= qMax(a1, a2)) take(axis);
  *left = l;
  *top = t;
  return QSize(static_cast<int>((r - l) * radius + 2.0), static_cast<int>((t - b) * radius + 2.0));
}

void MetroCirclerate::resizeEvent(QResizeEvent *e) {
  double left = 0.0, top = 0.0;
  const QSize wanted = computedSize(&left, &top);
  // Once the gauge had its own size it accepts a size given from outside.
  if (e->size() != QSize(0, 0) && wanted == e->oldSize()) return;
  arcRect = QRect(static_cast<int>(1.0 - radius * (left + 1.0)), static_cast<int>(1.0 - (1.0 - top) * radius),
                  2 * radius - 2, 2 * radius - 2);
  resize(wanted);
  repaintSchedule(&Image);
  repaintSchedule(&ImageBG);
  repaintSchedule(&ImageFG);
}

bool MetroCirclerate::event(QEvent *e) {
  switch (e->type()) {
    case QEvent::ChildRemoved:
    case QEvent::PolishRequest:
    case QEvent::UpdateRequest:
    case QEvent::EnabledChange:
      repaintSchedule(&Image);
      repaintSchedule(&ImageBG);
      repaintSchedule(&ImageFG);
      break;
    default:
      break;
  }
  return QWidget::event(e);
}
