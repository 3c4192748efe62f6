#ifndef VELWIDGETS_TRANSPBUTTON_H
#define VELWIDGETS_TRANSPBUTTON_H

#include "velwidgets_global.h"

#include <QAbstractButton>
#include <QPoint>

// Icon button without background, frame or focus mark: the icon centred, the
// text (if any) centred over it and moved by posLabel. It keeps itself at
// least two pixels larger than its icon, shows the icon's Active mode while
// the pointer is over it and reports the pointer entering and leaving.
class VELWIDGETS_EXPORT TranspButton : public QAbstractButton {
  Q_OBJECT
  Q_PROPERTY(QPoint posLabel READ getPosLabel WRITE setPosLabel DESIGNABLE true SCRIPTABLE true STORED true)

 public:
  explicit TranspButton(QWidget *parent = nullptr);
  ~TranspButton() override;

  // Takes effect at the next repaint.
  void setPosLabel(const QPoint &value) { posLabel = value; }
  QPoint getPosLabel() const { return posLabel; }
  bool isHover() const { return hover; }

 signals:
  void mouseEnter();
  void mouseLeave();

 protected:
  bool event(QEvent *e) override;
  void paintEvent(QPaintEvent *e) override;

 private:
  QPoint posLabel;
  bool hover;
};

#endif  // VELWIDGETS_TRANSPBUTTON_H
