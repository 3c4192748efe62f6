#ifndef VELWIDGETS_AEROSTATUSBAR_H
#define VELWIDGETS_AEROSTATUSBAR_H

#include "aeroStyle.h"
#include "velwidgets_global.h"

#include <QColor>
#include <QFrame>
#include <QString>

class QImage;

// Frame that shows only the Aero body over its whole area, as a backdrop for
// a status line; its children are laid out as in any frame. The text colour
// and bold flag are kept as properties but draw nothing.
class VELWIDGETS_EXPORT AeroStatusbar : public QFrame, public AeroStyle {
  Q_OBJECT
  Q_PROPERTY(QColor color READ getColor WRITE setColor DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(QColor shadow READ getShadow WRITE setShadow DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(QColor colorPen READ getColorPen WRITE setColorPen DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(int widthPen READ getWidthPen WRITE setWidthPen DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(double opacity READ getOpacity WRITE setOpacity DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(int roundness READ getRoundness WRITE setRoundness DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(QColor colorText READ getColorText WRITE setColorText DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(bool bold READ getBold WRITE setBold DESIGNABLE true SCRIPTABLE true STORED true)

 public:
  explicit AeroStatusbar(QWidget *parent = nullptr);
  ~AeroStatusbar() override;

  void setColorText(const QColor &value) {
    if (value == colorText) return;
    colorText = value;
    repaintSchedule(&Image);
  }
  QColor getColorText() const { return colorText; }
  bool getBold() const { return bold; }

  void repaintSchedule(QImage **layer);
  void createImages();
  void paintImage();

 protected:
  bool event(QEvent *e) override;
  void paintEvent(QPaintEvent *e) override;

  QString text;  // reserved: nothing sets or draws it
  QColor colorText;
  bool bold;
  QImage *Image;

 private:
  // Written by name only.
  void setBold(bool value);
};

#endif  // VELWIDGETS_AEROSTATUSBAR_H
