/*
 * Paints a percentage bar from three cached images: the empty bar, the filled part and the grid.
 * Setters and the events that outdate the look drop layers through repaintSchedule, and the next
 * paintEvent has createImages build them again before the gauge is painted. buildGraph composes
 * the layers and adds the percentage text. The three layer painters share barWidth, so it must be
 * up to date before a layer is rebuilt.
 */
#include "metrolinerate.h"

#include "layerpaint.h"

#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {

const QColor kOverloadOrange(247, 148, 50);
const QColor kOverloadRed(238, 28, 37);

}  // namespace

MetroLinerate::MetroLinerate(QWidget *parent)
    : QWidget(parent),
      MetroStyle(this),
      Image(nullptr),
      ImageBG(nullptr),
      ImageFG(nullptr),
      foregroundcolor(0, 174, 240),
      backgroundcolor(167, 167, 167),
      value(35),
      barWidth(0) {
  barWidth = sampleBarWidth();
  repaintSchedule(&Image);
  repaintSchedule(&ImageBG);
  repaintSchedule(&ImageFG);
}

MetroLinerate::~MetroLinerate() {
  // The base version is called directly: it drops the layer without the update() that this class
  // adds, which a widget being destroyed has no use for.
  MetroStyle::repaintSchedule(&Image);
  MetroStyle::repaintSchedule(&ImageBG);
  MetroStyle::repaintSchedule(&ImageFG);
}

// The bar leaves room on the right for the widest text it normally shows.
int MetroLinerate::sampleBarWidth() const {
  return width() - QFontMetrics(font()).horizontalAdvance(QString::asprintf("%d%%", 138));
}

void MetroLinerate::repaintSchedule(QImage **layer) {
  MetroStyle::repaintSchedule(layer);
  update();
}

void MetroLinerate::createImages() {
  if (velwidgets::NewLayer(&ImageFG, size())) paintImageFG();
  if (velwidgets::NewLayer(&ImageBG, size())) paintImageBG();
  if (velwidgets::NewLayer(&Image, size())) paintImage();
}

void MetroLinerate::paintImageBG() {
  if (VEL_LAYER_MISSING(ImageBG)) return;
  QPainter painter(ImageBG);
  velwidgets::ClearLayer(painter, ImageBG->rect());
  velwidgets::FillBlock(painter, QPoint(1, 1), QPoint(barWidth, height() - 2), backgroundcolor);
}

void MetroLinerate::paintImage() {
  if (VEL_LAYER_MISSING(Image)) return;
  QPainter painter(Image);
  velwidgets::ClearLayer(painter, Image->rect());
  const int h = height();
  const int t = h / 3;
  // The upper third is kept for the overload band, the rest is the bar. With a height of 30, t is
  // 10 and the bar ends at row 29.
  const int bottom = t + (2 * h) / 3 - 1;
  if (value <= 100) {
    // Multiplied before the integer division, so that values below 100 do not become 0: 35 with a
    // barWidth of 200 gives 70.
    const int end = value * barWidth / 100;
    velwidgets::FillBlock(painter, QPoint(1, t), QPoint(end, bottom), foregroundcolor);
    return;
  }
  const QColor c = value <= 125 ? kOverloadOrange : kOverloadRed;
  velwidgets::FillBlock(painter, QPoint(1, t), QPoint(barWidth, bottom), c);
  // 50 points of overload fill the band, and the cap keeps it from running past the bar: 110 gives
  // an excess of 10, a fifth of barWidth, and 150 or more gives all of it.
  const int excess = value > 149 ? 50 : value - 100;
  velwidgets::FillBlock(painter, QPoint(1, 1), QPoint(excess * barWidth / 50, t), c);
}

void MetroLinerate::paintImageFG() {
  if (VEL_LAYER_MISSING(ImageFG)) return;
  QPainter painter(ImageFG);
  velwidgets::ClearLayer(painter, ImageFG->rect());
  const int t = height() / 3;
  velwidgets::DrawCellGrid(painter, barWidth, height(), t);
  // A tick every 20 % in the overload band, and its lower edge.
  for (int i = 0; i <= 10; i += 2) {
    const int x = barWidth * i / 10 + 1;
    painter.drawLine(x, 1, x, t);
  }
  painter.drawLine(1, t, barWidth, t);
}

void MetroLinerate::buildGraph(QImage &target) {
  if (!Image || !ImageBG || !ImageFG) createImages();
  QPainter painter(&target);
  velwidgets::ComposeGauge(painter, target.rect(), ImageBG, Image, ImageFG);

  // The text takes the bar's overload colour; up to 100 the pen stays as it is.
  if (value > 125)
    painter.setPen(kOverloadRed);
  else if (value > 100)
    painter.setPen(kOverloadOrange);
  velwidgets::DrawBarText(painter, *this, barWidth, QString::asprintf("%d%%", value));
}

void MetroLinerate::paintEvent(QPaintEvent *) {
  if (needRepaint) {
    createImages();
    needRepaint = false;
  }
  velwidgets::PaintGauge(this);
}

bool MetroLinerate::event(QEvent *e) {
  if (velwidgets::OutdatesLayers(e->type())) {
    // barWidth depends on the widget's width and font, so it is measured again before the layers
    // drawn with it are rebuilt.
    barWidth = sampleBarWidth();
    repaintSchedule(&Image);
    repaintSchedule(&ImageBG);
    repaintSchedule(&ImageFG);
  }
  return QWidget::event(e);
}
