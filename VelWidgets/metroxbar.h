#ifndef VELWIDGETS_METROXBAR_H
#define VELWIDGETS_METROXBAR_H

#include "metroStyle.h"
#include "velwidgets_global.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QImage;

// Horizontal measurement bar: ten cells whose filled length follows an
// integer value between minValue and maxValue (a value above maxValue fills
// the bar, one at or below minValue leaves it empty, and an empty or reversed
// range, maxValue not above minValue, shows an empty bar whatever the value),
// followed by the value and its unit as text. The look is cached in three
// layers (background, bar, grid), rebuilt only after a change, and composed
// with the text at every paint.
class VELWIDGETS_EXPORT MetroXbar : public QWidget, public MetroStyle {
  Q_OBJECT
  Q_PROPERTY(QColor backgroundcolor READ getBackgroundcolor WRITE writeBackgroundcolor DESIGNABLE true
                 SCRIPTABLE true STORED true)
  Q_PROPERTY(QColor foregroundcolor READ getForegroundcolor WRITE writeForegroundcolor DESIGNABLE true
                 SCRIPTABLE true STORED true)
  Q_PROPERTY(int value READ getValue WRITE setValue DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(int maxValue READ getMaxValue WRITE setMaxValue DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(int minValue READ getMinValue WRITE setMinValue DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(QString measure READ getMeasure WRITE setMeasure DESIGNABLE true SCRIPTABLE true STORED true)

 public:
  explicit MetroXbar(QWidget *parent = nullptr);
  ~MetroXbar() override;

  void setValue(int v) {
    if (v == value) return;
    value = v;
    repaintSchedule(&Image);
  }
  void setMaxValue(int v) {
    if (v == maxValue) return;
    maxValue = v;
    repaintSchedule(&Image);
  }
  void setMinValue(int v) {
    if (v == minValue) return;
    minValue = v;
    repaintSchedule(&Image);
  }
  // The next paint measures the bar again for the new unit.
  void setMeasure(const QString &m) {
    if (m == measure) return;
    measure = m;
    update();
  }
  int getValue() const { return value; }
  int getMaxValue() const { return maxValue; }
  int getMinValue() const { return minValue; }
  QString getMeasure() const { return measure; }
  QColor getBackgroundcolor() const { return backgroundcolor; }
  QColor getForegroundcolor() const { return foregroundcolor; }
  int getBarWidth() const { return barWidth; }

  // Right end of the filled part (inclusive; the bar starts at x 1): below 1
  // nothing is filled (a value below the range gives a negative end).
  int barEnd() const;

  void repaintSchedule(QImage **layer);
  void createImages();
  void paintImageBG();
  void paintImage();
  void paintImageFG();
  void buildGraph(QImage &target);

 protected:
  bool event(QEvent *e) override;
  void paintEvent(QPaintEvent *e) override;

 private:
  // The colours are written by name through the property system.
  void writeBackgroundcolor(const QColor &c) {
    if (c == backgroundcolor) return;
    backgroundcolor = c;
    repaintSchedule(&ImageBG);
  }
  void writeForegroundcolor(const QColor &c) {
    if (c == foregroundcolor) return;
    foregroundcolor = c;
    repaintSchedule(&Image);
  }
  int sampleBarWidth() const;
  void dropLayers(bool askForPaint);

  QColor foregroundcolor;
  QColor backgroundcolor;
  QString measure;
  int value;
  int maxValue;
  int minValue;
  int barWidth;

 public:
  QImage *Image;    // bar
  QImage *ImageBG;  // empty bar
  QImage *ImageFG;  // grid, cut out of the other two
};

#endif  // VELWIDGETS_METROXBAR_H
