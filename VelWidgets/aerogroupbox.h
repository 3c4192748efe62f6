#ifndef VELWIDGETS_AEROGROUPBOX_H
#define VELWIDGETS_AEROGROUPBOX_H

#include "aeroStyle.h"
#include "velwidgets_global.h"

#include <QGroupBox>
#include <QPixmap>
#include <QSize>

class QImage;
class QPainter;

// Group box that paints its own background, the Aero body or a picture
// stretched over the box, and its title as a separate layer over a gap in the
// top edge. A left press toggles the checked state and emits clicked at once.
class VELWIDGETS_EXPORT AeroGroupbox : public QGroupBox, public AeroStyle {
  Q_OBJECT
  Q_PROPERTY(typeBG backgroudType READ getBackgroudType WRITE setBackgroudType SCRIPTABLE true STORED true)
  Q_PROPERTY(QPixmap backgroundGroup READ getBackgroundGroup WRITE setBackgroundGroup
                 DESIGNABLE isImageBackground SCRIPTABLE true STORED true)
  Q_PROPERTY(QColor color READ getColor WRITE setColor DESIGNABLE isAeroBackground SCRIPTABLE true STORED true)
  Q_PROPERTY(QColor shadow READ getShadow WRITE setShadow DESIGNABLE isAeroBackground SCRIPTABLE true STORED true)
  Q_PROPERTY(QColor colorPen READ getColorPen WRITE setColorPen SCRIPTABLE true STORED true)
  Q_PROPERTY(int widthPen READ getWidthPen WRITE setWidthPen SCRIPTABLE true STORED true)
  Q_PROPERTY(double opacity READ getOpacity WRITE setOpacity SCRIPTABLE true STORED true)
  Q_PROPERTY(int roundness READ getRoundness WRITE setRoundness SCRIPTABLE true STORED true)
  Q_PROPERTY(QColor colorTitle READ getColorTitle WRITE setColorTitle SCRIPTABLE true STORED true)
  Q_PROPERTY(bool bold READ getBold WRITE setBold SCRIPTABLE true STORED true)

 public:
  enum typeBG { ImageBG = 0, AeroStyleBG = 1 };
  Q_ENUM(typeBG)

  explicit AeroGroupbox(QWidget *parent = nullptr);
  ~AeroGroupbox() override;

  // Hides QGroupBox::setTitle: the same title does nothing; a new one
  // recomputes the title size and rebuilds both layers.
  void setTitle(const QString &title);

  // Stores the picture (also an equal one) and rebuilds the background.
  void setBackgroundGroup(const QPixmap &picture) {
    backgroundGroup = picture;
    repaintSchedule(&Image);
  }
  void setColorTitle(const QColor &value) {
    if (value == colorTitle) return;
    colorTitle = value;
    repaintSchedule(&Image);
    repaintSchedule(&ImageTitle);
  }

  typeBG getBackgroudType() const { return backgroudType; }
  QPixmap getBackgroundGroup() const { return backgroundGroup; }
  QColor getColorTitle() const { return colorTitle; }
  bool getBold() const { return bold; }
  QSize getTitleSize() const { return titleSize; }

  // Drops one layer and schedules a repaint.
  void repaintSchedule(QImage **layer);
  void createImages();
  void paintImage();
  void paintImageTitle();
  void paintTitle(QPainter *painter);

  // Members in declaration order; the background picture and the two layers
  // are public because the programs replace the picture directly and then drop
  // the background layer with AeroStyle::repaintSchedule(&Image).
 private:
  typeBG backgroudType;

 public:
  QPixmap backgroundGroup;

 private:
  QColor colorTitle;
  bool bold;

 public:
  QImage *Image;
  QImage *ImageTitle;

 private:
  QSize titleSize;

 protected:
  bool event(QEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void paintEvent(QPaintEvent *e) override;

 private:
  // Written by name only (the forms set "backgroudType" and "bold" through
  // the property system).
  void setBackgroudType(typeBG value);
  void setBold(bool value);
  bool isImageBackground() const { return backgroudType == ImageBG; }
  bool isAeroBackground() const { return backgroudType == AeroStyleBG; }
  QFont titleFont() const;
  QSize measureTitle() const;
};

#endif  // VELWIDGETS_AEROGROUPBOX_H
