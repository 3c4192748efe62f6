#ifndef VELWIDGETS_METROSTATUSBAR_H
#define VELWIDGETS_METROSTATUSBAR_H

#include "metroStyle.h"
#include "velwidgets_global.h"

#include <QFrame>
#include <QPixmap>

class QImage;

// Decorative band across the top of a Metro page: one picture at its natural
// size; the frame always takes the size of that picture at its next resize.
class VELWIDGETS_EXPORT MetroStatusbar : public QFrame, public MetroStyle {
  Q_OBJECT
  Q_PROPERTY(QPixmap background READ getBackground WRITE setBackground DESIGNABLE true SCRIPTABLE true STORED true)

 public:
  explicit MetroStatusbar(QWidget *parent = nullptr);
  ~MetroStatusbar() override;

  // Stores the picture (also an equal one) and drops the layer; the widget
  // takes the picture's size at its next resize event.
  void setBackground(const QPixmap &picture) {
    background = picture;
    repaintSchedule(&Image);
  }
  QPixmap getBackground() const { return background; }

  void repaintSchedule(QImage **layer);
  void createImages();
  void paintImage();

 private:
  QPixmap background;

 public:
  QImage *Image;

 protected:
  bool event(QEvent *e) override;
  void paintEvent(QPaintEvent *e) override;
};

#endif  // VELWIDGETS_METROSTATUSBAR_H
