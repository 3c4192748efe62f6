#include "metroxbar.h"

#include "errorline.h"

#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <climits>

namespace {

void Clear(QPainter &painter, QImage *layer) {
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(layer->rect(), Qt::transparent);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// A filled rectangle between two corners, both inclusive; nothing when the
// second corner lies left of or above the first.
void Block(QPainter &painter, QPoint a, QPoint b, const QColor &c) {
  if (b.x() < a.x() || b.y() < a.y()) return;
  painter.fillRect(QRect(a, b), c);
}

}  // namespace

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
  if (!ImageFG) {
    ImageFG = new QImage(size(), QImage::Format_ARGB32_Premultiplied);
    paintImageFG();
  }
  if (!ImageBG) {
    ImageBG = new QImage(size(), QImage::Format_ARGB32_Premultiplied);
    paintImageBG();
  }
  if (!Image) {
    Image = new QImage(size(), QImage::Format_ARGB32_Premultiplied);
    paintImage();
  }
}

void MetroXbar::paintImageBG() {
  if (!ImageBG || ImageBG->isNull()) {
    VEL_ERROR_LINE("Nel controllo %s ImageBG e' NULL\n", objectName().toLatin1().constData());
    return;
  }
  QPainter painter(ImageBG);
  Clear(painter, ImageBG);
  Block(painter, QPoint(1, 1), QPoint(barWidth, height() - 2), backgroundcolor);
}

void MetroXbar::paintImage() {
  if (!Image || Image->isNull()) {
    VEL_ERROR_LINE("Nel controllo %s Image e' NULL\n", objectName().toLatin1().constData());
    return;
  }
  QPainter painter(Image);
  Clear(painter, Image);
  Block(painter, QPoint(1, 1), QPoint(barEnd(), height()), foregroundcolor);
}

void MetroXbar::paintImageFG() {
  if (!ImageFG || ImageFG->isNull()) {
    VEL_ERROR_LINE("Nel controllo %s ImageFG e' NULL\n", objectName().toLatin1().constData());
    return;
  }
  QPainter painter(ImageFG);
  Clear(painter, ImageFG);
  painter.setBrush(Qt::black);
  painter.setPen(QPen(Qt::black, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  const int h = height();
  for (int i = 0; i <= 10; ++i) {
    const int x = barWidth * i / 10 + 1;
    painter.drawLine(x, 1, x, h - 1);
  }
  painter.drawLine(1, 1, barWidth, 1);
  painter.drawLine(1, h - 1, barWidth, h - 1);
  painter.drawLine(1, 1, 1, h - 1);
  painter.drawLine(barWidth, 1, barWidth, h - 1);
}

void MetroXbar::buildGraph(QImage &target) {
  if (!Image || !ImageBG || !ImageFG) createImages();
  QPainter painter(&target);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(target.rect(), Qt::transparent);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (ImageBG) painter.drawImage(0, 0, *ImageBG);
  if (Image) painter.drawImage(0, 0, *Image);
  painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
  if (ImageFG) painter.drawImage(0, 0, *ImageFG);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

  painter.setFont(font());
  const QFontMetrics metrics(font());
  painter.drawText(barWidth + 2, (height() - metrics.height()) / 2 + metrics.ascent(),
                   QString("%1%2").arg(value).arg(measure));
}

void MetroXbar::paintEvent(QPaintEvent *) {
  if (needRepaint) {
    createImages();
    needRepaint = false;
  }
  QImage composed(size(), QImage::Format_ARGB32_Premultiplied);
  if (composed.isNull()) return;
  buildGraph(composed);
  QPainter painter(this);
  painter.drawImage(0, 0, composed);
}

bool MetroXbar::event(QEvent *e) {
  switch (e->type()) {
    case QEvent::Resize:
    case QEvent::ChildRemoved:
    case QEvent::PolishRequest:
    case QEvent::UpdateRequest:
    case QEvent::EnabledChange:
      barWidth = sampleBarWidth();
      dropLayers(true);
      break;
    case QEvent::Paint: {
      // A new unit or font shows here: measure the bar again and, only when
      // it changed, rebuild the layers in this paint.
      const int w = sampleBarWidth();
      if (w != barWidth) {
        barWidth = w;
        dropLayers(false);
      }
      break;
    }
    default:
      break;
  }
  return QWidget::event(e);
}
