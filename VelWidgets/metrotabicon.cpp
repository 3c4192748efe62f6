#include "metrotabicon.h"

#include "errorline.h"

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
  MetroStyle::repaintSchedule(&Image);
  MetroStyle::repaintSchedule(&ImagePressed);
}

void MetroTabicon::repaintSchedule(QImage **layer) {
  MetroStyle::repaintSchedule(layer);
  update();
}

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
  if (Image && ImagePressed) return;
  MetroStyle::repaintSchedule(&Image);
  MetroStyle::repaintSchedule(&ImagePressed);
  Image = new QImage(size(), QImage::Format_ARGB32_Premultiplied);
  ImagePressed = new QImage(size(), QImage::Format_ARGB32_Premultiplied);
  paintImages();
}

void MetroTabicon::paintImages() {
  const QString mark = statusPicture();
  if (!Image || Image->isNull()) {
    VEL_ERROR_LINE("Nel controllo %s Image e' NULL\n", objectName().toLatin1().constData());
    return;
  }
  paintLayer(Image, QIcon::Off, mark);
  if (!ImagePressed || ImagePressed->isNull()) {
    VEL_ERROR_LINE("Nel controllo %s ImagePressed e' NULL\n", objectName().toLatin1().constData());
    return;
  }
  paintLayer(ImagePressed, QIcon::On, mark);
}

void MetroTabicon::paintLayer(QImage *layer, QIcon::State state, const QString &mark) {
  QPainter painter(layer);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(layer->rect(), Qt::transparent);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (!icon().isNull()) {
    const QSize size = iconSize();
    const QPixmap pixmap = icon().pixmap(size, isEnabled() ? QIcon::Normal : QIcon::Disabled, state);
    painter.drawPixmap((width() - size.width()) / 2, (height() - size.height()) / 2, pixmap);
  }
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
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QImage *look = isChecked() ? ImagePressed : Image;
  if (look) painter.drawImage(QRect(0, 0, width(), height()), *look);
}

bool MetroTabicon::event(QEvent *e) {
  switch (e->type()) {
    case QEvent::Paint:
    case QEvent::Resize: {
      // Keep room for the icon plus two pixels, one direction per event. Only
      // a resize asks for another paint; this paint rebuilds the layers.
      const bool painting = e->type() == QEvent::Paint;
      const int needW = iconSize().width() + 2;
      const int needH = iconSize().height() + 2;
      bool grown = false;
      if (needW > width()) {
        setMinimumWidth(qMax(needW, minimumWidth()));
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
  return QAbstractButton::event(e);
}
