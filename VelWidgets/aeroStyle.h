#ifndef VELWIDGETS_AEROSTYLE_H
#define VELWIDGETS_AEROSTYLE_H

#include "velwidgets_global.h"

#include <QColor>
#include <QMutex>
#include <QRect>

class QImage;
class QObject;
class QPainter;

// Glossy look shared by the Aero widgets: a rounded body with a vertical
// gradient, an outline and a white gloss on the upper half.
//
// A widget inherits its Qt class first and this mix-in second, passing itself
// as owner. The setters never repaint directly: they post one update request to
// the owner, whose event handler drops its layers; the next paint rebuilds them.
class VELWIDGETS_EXPORT AeroStyle {
 public:
  explicit AeroStyle(QObject *owner);
  virtual ~AeroStyle();

  AeroStyle(const AeroStyle &) = delete;
  AeroStyle &operator=(const AeroStyle &) = delete;

  // Deletes the layer (if any), nulls the pointer and marks the widget for
  // rebuilding. Widgets wrap this in their own repaintSchedule, which also
  // calls QWidget::update().
  void repaintSchedule(QImage **layer);

  // Draws the Aero body into the painter from its origin, over the size of
  // `area`. Leaves the painter at the gloss opacity.
  void paintBase(QPainter *painter, QColor body, QColor band, QColor pen, QRect area);

  // Either pointer may be null; posts one update request when anything changed.
  void setAeroProperty(const QColor *newColor, const QColor *newShadow);

  void setColor(const QColor &value);
  void setShadow(const QColor &value);
  void setColorPen(const QColor &value);
  void setWidthPen(int value);
  void setOpacity(double value);
  void setRoundness(int value);

  QColor getColor() const { return color; }
  QColor getShadow() const { return shadow; }
  QColor getColorPen() const { return colorPen; }
  int getWidthPen() const { return widthPen; }
  double getOpacity() const { return opacity; }
  int getRoundness() const { return roundness; }
  bool getNeedRepaint() const { return needRepaint; }

  // The disabled look: half the saturation, value half-way to white; the stored
  // colours are never changed by it.
  static QColor disabledColor(const QColor &c);

 protected:
  void postUpdateRequest();

  // paintBase in the style's shadow and pen colours with `body` as the outer
  // colour, all in their disabled look when `enabled` is false.
  void paintBody(QPainter *painter, const QColor &body, QRect area, bool enabled);

  QMutex repaintMutex;
  QColor color;
  QColor shadow;
  QColor colorPen;
  int widthPen;
  double opacity;
  int roundness;
  bool needRepaint;
  QObject *owner;
};

#endif  // VELWIDGETS_AEROSTYLE_H
