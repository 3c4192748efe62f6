#ifndef VELWIDGETS_METROTABICON_H
#define VELWIDGETS_METROTABICON_H

#include "metroStyle.h"
#include "velwidgets_global.h"

#include <QAbstractButton>

class QImage;

// Tab button of the Metro pages: checkable and auto-exclusive (the tabs of
// one parent behave like radio buttons), its icon centred (Off pixmap while
// unchecked, On while checked) and a status mark for the alarm class of its
// element near the lower left corner. It keeps at least two pixels more than
// its icon in each direction.
class VELWIDGETS_EXPORT MetroTabicon : public QAbstractButton, public MetroStyle {
  Q_OBJECT

 public:
  explicit MetroTabicon(QWidget *parent = nullptr);
  ~MetroTabicon() override;

  // The status mark of the held alarm class; empty for noneAlarm (no mark).
  QString statusPicture() const;

  void repaintSchedule(QImage **layer);
  void createImages();
  void paintImages();

  QImage *Image;         // look while unchecked
  QImage *ImagePressed;  // look while checked

 protected:
  bool event(QEvent *e) override;
  void paintEvent(QPaintEvent *e) override;

 private:
  void paintLayer(QImage *layer, QIcon::State state, const QString &mark);
};

#endif  // VELWIDGETS_METROTABICON_H
