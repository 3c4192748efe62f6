#ifndef VELWIDGETS_METROBATTICON_H
#define VELWIDGETS_METROBATTICON_H

#include "metrobatttemplate.h"
#include "velwidgets_global.h"

#include <QAbstractButton>

class QImage;
class QPainter;

// Battery tile: the battery picture of its state with the button's icon
// centred on it. It keeps the size of the battery picture whatever resize is
// asked.
class VELWIDGETS_EXPORT MetroBattIcon : public QAbstractButton, public MetroBattTemplate {
  Q_OBJECT

 public:
  explicit MetroBattIcon(QWidget *parent = nullptr);
  ~MetroBattIcon() override;

  // Hides QAbstractButton::setIcon: posts an update request, then sets it.
  void setIcon(const QIcon &icon);

  void repaintSchedule(QImage **layer);
  void createImages();
  void paintImage();

  QImage *Image;

 protected:
  bool event(QEvent *e) override;
  void paintEvent(QPaintEvent *e) override;
  virtual void paintIcon(QPainter *painter);
};

#endif  // VELWIDGETS_METROBATTICON_H
