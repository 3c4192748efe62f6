#include "metroxbar.h"

#include "layerpaint.h"

#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <climits>

MetroXbar::MetroXbar(QWidget *parent)
    : QWidget(parent),
      MetroStyle(this),
      foregroundcolor(0, 174, 240),
      backgroundcolor(167, 167, 167),
      measure(),
      value(35),
      maxValue(300),
      minValue(0),
      barWidth(0),
      Image(nullptr),
      ImageBG(nullptr),
      ImageFG(nullptr) {
  barWidth = width() - QFontMetrics(font()).horizontalAdvance(QString("%1%2").arg(138).arg("V"));
  dropLayers(true);
}

MetroXbar::~MetroXbar() {
  MetroStyle::repaintSchedule(&Image);
  MetroStyle::repaintSchedule(&ImageBG);
  MetroStyle::repaintSchedule(&ImageFG);
}

// The bar leaves room on the right for a typical value text in the current
// unit (138 whatever the range).
int MetroXbar::sampleBarWidth() const {
  return width() - QFontMetrics(font()).horizontalAdvance(QString("%1%2").arg(138).arg(measure));
}

void MetroXbar::repaintSchedule(QImage **layer) {
  MetroStyle::repaintSchedule(layer);
  update();
}

// Dropping the layers while a paint is handled must not ask for another
// paint: the one under way rebuilds them, and asking again would repaint the
// bar without end.
void MetroXbar::dropLayers(bool askForPaint) {
  MetroStyle::repaintSchedule(&Image);
  MetroStyle::repaintSchedule(&ImageBG);
  MetroStyle::repaintSchedule(&ImageFG);
  if (askForPaint) update();
}

int MetroXbar::barEnd() const {
  if (maxValue <= minValue) return 0;  // no range to place a value on
  if (value > maxValue) return barWidth;
  // 64 bits: the difference of two ints and its product with the width
  // overflow 32 bits for far-apart values.
  const long long range = static_cast<long long>(maxValue) - minValue;
  const long long end = (static_cast<long long>(value) - minValue) * barWidth / range;
  return static_cast<int>(qBound<long long>(INT_MIN, end, INT_MAX));
}

void MetroXbar::createImages() {
  if (velwidgets::NewLayer(&ImageFG, size())) paintImageFG();
  if (velwidgets::NewLayer(&ImageBG, size())) paintImageBG();
  if (velwidgets::NewLayer(&Image, size())) paintImage();
}

void MetroXbar::paintImageBG() {
  if (VEL_LAYER_MISSING(ImageBG)) return;
  QPainter painter(ImageBG);
  velwidgets::ClearLayer(painter, ImageBG->rect());
  velwidgets::FillBlock(painter, QPoint(1, 1), QPoint(barWidth, height() - 2), backgroundcolor);
}

void MetroXbar::paintImage() {
  if (VEL_LAYER_MISSING(Image)) return;
  QPainter painter(Image);
  velwidgets::ClearLayer(painter, Image->rect());
  velwidgets::FillBlock(painter, QPoint(1, 1), QPoint(barEnd(), height()), foregroundcolor);
}

void MetroXbar::paintImageFG() {
  if (VEL_LAYER_MISSING(ImageFG)) return;
  QPainter painter(ImageFG);
  velwidgets::ClearLayer(painter, ImageFG->rect());
  velwidgets::DrawCellGrid(painter, barWidth, height(), 1);
}

void MetroXbar::buildGraph(QImage &target) {
  if (!Image || !ImageBG || !ImageFG) createImages();
  QPainter painter(&target);
  velwidgets::ComposeGauge(painter, target.rect(), ImageBG, Image, ImageFG);

  velwidgets::DrawBarText(painter, *this, barWidth, QString("%1%2").arg(value).arg(measure));
}

void MetroXbar::paintEvent(QPaintEvent *) {
  if (needRepaint) {
    createImages();
    needRepaint = false;
  }
  velwidgets::PaintGauge(this);
}

bool MetroXbar::event(QEvent *e) {
  if (velwidgets::OutdatesLayers(e->type())) {
    barWidth = sampleBarWidth();
    dropLayers(true);
  } else if (e->type() == QEvent::Paint) {
    // A new unit or font shows here: measure the bar again and, only when it
    // changed, rebuild the layers in this paint.
    const int w = sampleBarWidth();
    if (w != barWidth) {
      barWidth = w;
      dropLayers(false);
    }
  }
  return QWidget::event(e);
}
