#ifndef VELWIDGETS_METROSYSICON_H
#define VELWIDGETS_METROSYSICON_H

#include "metroStyle.h"
#include "velwidgets_global.h"

#include <QAbstractButton>

class QImage;
class QPainter;

// State tile: a rounded square in the colour of its element's state with the
// button's icon centred on it. It always keeps the size of its icon plus the
// border on every side (a layout that stretches it sees it snap back), adopts
// the natural size of a newly set icon at its next paint, shows the icon's
// Active pixmap while the pointer is over it and reports the pointer entering
// and leaving.
class VELWIDGETS_EXPORT MetroSysIcon : public QAbstractButton, public MetroStyle {
  Q_OBJECT
  Q_PROPERTY(int border READ getBorder WRITE setBorder DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(int roundness READ getRoundness WRITE setRoundness DESIGNABLE true SCRIPTABLE true STORED true)

 public:
  explicit MetroSysIcon(QWidget *parent = nullptr);
  ~MetroSysIcon() override;

  // Hides QAbstractButton::setIcon: posts an update request, then sets it.
  void setIcon(const QIcon &icon);

  // A changed value is stored and one update request is posted to the widget,
  // whose handling resizes it and rebuilds the layer.
  void setBorder(int value);
  void setRoundness(int value);
  int getBorder() const { return border; }
  int getRoundness() const { return roundness; }
  bool isHover() const { return hover; }

  void repaintSchedule(QImage **layer);
  void createImages();
  void paintImage();
  void paintBase(QPainter *painter);

  QImage *Image;

 signals:
  void mouseEnter();
  void mouseLeave();

 protected:
  bool event(QEvent *e) override;
  void paintEvent(QPaintEvent *e) override;
  virtual void paintIcon(QPainter *painter);

 private:
  QSize ownSize() const;

  bool hover;
  int border;
  int roundness;
};

#endif  // VELWIDGETS_METROSYSICON_H
