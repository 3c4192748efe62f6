#ifndef VELWIDGETS_METROBATTTEMPLATE_H
#define VELWIDGETS_METROBATTTEMPLATE_H

#include "metroStyle.h"
#include "velwidgets_global.h"

#include <QSize>

class QPainter;
class QPixmap;
class QWidget;

// A MetroStyle that draws the battery picture of its state. The seven
// pictures (one per colour index of getColorIdx) are shared by every instance
// and loaded by the first one constructed in the process; they stay until
// the process ends.
class VELWIDGETS_EXPORT MetroBattTemplate : public MetroStyle {
 public:
  explicit MetroBattTemplate(QWidget *owner);
  ~MetroBattTemplate() override;

  // The picture of the held state at its own size at (0, 0); an entry that was
  // never loaded gives an error line and draws nothing.
  void paintBase(QPainter *painter);

  // The size of the pictures once loaded (that of index 0), 22 x 22 before.
  static QSize getBackGroundSize();

  // By colour index: 0 none, 1 ok, 2 warning (on battery), 3 on bypass,
  // 4 communication lost, 5 warning (a second copy), 6 fault.
  static QPixmap *background[7];
  static bool initialized;
};

#endif  // VELWIDGETS_METROBATTTEMPLATE_H
