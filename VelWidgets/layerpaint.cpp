/*
 * Carries a cached image from allocation to the screen and supplies the drawing steps the gauges
 * have in common. NewLayer makes the image, the painting code clears it with ClearLayer before
 * drawing, and PaintLayer or ComposeGauge shows the result. No state is kept here: layers belong
 * to the callers, and functions that change a painter's composition mode set source-over again
 * before they return.
 */
#include "layerpaint.h"

#include <QAbstractButton>
#include <QColor>
#include <QFontMetrics>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QWidget>

namespace velwidgets {

bool OutdatesLayers(QEvent::Type type) {
  switch (type) {
    case QEvent::Resize:
    case QEvent::EnabledChange:
    case QEvent::ChildRemoved:
    case QEvent::PolishRequest:
    case QEvent::UpdateRequest:
      return true;
    default:
      return false;
  }
}

bool NewLayer(QImage **layer, QSize size) {
  if (!layer || *layer) return false;
  *layer = new QImage(size, QImage::Format_ARGB32_Premultiplied);
  // True even when size is empty: the pointer is then set but the QImage is null, so LayerMissing
  // tests both.
  return true;
}

bool LayerMissing(const QImage *layer, const char *name, const QObject *widget, const char *file,
                  const char *function) {
  if (layer && !layer->isNull()) return false;
  // Held in a local so that constData() stays valid through the ErrorLine call; a null widget
  // gives an empty name.
  const QByteArray object = widget ? widget->objectName().toLatin1() : QByteArray();
  ErrorLine(file, function, "Nel controllo %s %s e' NULL\n", object.constData(), name);
  return true;
}

void ClearLayer(QPainter &painter, const QRect &area) {
  // Source mode replaces the pixels, alpha included; under source-over a transparent fill would
  // leave them as they were.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(area, Qt::transparent);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void GreyOut(QPainter &painter, QSize size) {
  painter.setCompositionMode(QPainter::CompositionMode_HardLight);
  // Both corners are inclusive: a 22 x 22 size fills (1, 1) to (20, 20).
  painter.fillRect(QRect(QPoint(1, 1), QPoint(size.width() - 2, size.height() - 2)), QColor(Qt::lightGray));
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void DrawCentredIcon(QPainter *painter, const QAbstractButton &button, QIcon::Mode mode, QIcon::State state) {
  const QSize size = button.iconSize();
  const QPixmap pixmap = button.icon().pixmap(size, mode, state);
  painter->setOpacity(1.0);
  painter->drawPixmap((button.width() - size.width()) / 2, (button.height() - size.height()) / 2, pixmap);
}

bool AdoptIconSize(QAbstractButton *button) {
  const QIcon icon = button->icon();
  if (icon.isNull()) return false;
  const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
  // An icon that lists no sizes leaves the button's icon size alone.
  if (sizes.isEmpty() || sizes.first() == button->iconSize()) return false;
  button->setIconSize(sizes.first());
  return true;
}

void PaintLayer(QWidget *widget, const QImage *layer, qreal opacity) {
  QPainter painter(widget);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(opacity);
  if (layer) painter.drawImage(QRect(0, 0, widget->width(), widget->height()), *layer);
}

void ComposeGauge(QPainter &painter, const QRect &area, const QImage *background, const QImage *value,
                  const QImage *cutOut) {
  ClearLayer(painter, area);
  if (background) painter.drawImage(0, 0, *background);
  if (value) painter.drawImage(0, 0, *value);
  // Erases by the cut-out's alpha, whatever its colour; both layers must be drawn by now to be
  // cut.
  painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
  if (cutOut) painter.drawImage(0, 0, *cutOut);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void FillBlock(QPainter &painter, QPoint a, QPoint b, const QColor &c) {
  if (b.x() < a.x() || b.y() < a.y()) return;
  painter.fillRect(QRect(a, b), c);
}

void DrawCellGrid(QPainter &painter, int barWidth, int height, int top) {
  painter.setBrush(Qt::black);
  painter.setPen(QPen(Qt::black, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  const int h = height;
  for (int i = 0; i <= 10; ++i) {
    // Multiplying before dividing spreads the remainder over the cells: with barWidth 104, wall 3
    // stands at 312 / 10 + 1 = 32, not at 10 * 3 + 1 = 31.
    const int x = barWidth * i / 10 + 1;
    painter.drawLine(x, top, x, h - 1);
  }
  painter.drawLine(1, 1, barWidth, 1);
  painter.drawLine(1, h - 1, barWidth, h - 1);
  painter.drawLine(1, 1, 1, h - 1);
  painter.drawLine(barWidth, 1, barWidth, h - 1);
}

void DrawBarText(QPainter &painter, const QWidget &bar, int barWidth, const QString &text) {
  painter.setFont(bar.font());
  const QFontMetrics metrics(bar.font());
  // drawText takes the baseline, hence the ascent: bar height 30, font height 16 and ascent 12
  // give 7 + 12 = 19.
  painter.drawText(barWidth + 2, (bar.height() - metrics.height()) / 2 + metrics.ascent(), text);
}

}  // namespace velwidgets
