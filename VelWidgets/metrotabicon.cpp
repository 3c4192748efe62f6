/*
 * Draws a tab button from two cached pictures, one for each check state. Events that outdate the
 * look drop both layers, and a later paint rebuilds them at the current size before one is shown.
 * A change of check state therefore only picks the other layer, while a change of what is drawn
 * into them (icon, mark, size) needs both dropped first.
 */
#include "metrotabicon.h"

#include "layerpaint.h"

#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPainter>

MetroTabicon::MetroTabicon(QWidget *parent)
    : QAbstractButton(parent), MetroStyle(this), Image(nullptr), ImagePressed(nullptr) {
  setCheckable(true);
  setAutoExclusive(true);
  repaintSchedule(&Image);
  repaintSchedule(&ImagePressed);
}

MetroTabicon::~MetroTabicon() {
  // The base version is named because the class's own one would also ask a dying widget for a
  // paint.
  MetroStyle::repaintSchedule(&Image);
  MetroStyle::repaintSchedule(&ImagePressed);
}

void MetroTabicon::repaintSchedule(QImage **layer) {
  MetroStyle::repaintSchedule(layer);
  update();
}

// An empty string tells paintLayer to draw no mark, whereas an alarm class without a case of its
// own still gets a picture.
QString MetroTabicon::statusPicture() const {
  switch (st.alarmSt) {
    case commLostAlarm:
      return ":/Images/stato-LED-COMMLOST.png";
    case noneAlarm:
      return QString();
    case warAlarm:
    case anomAlarm:
      return ":/Images/stato-LED-WARNING-ON.png";
    case faultAlarm:
      return ":/Images/stato-LED-FAULT-ON.png";
    case lockAlarm:
      return ":/Images/stato-LED-LOCK.png";
    default:
      return ":/Images/stato-LED-none.png";
  }
}

void MetroTabicon::createImages() {
  // One missing layer is enough to redo both, so the pair matches in size and mark. A survivor is
  // dropped before its pointer is overwritten.
  if (Image && ImagePressed) return;
  MetroStyle::repaintSchedule(&Image);
  MetroStyle::repaintSchedule(&ImagePressed);
  Image = new QImage(size(), QImage::Format_ARGB32_Premultiplied);
  ImagePressed = new QImage(size(), QImage::Format_ARGB32_Premultiplied);
  paintImages();
}

void MetroTabicon::paintImages() {
  const QString mark = statusPicture();
  if (VEL_LAYER_MISSING(Image)) return;
  paintLayer(Image, QIcon::Off, mark);
  if (VEL_LAYER_MISSING(ImagePressed)) return;
  paintLayer(ImagePressed, QIcon::On, mark);
}

void MetroTabicon::paintLayer(QImage *layer, QIcon::State state, const QString &mark) {
  QPainter painter(layer);
  painter.setRenderHint(QPainter::Antialiasing);
  // A new QImage holds undefined pixels, so it is cleared before anything is blended into it.
  velwidgets::ClearLayer(painter, layer->rect());
  if (!icon().isNull())
    velwidgets::DrawCentredIcon(&painter, *this, isEnabled() ? QIcon::Normal : QIcon::Disabled, state);
  // The mark sits at a fixed place near the lower left corner of a tab at
  // least 60 pixels high; a lower tab shows it clipped.
  if (!mark.isEmpty()) painter.drawPixmap(QRect(4, 39, 21, 21), QPixmap(mark));
  painter.end();
}

void MetroTabicon::paintEvent(QPaintEvent *) {
  if (needRepaint) {
    createImages();
    needRepaint = false;
  }
  velwidgets::PaintLayer(this, isChecked() ? ImagePressed : Image);
}

bool MetroTabicon::event(QEvent *e) {
  switch (e->type()) {
    case QEvent::Paint:
    case QEvent::Resize: {
      // Keep room for the icon plus two pixels, one direction per event. Only
      // a resize asks for another paint; this paint rebuilds the layers.
      const bool painting = e->type() == QEvent::Paint;
      // With a 48 by 48 icon in a 40 by 40 tab both needs are 50: this event widens the tab to 50
      // by 40, and the Resize that causes takes the height branch to reach 50 by 50.
      const int needW = iconSize().width() + 2;
      const int needH = iconSize().height() + 2;
      bool grown = false;
      if (needW > width()) {
        setMinimumWidth(qMax(needW, minimumWidth()));
        // A maximum below the needed width would hold the tab back, so it is raised too.
        setMaximumWidth(qMax(needW, maximumWidth()));
        resize(needW, height());
        grown = true;
      } else if (needH > height()) {
        setMinimumHeight(qMax(needH, minimumHeight()));
        setMaximumHeight(qMax(needH, maximumHeight()));
        resize(width(), needH);
        grown = true;
      }
      if (grown) {
        if (painting) {
          MetroStyle::repaintSchedule(&Image);
          MetroStyle::repaintSchedule(&ImagePressed);
        } else {
          repaintSchedule(&Image);
          repaintSchedule(&ImagePressed);
        }
      }
      break;
    }
    case QEvent::ChildRemoved:
    case QEvent::PolishRequest:
    case QEvent::UpdateRequest:
    case QEvent::EnabledChange:
      repaintSchedule(&Image);
      repaintSchedule(&ImagePressed);
      break;
    default:
      break;
  }
  // The base comes last, so paintEvent runs after the size check above.
  return QAbstractButton::event(e);
}
