#include "aerolinebar.h"

#include "layerpaint.h"
#include "valueformat.h"

#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace {

const char kDefaultFormat[] = "%.02f%%";

// Opens the layer's painter: antialiasing, the layer cleared.
void Clear(QPainter &painter, QImage *layer) {
  painter.setRenderHint(QPainter::Antialiasing);
  velwidgets::ClearLayer(painter, layer->rect());
}

}  // namespace

AeroLinebar::AeroLinebar(QWidget *parent)
    : QWidget(parent),
      AeroStyle(this),
      tickSize(20),
      tickInterval(10.0),
      tickHeight(0),
      barHeight(0),
      minValueF(0.0),
      maxValueF(100.0),
      valueF(50.0),
      valuePosition(NoVal),
      valueFormat(kDefaultFormat),
      valueText(),
      colorText(),
      bold(true),
      Image(nullptr),
      ImageShadow(nullptr),
      ImageText(nullptr),
      ImageTick(nullptr) {
  SplitArea();
  dropAllLayers();
}

AeroLinebar::~AeroLinebar() {
  AeroStyle::repaintSchedule(&Image);
  AeroStyle::repaintSchedule(&ImageShadow);
  AeroStyle::repaintSchedule(&ImageText);
  AeroStyle::repaintSchedule(&ImageTick);
}

void AeroLinebar::repaintSchedule(QImage **layer) {
  AeroStyle::repaintSchedule(layer);
  update();
}

void AeroLinebar::dropAllLayers() {
  repaintSchedule(&Image);
  repaintSchedule(&ImageShadow);
  repaintSchedule(&ImageText);
  repaintSchedule(&ImageTick);
}

void AeroLinebar::SplitArea() {
  const int h = height();
  tickHeight = qMax(0, (h * tickSize) / 100);
  barHeight = tickHeight > 0 ? h - tickHeight - 2 : h;
}

void AeroLinebar::setValue(double value) {
  // The library's checked formatter: a format that cannot print the number
  // safely gives the number's plain form instead.
  const QString formatted = velwidgets::FormatValue(valueFormat, value);
  if (formatted == valueText) return;
  setText(formatted);
  valueF = value;
}

void AeroLinebar::setText(const QString &text) {
  valueText = text;
  repaintSchedule(&ImageText);
}

void AeroLinebar::setValueFormat(const QString &vFormat) {
  valueFormat = vFormat;
  setValue(valueF);
}

// The range may have grown or shrunk: the ticks follow at once.
void AeroLinebar::setMinValueF(double value) {
  minValueF = value;
  repaintSchedule(&ImageTick);
}

void AeroLinebar::setMaxValueF(double value) {
  maxValueF = value;
  repaintSchedule(&ImageTick);
}

void AeroLinebar::setTickSize(int value) {
  tickSize = qBound(0, value, 100);
  SplitArea();
  dropAllLayers();
}

// More than 50 intervals over the range become a tenth of the range. Written
// without dividing by the new value, so an interval of 0 takes the same rule.
void AeroLinebar::setTickInterval(double value) {
  const double range = maxValueF - minValueF;
  bool tooMany = false;
  if (value > 0.0)
    tooMany = range > 50.0 * value;
  else if (value < 0.0)
    tooMany = range < 50.0 * value;
  else
    tooMany = range > 0.0;
  tickInterval = tooMany ? range / 10.0 : value;
  repaintSchedule(&ImageTick);
}

void AeroLinebar::setBold(bool value) {
  if (value == bold) return;
  bold = value;
  repaintSchedule(&ImageText);
}

QFont AeroLinebar::textFont() const {
  QFont f = font();
  f.setWeight(bold ? QFont::Bold : QFont::Normal);
  return f;
}

bool AeroLinebar::event(QEvent *e) {
  if (e->type() == QEvent::Resize) SplitArea();
  if (velwidgets::OutdatesLayers(e->type())) dropAllLayers();
  return QWidget::event(e);
}

void AeroLinebar::createImages() {
  const int w = width();
  if (velwidgets::NewLayer(&Image, QSize(w, barHeight)) && !Image->isNull()) paintImage();
  if (velwidgets::NewLayer(&ImageShadow, QSize(w, barHeight)) && !ImageShadow->isNull()) paintImageShadow();
  if (!ImageText && !valueText.isNull()) {
    // Measured on an image, the device the text is drawn on (an image need
    // not have the screen's resolution).
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QSize size = QFontMetrics(textFont(), &probe).size(Qt::TextSingleLine, valueText);
    ImageText = new QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (VEL_LAYER_MISSING(ImageText)) {
      delete ImageText;
      ImageText = nullptr;
    } else {
      QPainter painter(ImageText);
      Clear(painter, ImageText);
      paintText(&painter);
      painter.end();
    }
  }
  if (velwidgets::NewLayer(&ImageTick, QSize(w, tickHeight))) paintTick();
}

void AeroLinebar::paintImage() {
  if (VEL_LAYER_MISSING(Image)) return;
  QPainter painter(Image);
  Clear(painter, Image);
  paintBody(&painter, color, Image->rect(), isEnabled());
  painter.end();
}

