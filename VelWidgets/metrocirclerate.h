#ifndef VELWIDGETS_METROCIRCLERATE_H
#define VELWIDGETS_METROCIRCLERATE_H

#include "metroStyle.h"
#include "velwidgets_global.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

class QImage;

// Round gauge: an arc-shaped ring, cut into segments by thin gaps, whose
// coloured part grows clockwise with the value (orange above the maximum, red
// above 125 % of it), with a small label near the top and the value as text
// in the middle. The widget takes the size of its arc's bounding box, which
// follows radius, arc length and start angle; once it has that size it keeps
// a size given from outside. Three layers (background arc, value arc,
// cut-outs) are composed at every paint.
//
// The value text is printf-style: one conversion of d i u o x X (the value
// truncated towards zero) or f F e E g G (the value as a double), with
// flags, a width and a precision of up to two digits each; "%%" is a percent
// sign. Any other format shows the value in its plain form.
class VELWIDGETS_EXPORT MetroCirclerate : public QWidget, public MetroStyle {
  Q_OBJECT
  Q_PROPERTY(double value READ getValue WRITE setValue DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(bool paintFromZero READ getPaintFromZero WRITE setPaintFromZero DESIGNABLE true SCRIPTABLE true
                 STORED true)
  Q_PROPERTY(double minValue READ getMinValue WRITE setMinValue DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(double maxValue READ getMaxValue WRITE setMaxValue DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(int radius READ getRadius WRITE setRadius DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(int arcSize READ getArcSize WRITE setArcSize DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(int minAngle READ getMinAngle WRITE setMinAngle DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(int numTick READ getNumTick WRITE setNumTick DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(int tickness READ getTickness WRITE setTickness DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(QString formatStr READ getFormatStr WRITE writeFormatStr DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(QPoint posStr READ getPosStr WRITE setPosStr DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(QString label READ getLabel WRITE setLabel DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(QPoint posLabel READ getPosLabel WRITE setPosLabel DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(QColor background READ getBackground WRITE setBackground DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(QColor cursor READ getCursor WRITE setCursor DESIGNABLE true SCRIPTABLE true STORED true)

 public:
  explicit MetroCirclerate(QWidget *parent = nullptr);
  ~MetroCirclerate() override;

  void setValue(double v) {
    if (v == value) return;
    value = v;
    repaintSchedule(&Image);
  }
  void setPaintFromZero(bool v) {
    if (v == paintFromZero) return;
    paintFromZero = v;
    repaintSchedule(&Image);
  }
  // The range stays at least 1 wide and finite; other writes are ignored.
  void setMinValue(double v) {
    if (v == minValue || !qIsFinite(v) || !(v <= maxValue - 1.0)) return;
    minValue = v;
    repaintSchedule(&Image);
  }
  void setMaxValue(double v) {
    if (v == maxValue || !qIsFinite(v) || !(v >= minValue + 1.0) || !qIsFinite(v - minValue)) return;
    maxValue = v;
    repaintSchedule(&Image);
  }
  // The three geometry setters store the value cut to 16 bits and ask for a
  // resize to 0 x 0; the resize handling then gives the gauge its size.
  void setRadius(int v) {
    const quint16 r = static_cast<quint16>(v);
    if (r == radius || r < 2) return;
    radius = r;
    resize(0, 0);
  }
  void setArcSize(int v) {
    const quint16 a = static_cast<quint16>(v);
    if (a == arcSize || a > 359) return;
    arcSize = a;
    resize(0, 0);
  }
  void setMinAngle(int v) {
    const quint16 a = static_cast<quint16>(v);
    if (a == minAngle || a > 359) return;
    minAngle = a;
    resize(0, 0);
  }
  void setNumTick(int v) {
    const quint8 n = static_cast<quint8>(v);
    if (n == numTick || n == 0) return;
    numTick = n;
    repaintSchedule(&ImageFG);
  }
  void setTickness(int v) {
    const quint8 t = static_cast<quint8>(v);
    if (t == tickness || t < 2) return;
    tickness = t;
    repaintSchedule(&ImageFG);
  }
  void setPosStr(const QPoint &p) {
    if (p == posStr) return;
    posStr = p;
    repaintSchedule(&Image);
  }
  void setLabel(const QString &l) {
    if (l == label) return;
    label = l;
    repaintSchedule(&Image);
  }
  void setPosLabel(const QPoint &p) {
    if (p == posLabel) return;
    posLabel = p;
    repaintSchedule(&Image);
  }
  void setBackground(const QColor &c) {
    if (c == background) return;
    background = c;
    repaintSchedule(&ImageBG);
  }
  // The colour of the value arc ("cursor"); the pointer's shape is still set
  // through QWidget::setCursor with a QCursor.
  using QWidget::setCursor;
  void setCursor(const QColor &c) {
    if (c == cursor) return;
    cursor = c;
    repaintSchedule(&Image);
  }

  double getValue() const { return value; }
  bool getPaintFromZero() const { return paintFromZero; }
  double getMinValue() const { return minValue; }
  double getMaxValue() const { return maxValue; }
  int getRadius() const { return radius; }
  int getArcSize() const { return arcSize; }
  int getMinAngle() const { return minAngle; }
  int getNumTick() const { return numTick; }
  int getTickness() const { return tickness; }
  QString getFormatStr() const { return formatStr; }
  QPoint getPosStr() const { return posStr; }
  QString getLabel() const { return label; }
  QPoint getPosLabel() const { return posLabel; }
  QColor getBackground() const { return background; }
  QColor getCursor() const { return cursor; }
  QRect getArcRect() const { return arcRect; }

  // Painter angle (1/16 degree) of a value: increasing values run clockwise
  // from minAngle. An unusable range or value gives the start angle.
  int val2angle(double v) const;

  // The value text as the gauge shows it.
  QString valueText() const;
  // The colour of the value arc for the current value.
  QColor valueColor() const;

  void repaintSchedule(QImage **layer);
  void createImages();
  void paintImageBG();
  void paintImage();
  void paintImageFG();
  void buildGraph(QImage &target);

  QImage *Image;    // value arc
  QImage *ImageBG;  // whole arc
  QImage *ImageFG;  // ticks and inner disc, cut out of the other two

 protected:
  bool event(QEvent *e) override;
  void paintEvent(QPaintEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;

 private:
  void writeFormatStr(const QString &f) {
    if (f == formatStr) return;
    formatStr = f;
    repaintSchedule(&Image);
  }
  QSize computedSize(double *left, double *top) const;

  double value;
  bool paintFromZero;
  QString formatStr;
  QPoint posStr;
  quint8 numTick;
  quint8 tickness;
  quint16 radius;
  double minValue;
  double maxValue;
  quint16 arcSize;
  quint16 minAngle;
  QString label;
  QPoint posLabel;
  QColor cursor;
  QColor background;
  QRect arcRect;
};

#endif  // VELWIDGETS_METROCIRCLERATE_H
