#ifndef VELWIDGETS_AEROSWITCH_H
#define VELWIDGETS_AEROSWITCH_H

#include "aerobutton.h"
#include "velwidgets_global.h"

#include <QColor>

class QImage;

// Checkable AeroButton with a second cached layer for its checked look, whose
// body has the highlight colour in place of `color`. Clicks toggle it through
// the button's own checking; selectSwitch, unselectSwitch and clickedSwitch
// change it from code and repaint at once.
class VELWIDGETS_EXPORT AeroSwitch : public AeroButton {
  Q_OBJECT
  Q_PROPERTY(QColor highlight READ getHighlight WRITE setHighlight DESIGNABLE true SCRIPTABLE true STORED true)

 public:
  explicit AeroSwitch(QWidget *parent = nullptr);
  ~AeroSwitch() override;

  void setHighlight(const QColor &value) {
    if (value == highlight) return;
    highlight = value;
    repaintSchedule(&ImagePressed);
  }
  QColor getHighlight() const { return highlight; }

  // Check (select) or uncheck (unselect) when the state differs, toggle
  // (clicked) always; each change rebuilds both layers and repaints at once.
  // No signal beyond the base's toggled.
  void selectSwitch();
  void unselectSwitch();
  void clickedSwitch();

  void createImages();
  void paintImagePressed();

 protected:
  bool event(QEvent *e) override;
  void paintEvent(QPaintEvent *e) override;

  QColor highlight;
  QImage *ImagePressed;

 private:
  void changeTo(bool checked);
};

#endif  // VELWIDGETS_AEROSWITCH_H
