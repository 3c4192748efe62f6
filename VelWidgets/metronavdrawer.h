#ifndef VELWIDGETS_METRONAVDRAWER_H
#define VELWIDGETS_METRONAVDRAWER_H

#include "metroStyle.h"
#include "velwidgets_global.h"

#include <QColor>
#include <QGroupBox>
#include <QPixmap>

class QImage;

// Navigation drawer at the right edge of a page: closed, only a tab with a
// menu symbol; open, a panel with rounded left corners grows to the left and
// holds the children side by side. Opening and closing keep the right edge
// and change the geometry at once. One cached layer.
//
// The state names hide QWidget::close inside the class: call it through a
// QWidget pointer or as QWidget::close().
class VELWIDGETS_EXPORT MetroNavdrawer : public QGroupBox, public MetroStyle {
  Q_OBJECT
  Q_PROPERTY(state_E state READ drawerState WRITE setState DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(QPixmap ImageTab READ getImageTab WRITE setImageTab DESIGNABLE true SCRIPTABLE true STORED true)
  Q_PROPERTY(QColor background READ getBackground WRITE setBackground DESIGNABLE true SCRIPTABLE true STORED true)

 public:
  enum state_E { close = 0, open = 1 };
  Q_ENUM(state_E)

  explicit MetroNavdrawer(QWidget *parent = nullptr);
  ~MetroNavdrawer() override;

  // Open: the visible children get square minimum sizes and the drawer spans
  // the tab plus the children, its right edge kept. Close: only the tab, its
  // right edge kept. Any value but close opens. Before the first paint only
  // the state is stored.
  void setState(state_E s);
  state_E drawerState() const { return state; }

  void setImageTab(const QPixmap &picture) {
    ImageTab = picture;
    repaintSchedule(&Image);
  }
  void setBackground(const QColor &value) {
    background = value;
    repaintSchedule(&Image);
  }
  QPixmap getImageTab() const { return ImageTab; }
  QColor getBackground() const { return background; }

  // Place the drawer as QWidget's operations do.
  void move(const QPoint &p);
  void setGeometry(const QRect &r);

  void repaintSchedule(QImage **layer);
  void createImages();
  void paintImage();

 protected:
  bool event(QEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void paintEvent(QPaintEvent *e) override;

  state_E state;
  QColor background;
  QImage *Image;
  QPixmap ImageTab;
};

#endif  // VELWIDGETS_METRONAVDRAWER_H
