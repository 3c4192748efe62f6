#ifndef VELWIDGETS_AEROLINEBAR_H
#define VELWIDGETS_AEROLINEBAR_H

#include "aeroStyle.h"
#include "velwidgets_global.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QImage;
class QPainter;

// Horizontal level bar: a grey groove, an Aero body filling it from the left
// in proportion to the value, an optional value text and an optional strip of
// ticks below. Four cached layers: fill, groove, text and ticks.
class VELWIDGETS_EXPORT AeroLinebar : public QWidget, public AeroStyle {
  Q_OBJECT
  Q_PROPERTY(QColor color READ getColor WRITE setColor DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(QColor shadow READ getShadow WRITE setShadow DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(QColor colorPen READ getColorPen WRITE setColorPen DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(int widthPen READ getWidthPen WRITE setWidthPen DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(double opacity READ getOpacity WRITE setOpacity DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(int roundness READ getRoundness WRITE setRoundness DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(double minValueF READ getMinValueF WRITE setMinValueF DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(double maxValueF READ getMaxValueF WRITE setMaxValueF DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(int tickSize READ getTickSize WRITE setTickSize DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(double tickInterval READ getTickInterval WRITE setTickInterval DESIGNABLE true SCRIPTABLE true
                 STORED true)
  Q_PROPERTY(double valueF READ getValueF WRITE setValue DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(ValPos valuePosition READ getValuePosition WRITE setValuePosition DESIGNABLE true SCRIPTABLE true
                 STORED true)
  Q_PROPERTY(QString valueFormat READ getValueFormat WRITE setValueFormat DESIGNABLE true SCRIPTABLE true
                 STORED true)
  Q_PROPERTY(QColor colorText READ getColorText WRITE setColorText DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(bool bold READ getBold WRITE setBold DESIGNABLE true SCRIPTABLE true STORED true)

 public:
  enum ValPos { NoVal = 0, CenterVal = 1, leftVal = 2, rightVal = 3 };
  Q_ENUM(ValPos)

  explicit AeroLinebar(QWidget *parent = nullptr);
  ~AeroLinebar() override;

  // Formats the value with valueFormat; only a text that differs from the
  // one shown is taken, and only then is the value stored.
  void setValue(double value);
  // Stores the text and rebuilds the text layer.
  void setText(const QString &text);

  void setValuePosition(ValPos value) {
    valuePosition = value;
    update();
  }
  void setColorText(const QColor &value) {
    if (value == colorText) return;
    colorText = value;
    repaintSchedule(&ImageText);
  }

  double getMinValueF() const { return minValueF; }
  double getMaxValueF() const { return maxValueF; }
  int getTickSize() const { return tickSize; }
  double getTickInterval() const { return tickInterval; }
  double getValueF() const { return valueF; }
  ValPos getValuePosition() const { return valuePosition; }
  QString getValueFormat() const { return valueFormat; }
  QColor getColorText() const { return colorText; }
  bool getBold() const { return bold; }
  QString text() const { return valueText; }
  int getTickHeight() const { return tickHeight; }
  int getBarHeight() const { return barHeight; }

  // Tick strip and bar area from the widget's height and tickSize.
  void SplitArea();

  void repaintSchedule(QImage **layer);
  void createImages();
  void paintImage();
  void paintImageShadow();
  void paintText(QPainter *painter);
  void paintTick();

  // Width of the fill for the value held (0 .. width()).
  int fillWidth() const;

 public slots:
  void setValueFormat(const QString &vFormat);

 protected:
  bool event(QEvent *e) override;
  void paintEvent(QPaintEvent *e) override;

  int tickSize;
  double tickInterval;
  int tickHeight;
  int barHeight;
  double minValueF;
  double maxValueF;
  double valueF;
  ValPos valuePosition;
  QString valueFormat;
  QString valueText;
  QColor colorText;
  bool bold;
  QImage *Image;
  QImage *ImageShadow;
  QImage *ImageText;
  QImage *ImageTick;

 private:
  // Written by name only.
  void setMinValueF(double value);
  void setMaxValueF(double value);
  void setTickSize(int value);
  void setTickInterval(double value);
  void setBold(bool value);
  QFont textFont() const;
  void dropAllLayers();
};

#endif  // VELWIDGETS_AEROLINEBAR_H
