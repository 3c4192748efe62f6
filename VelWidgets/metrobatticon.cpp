#include "metrobatticon.h"

#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPainter>

MetroBattIcon::MetroBattIcon(QWidget *parent) : QAbstractButton(parent), MetroBattTemplate(this), Image(nullptr) {
  resize(getBackGroundSize());
  repaintSchedule(&Image);
}

MetroBattIcon::~MetroBattIcon() { MetroStyle::repaintSchedule(&Image); }

void MetroBattIcon::setIcon(const QIcon &icon) {
  QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest));
  QAbstractButton::setIcon(icon);
}

void MetroBattIcon::repaintSchedule(QImage **layer) {
  MetroStyle::repaintSchedule(layer);
  update();
}

void MetroBattIcon::createImages() {
  if (Image) return;
  Image = new QImage(size(), QImage::Format_ARGB32_Premultiplied);
  paintImage();
}

// No null check: a painter on a null image draws nothing.
void MetroBattIcon::paintImage() {
  if (!Image) return;
  QPainter painter(Image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(Image->rect(), Qt::transparent);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  MetroBattTemplate::paintBase(&painter);
  if (!isEnabled()) {
    painter.setCompositionMode(QPainter::CompositionMode_HardLight);
    painter.fillRect(QRect(QPoint(1, 1), QPoint(width() - 2, height() - 2)), QColor(Qt::lightGray));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  paintIcon(&painter);
  painter.end();
}

void MetroBattIcon::paintIcon(QPainter *painter) {
  if (!painter || !painter->isActive() || icon().isNull()) return;
  const QSize size = iconSize();
  const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
  const QIcon::State state = isChecked() ? QIcon::On : QIcon::Off;
  const QPixmap pixmap = icon().pixmap(size, mode, state);
  painter->setOpacity(1.0);
  painter->drawPixmap((width() - size.width()) / 2, (height() - size.height()) / 2, pixmap);
}

void MetroBattIcon::paintEvent(QPaintEvent *) {
  if (needRepaint) {
    createImages();
    needRepaint = false;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (Image) painter.drawImage(QRect(0, 0, width(), height()), *Image);
}

bool MetroBattIcon::event(QEvent *e) {
  switch (e->type()) {
    case QEvent::Resize:
      // The tile keeps the picture's size; the base never sees the resize.
      resize(getBackGroundSize());
      return true;
    case QEvent::ChildRemoved:
    case QEvent::EnabledChange:
    case QEvent::PolishRequest:
    case QEvent::UpdateRequest:
      repaintSchedule(&Image);
      break;
    case QEvent::Paint: {
      const QIcon ic = icon();
      if (!ic.isNull()) {
        const QList<QSize> sizes = ic.availableSizes(QIcon::Normal, QIcon::Off);
        if (!sizes.isEmpty() && sizes.first() != iconSize()) {
          setIconSize(sizes.first());
          // Dropped without asking for another paint: this one rebuilds it.
          MetroStyle::repaintSchedule(&Image);
        }
      }
      break;
    }
    default:
      break;
  }
  return QAbstractButton::event(e);
}
