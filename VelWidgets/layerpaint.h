#ifndef VELWIDGETS_LAYERPAINT_H
#define VELWIDGETS_LAYERPAINT_H

// The steps every widget takes with its cached layers: make a missing one,
// refuse to paint one that could not be made, clear one before painting it,
// and show one; and the drawing that the gauges share. Internal to the
// library (not exported).

#include "errorline.h"

#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>

class QAbstractButton;
class QColor;
class QObject;
class QWidget;

namespace velwidgets {

// The events after which a widget's layers no longer match it: a new size, a
// change of the enabled state, a removed child, the polish, and the update
// requests that the setters post.
bool OutdatesLayers(QEvent::Type type);

// Makes the layer at `size` when there is none; true when it did, so that the
// caller paints it. A layer already held is kept.
bool NewLayer(QImage **layer, QSize size);

// True, after the error line "Nel controllo <object name> <name> e' NULL",
// when the layer is missing or null. Called through VEL_LAYER_MISSING, which
// names the reporting file and function.
bool LayerMissing(const QImage *layer, const char *name, const QObject *widget, const char *file,
                  const char *function);

// Makes `area` of the painter's device transparent and leaves the painter
// drawing over it.
void ClearLayer(QPainter &painter, const QRect &area);

// The look of a disabled tile: light grey, hard-light, over all but the
// outermost pixel of `size`.
void GreyOut(QPainter &painter, QSize size);

// The button's icon at its icon size, in `mode` and `state`, centred on the
// button at full opacity.
void DrawCentredIcon(QPainter *painter, const QAbstractButton &button, QIcon::Mode mode, QIcon::State state);

// A newly set icon brings its own size: true when the button took it as its
// icon size (later calls then change nothing).
bool AdoptIconSize(QAbstractButton *button);

// Draws `layer` (when there is one) over the whole widget, antialiased and
// at `opacity`.
void PaintLayer(QWidget *widget, const QImage *layer, qreal opacity = 1.0);

// The bar gauges' picture: `area` cleared, the background and value layers
// drawn, then the cut-out layer punched out of both. The painter is left
// drawing over the result.
void ComposeGauge(QPainter &painter, const QRect &area, const QImage *background, const QImage *value,
                  const QImage *cutOut);

// A gauge's paint: its composed picture (buildGraph) drawn onto the widget.
template <class Gauge>
void PaintGauge(Gauge *gauge) {
  QImage composed(gauge->size(), QImage::Format_ARGB32_Premultiplied);
  if (composed.isNull()) return;
  gauge->buildGraph(composed);
  QPainter painter(gauge);
  painter.drawImage(0, 0, composed);
}

// The ten-cell bars (rate and measurement), which run from x 1 to barWidth.

// A filled rectangle between two corners, both inclusive; nothing when the
// second corner lies left of or above the first.
void FillBlock(QPainter &painter, QPoint a, QPoint b, const QColor &c);

// The cell grid in black, one pixel wide: the eleven cell walls from `top`
// down to the bottom edge, and the frame around the bar.
void DrawCellGrid(QPainter &painter, int barWidth, int height, int top);

// `text` right of the bar in the bar's font and the painter's pen, centred
// on the bar's height.
void DrawBarText(QPainter &painter, const QWidget &bar, int barWidth, const QString &text);

}  // namespace velwidgets

// In a widget's member function: true, after the error line naming the
// widget, this file and this function, when `layer` is missing or null.
#define VEL_LAYER_MISSING(layer) ::velwidgets::LayerMissing((layer), #layer, this, __FILE__, __func__)

#endif  // VELWIDGETS_LAYERPAINT_H
