#include "metrolinerate.h"

#include "errorline.h"

#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {

const QColor kOverloadOrange(247, 148, 50);
const QColor kOverloadRed(238, 28, 37);

// Opens a painter on a cleared layer, without antialiasing.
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

void MetroLinerate::paintImageBG() {
  if (!ImageBG || ImageBG->isNull()) {
    VEL_ERROR_LINE("Nel controllo %s ImageBG e' NULL\n", objectName().toLatin1().constData());
    return;
  }
  QPainter painter(ImageBG);
  Clear(painter, ImageBG);
  Block(painter, QPoint(1, 1), QPoint(barWidth, height() - 2), backgroundcolor);
}

void MetroLinerate::paintImage() {
  if (!Image || Image->isNull()) {
    VEL_ERROR_LINE("Nel controllo %s Image e' NULL\n", objectName().toLatin1().constData());
    return;
  }
  QPainter painter(Image);
  Clear(painter, Image);
  const int h = height();
  const int t = h / 3;
  const int bottom = t + (2 * h) / 3 - 1;
  if (value <= 100) {
    const int end = value * barWidth / 100;
    Block(painter, QPoint(1, t), QPoint(end, bottom), foregroundcolor);
    return;
  }
  const QColor c = value <= 125 ? kOverloadOrange : kOverloadRed;
  Block(painter, QPoint(1, t), QPoint(barWidth, bottom), c);
  const int excess = value > 149 ? 50 : value - 100;
  Block(painter, QPoint(1, 1), QPoint(excess * barWidth / 50, t), c);
}

void MetroLinerate::paintImageFG() {
  if (!ImageFG || ImageFG->isNull()) {
    VEL_ERROR_LINE("Nel controllo %s ImageFG e' NULL\n", objectName().toLatin1().constData());
    return;
  }
  QPainter painter(ImageFG);
  Clear(painter, ImageFG);
  painter.setBrush(Qt::black);
  painter.setPen(QPen(Qt::black, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  const int h = height();
  const int t = h / 3;
  for (int i = 0; i <= 10; ++i) {
    const int x = barWidth * i / 10 + 1;
    painter.drawLine(x, t, x, h - 1);
    if (i % 2 == 0) painter.drawLine(x, 1, x, t);  // a tick every 20 % in the overload band
  }
  painter.drawLine(1, 1, barWidth, 1);
  painter.drawLine(1, h - 1, barWidth, h - 1);
  painter.drawLine(1, 1, 1, h - 1);
  painter.drawLine(barWidth, 1, barWidth, h - 1);
  painter.drawLine(1, t, barWidth, t);
}

void MetroLinerate::buildGraph(QImage &target) {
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
  if (value > 125)
    painter.setPen(kOverloadRed);
  else if (value > 100)
    painter.setPen(kOverloadOrange);
  const QFontMetrics metrics(font());
  painter.drawText(barWidth + 2, (height() - metrics.height()) / 2 + metrics.ascent(),
                   QString::asprintf("%d%%", value));
}

void MetroLinerate::paintEvent(QPaintEvent *) {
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

bool MetroLinerate::event(QEvent *e) {
  switch (e->type()) {
    case QEvent::Resize:
    case QEvent::ChildRemoved:
    case QEvent::PolishRequest:
    case QEvent::UpdateRequest:
    case QEvent::EnabledChange:
      barWidth = sampleBarWidth();
      repaintSchedule(&Image);
      repaintSchedule(&ImageBG);
      repaintSchedule(&ImageFG);
      break;
    default:
      break;
  }
  return QWidget::event(e);
}
