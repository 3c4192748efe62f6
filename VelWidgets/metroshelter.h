#ifndef VELWIDGETS_METROSHELTER_H
#define VELWIDGETS_METROSHELTER_H

#include "metroStyle.h"
#include "velwidgets_global.h"

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

class QImage;
class QPainter;

// Cabinet tile: a background picture stretched over the widget, the state
// lamp of its element at the right edge (small when the tile is at most 25
// pixels high), the button's icon centred left of the lamp column and the
// text from xLabel.
class VELWIDGETS_EXPORT MetroShelter : public QAbstractButton, public MetroStyle {
  Q_OBJECT
  Q_PROPERTY(QPixmap ImageBackground READ getImageBackground WRITE setImageBackground DESIGNABLE true
                 SCRIPTABLE true STORED true)
  Q_PROPERTY(QColor colorText READ getColorText WRITE setColorText DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(int xLabel READ getxLabel WRITE setxLabel DESIGNABLE true SCRIPTABLE true STORED true)

 public:
  explicit MetroShelter(QWidget *parent = nullptr);
  ~MetroShelter() override;

  // Hide the QAbstractButton setters: drop the layer, then set.
  void setIcon(const QIcon &icon);
  void setText(const QString &text);

  void setColorText(const QColor &value) {
    if (value == colorText) return;
    colorText = value;
    repaintSchedule(&Image);
  }
  void setxLabel(int value) {
    if (value == xLabel) return;
    xLabel = value;
    repaintSchedule(&Image);
  }
  QColor getColorText() const { return colorText; }
  int getxLabel() const { return xLabel; }
  // A copy of the held picture; a null pixmap when none is held.
  QPixmap getImageBackground() const;

  // The lamp picture that the held state selects; an unforeseen state gives
  // its error line (reported from paintText, which draws the lamp).
  QString lampPicture() const;

  void repaintSchedule(QImage **layer);
  void createImages();
  void paintImage();

  QImage *Image;

 protected:
  bool event(QEvent *e) override;
  void paintEvent(QPaintEvent *e) override;
  virtual void paintText(QPainter *painter);

 private:
  // Written by name (or through the meta-object): holds a copy of the new
  // picture, none when it is null, and drops the layer.
  void setImageBackground(const QPixmap &picture);

  QPixmap *ImageBackground;
  QColor colorText;
  int xLabel;
};

#endif  // VELWIDGETS_METROSHELTER_H
