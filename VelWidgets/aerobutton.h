#ifndef VELWIDGETS_AEROBUTTON_H
#define VELWIDGETS_AEROBUTTON_H

#include "aeroStyle.h"
#include "velwidgets_global.h"

#include <QAbstractButton>
#include <QColor>

class QImage;
class QPainter;

// Push button with the Aero body: text and/or icon centred on it, the whole
// drawn with the style's opacity and optionally turned about its vertical
// centre line like a card. The look is cached in one layer.
class VELWIDGETS_EXPORT AeroButton : public QAbstractButton, public AeroStyle {
  Q_OBJECT
  Q_PROPERTY(QColor color READ getColor WRITE setColor DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(QColor shadow READ getShadow WRITE setShadow DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(QColor colorPen READ getColorPen WRITE setColorPen DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(int widthPen READ getWidthPen WRITE setWidthPen DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(double opacity READ getOpacity WRITE setOpacity DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(int roundness READ getRoundness WRITE setRoundness DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(QColor colorText READ getColorText WRITE setColorText DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(bool bold READ getBold WRITE setBold DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(double rotate READ getRotate WRITE setRotate DESIGNABLE true SCRIPTABLE true STORED true)

 public:
  explicit AeroButton(QWidget *parent = nullptr);
  ~AeroButton() override;

  // Hide the base's setters: one update request to the button itself (which
  // drops the layer when it arrives), then the base's setter.
  void setIcon(const QIcon &icon);
  void setText(const QString &text);

  void setColorText(const QColor &value) {
    if (value == colorText) return;
    colorText = value;
    repaintSchedule(&Image);
  }
  // The turn needs no new layer: only the composition changes.
  void setRotate(double value) {
    if (value == rotate) return;
    rotate = value;
    update();
  }

  QColor getColorText() const { return colorText; }
  bool getBold() const { return bold; }
  double getRotate() const { return rotate; }

  // Drops one layer and schedules a repaint.
  void repaintSchedule(QImage **layer);
  void createImages();
  void paintImage();
  // Draws text and icon into the painter; a derived button may draw its own.
  virtual void paintText(QPainter *painter);

 protected:
  bool event(QEvent *e) override;
  void paintEvent(QPaintEvent *e) override;

  // Body with `body` as the gradient's outer colour, then paintText, into a
  // layer that exists and is not null.
  void drawButtonLayer(QImage *layer, const QColor &body);
  // The painter's transform for the turn about the vertical centre line.
  void applyRotation(QPainter *painter) const;
  // Draws `layer` (when there is one) over the button at the style's opacity,
  // turned as applyRotation turns it.
  void showLayer(const QImage *layer);

  QColor colorText;
  bool bold;
  double rotate;
  QImage *Image;

 private:
  // Written by name only.
  void setBold(bool value);
};

#endif  // VELWIDGETS_AEROBUTTON_H
