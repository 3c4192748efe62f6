#ifndef VELWIDGETS_METROLINERATE_H
#define VELWIDGETS_METROLINERATE_H

#include "metroStyle.h"
#include "velwidgets_global.h"

#include <QColor>
#include <QWidget>

class QImage;

// Percentage bar (a load or charge rate): ten cells that fill with the value
// from 0 to 100 %; above 100 % the bar turns orange (to 125 %) or red and a
// thin band above it shows the overload (full at 150 %). The percentage
// follows on the right as text. The look is cached in three layers
// (background, bar, grid) and composed with the text at every paint.
class VELWIDGETS_EXPORT MetroLinerate : public QWidget, public MetroStyle {
  Q_OBJECT
  Q_PROPERTY(QColor backgroundcolor READ getBackgroundcolor WRITE writeBackgroundcolor DESIGNABLE true
                 SCRIPTABLE true STORED true)
  Q_PROPERTY(QColor foregroundcolor READ getForegroundcolor WRITE writeForegroundcolor DESIGNABLE true
                 SCRIPTABLE true STORED true)
  Q_PROPERTY(int value READ getValue WRITE setValue DESIGNABLE true SCRIPTABLE true STORED true)

 public:
  explicit MetroLinerate(QWidget *parent = nullptr);
  ~MetroLinerate() override;

  // Stored in 8 bits (300 becomes 44), as the percentage always was.
  void setValue(int newValue) {
    const quint8 v = static_cast<quint8>(newValue);
    if (v == value) return;
    value = v;
    repaintSchedule(&Image);
  }
  int getValue() const { return value; }
  QColor getBackgroundcolor() const { return backgroundcolor; }
  QColor getForegroundcolor() const { return foregroundcolor; }
  int getBarWidth() const { return barWidth; }

  void repaintSchedule(QImage **layer);
  void createImages();
  void paintImageBG();
  void paintImage();
  void paintImageFG();
  void buildGraph(QImage &target);

  QImage *Image;    // bar
  QImage *ImageBG;  // empty bar
  QImage *ImageFG;  // grid, cut out of the other two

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

  QColor foregroundcolor;
  QColor backgroundcolor;
  quint8 value;
  int barWidth;
};

#endif  // VELWIDGETS_METROLINERATE_H