void AeroLinebar::paintImageShadow() {
  if (VEL_LAYER_MISSING(ImageShadow)) return;
  QColor edge(230, 230, 230, 250);
  QColor band(192, 192, 192, 200);
  QColor pen = colorPen;
  if (!isEnabled()) {
    edge = disabledColor(edge);
    band = disabledColor(band);
    pen = disabledColor(pen);
  }
  const int w = ImageShadow->width();
  const int h = ImageShadow->height();
  const int pw = widthPen;

  QPainter painter(ImageShadow);
  Clear(painter, ImageShadow);
  painter.setPen(QPen(pen, pw, Qt::SolidLine));
  const int r = ((qMin(w - pw, h - pw) / 2) * roundness) / 100;
  painter.setOpacity(opacity);
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRect(pw / 2, pw / 2, w - pw, h - pw), r, r, Qt::AbsoluteSize);

  QLinearGradient gradient(0, 0, 0, h - pw);
  gradient.setColorAt(0.0, edge);
  gradient.setColorAt(0.4, band);
  gradient.setColorAt(0.6, band);
  gradient.setColorAt(1.0, edge);
  painter.setBrush(gradient);
  painter.setPen(QPen(edge, pw / 2));
  const int r2 = qMax(0, r - pw / 2);
  painter.drawRoundedRect(QRect(pw, pw, w - 2 * pw, h - 2 * pw), r2, r2, Qt::AbsoluteSize);
  painter.end();
}

void AeroLinebar::paintText(QPainter *painter) {
  if (!painter || valueText.isNull() || !ImageText) return;
  painter->setFont(textFont());
  painter->setPen(colorText);
  painter->setOpacity(1.0);
  const QFontMetrics metrics = painter->fontMetrics();
  painter->drawText(0, (ImageText->height() - metrics.height()) / 2 + metrics.ascent(), valueText);
}

void AeroLinebar::paintTick() {
  if (tickHeight <= 1) return;
  if (VEL_LAYER_MISSING(ImageTick)) return;
  QPainter painter(ImageTick);
  Clear(painter, ImageTick);

  const double range = maxValueF - minValueF;
  // No ticks over a range that has no finite ends.
  if (!std::isfinite(minValueF) || !std::isfinite(maxValueF) || !std::isfinite(range)) return;

  const int w = width();
  const int bottom = ImageTick->height() - 1;
  const int top = bottom - tickHeight;
  double step = tickInterval > 0.0 ? tickInterval : 1.0;
  // The interval was checked against the range when it was written; the
  // range may have grown since. More ticks than the strip can show (at least
  // 50 intervals are always drawn as asked) take a tenth of the range.
  const int most = qMax(50, w);
  if (range > 0.0 && range / step > most) step = range / 10.0;

  // Counted rather than summed: the loop ends however small the step is
  // against the values, and rounding cannot drop the tick at the maximum.
  const double slack = step * 1e-9;
  for (int i = 0; i <= most + 1; ++i) {
    const double v = minValueF + i * step;
    if (!(v <= maxValueF + slack)) break;
    int x = range > 0.0 ? static_cast<int>(qBound(0.0, (v - minValueF) / range, 1.0) * w) : 0;
    int start = bottom - 1;
    if (v <= minValueF + 0.005) {
      x += 1;
      start = bottom;
    } else if (v >= maxValueF - 0.005) {
      x -= 1;
      start = bottom;
    }
    painter.drawLine(x, start, x, top);
  }
  painter.end();
}

int AeroLinebar::fillWidth() const {
  const int w = width();
  const double range = maxValueF - minValueF;
  double v = valueF;
  if (v < minValueF) v = minValueF;
  if (v > maxValueF) v = maxValueF;
  if (range != 0.0 && std::isfinite(range)) {
    const double f = (v - minValueF) * w / range;
    if (!std::isfinite(f) || f <= 0.0) return 0;
    return f >= w ? w : static_cast<int>(f);
  }
  // A range without width: full only for a value beyond it.
  return valueF > maxValueF ? w : 0;
}

void AeroLinebar::paintEvent(QPaintEvent *) {
  if (needRepaint) {
    createImages();
    needRepaint = false;
  }
  const int w = width();
  const int h = height();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(opacity);

  if (ImageShadow) painter.drawImage(QRect(0, 0, w, barHeight), *ImageShadow);

  const int fillW = fillWidth();
  const int pw = widthPen;
  double cap = qMin(w - pw, barHeight - pw) * 0.5 * roundness / 100.0;
  if (cap <= 2.0) cap = 2.0;
  int left = fillW;
  int rest = 0;
  if (fillW > cap) {
    left = static_cast<int>(cap);
    rest = fillW - left;
  }
  const int mid = qMin(w - 2 * left, rest);
  const int right = qMax(rest - mid, 0);

  // QPainter reads a source rectangle without width as "the rest of the
  // image", so only pieces with a positive width are drawn.
  if (Image) {
    auto piece = [&](int x, int sx, int sw) {
      if (sw > 0) painter.drawImage(x, 0, *Image, sx, 0, sw, barHeight);
    };
    piece(0, 0, left);
    piece(left, left, mid);
    piece(left + mid, w - left, right);
  }

  if (ImageText && valuePosition != NoVal) {
    const int tw = ImageText->width();
    const int th = ImageText->height();
    const int end = left + mid;
    int x = 0;
    switch (valuePosition) {
      case CenterVal:
        x = fillW - tw / 2;
        if (x > w - tw - pw - 2) x = w - tw - pw - 2;
        if (x < pw + 2) x = pw + 2;
        break;
      case leftVal:
        x = end - tw - 2;
        if (!(x > pw + 1)) x = pw + 2;
        break;
      default:
        x = end + 2;
        if (x > w - tw - pw - 2) x = w - tw - pw - 2;
        break;
    }
    painter.drawImage(x, (barHeight - th) / 2, *ImageText);
  }

  if (tickHeight > 1 && ImageTick) painter.drawImage(QRect(0, h - tickHeight, w, tickHeight), *ImageTick);
  painter.end();
}
