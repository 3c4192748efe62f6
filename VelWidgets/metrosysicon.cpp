#include "metrosysicon.h"

#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

MetroSysIcon::MetroSysIcon(QWidget *parent)
    : QAbstractButton(parent), MetroStyle(this), Image(nullptr), hover(false), border(10), roundness(50) {
  resize(ownSize());
  repaintSchedule(&Image);
}

MetroSysIcon::~MetroSysIcon() { MetroStyle::repaintSchedule(&Image); }

QSize MetroSysIcon::ownSize() const {
  const QSize icon = iconSize();
  return QSize(icon.width() + 2 * border, icon.height() + 2 * border);
}

void MetroSysIcon::postUpdateRequest() { QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest)); }

void MetroSysIcon::setIcon(const QIcon &icon) {
  postUpdateRequest();
  QAbstractButton::setIcon(icon);
}

void MetroSysIcon::setBorder(int value) {
  if (value == border) return;
  border = value;
  postUpdateRequest();
}

void MetroSysIcon::setRoundness(int value) {
  if (value == roundness) return;
  roundness = value;
  postUpdateRequest();
}

void MetroSysIcon::repaintSchedule(QImage **layer) {
  MetroStyle::repaintSchedule(layer);
  update();
}

void MetroSysIcon::createImages() {
  if (Image) return;
  Image = new QImage(size(), QImage::Format_ARGB32_Premultiplied);
  paintImage();
}

// No null check: a painter on a null image draws nothing.
void MetroSysIcon::paintImage() {
  if (!Image) return;
  QPainter painter(Image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(Image->rect(), Qt::transparent);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  paintBase(&painter);
  if (!isEnabled()) {
    painter.setCompositionMode(QPainter::CompositionMode_HardLight);
    painter.fillRect(QRect(QPoint(1, 1), QPoint(width() - 2, height() - 2)), QColor(Qt::lightGray));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  paintIcon(&painter);
  painter.end();
}

void MetroSysIcon::paintBase(QPainter *painter) {
  if (!painter || !painter->isActive()) return;
  const QColor c = COLORTAB[getColorIdx()];
  painter->setBrush(QBrush(c, Qt::SolidPattern));
  painter->setPen(QPen(c, border, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  const int w = border + iconSize().width();
  const int h = border + iconSize().height();
  const int radius = ((qMin(w, h) / 2) * roundness) / 100;
  QPainterPath path;
  path.addRoundedRect(QRectF(border / 2, border / 2, w, h), radius, radius, Qt::AbsoluteSize);
  painter->drawPath(path);
}

void MetroSysIcon::paintIcon(QPainter *painter) {
  if (!painter || !painter->isActive() || icon().isNull()) return;
  const QSize size = iconSize();
  const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled : (hover ? QIcon::Active : QIcon::Normal);
  const QIcon::State state = isChecked() ? QIcon::On : QIcon::Off;
  const QPixmap pixmap = icon().pixmap(size, mode, state);
  painter->setOpacity(1.0);
  painter->drawPixmap((width() - size.width()) / 2, (height() - size.height()) / 2, pixmap);
}

void MetroSysIcon::paintEvent(QPaintEvent *) {
  if (needRepaint) {
    createImages();
    needRepaint = false;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (Image) painter.drawImage(QRect(0, 0, width(), height()), *Image);
}

bool MetroSysIcon::event(QEvent *e) {
  switch (e->type()) {
    case QEvent::Resize:
    case QEvent::EnabledChange:
    case QEvent::ChildRemoved:
    case QEvent::PolishRequest:
    case QEvent::UpdateRequest:
      resize(ownSize());
      repaintSchedule(&Image);
      break;
    case QEvent::Paint: {
      // A newly set icon brings its own size; adopt it once (the sizes then
      // agree and later paints change nothing).
      const QIcon ic = icon();
      if (!ic.isNull()) {
        const QList<QSize> sizes = ic.availableSizes(QIcon::Normal, QIcon::Off);
        if (!sizes.isEmpty() && sizes.first() != iconSize()) {
          setIconSize(sizes.first());
          resize(ownSize());
          // This paint rebuilds the layer; asking for another would only
          // repeat it.
          MetroStyle::repaintSchedule(&Image);
        }
      }
      break;
    }
    case QEvent::Enter:
      hover = true;
      repaintSchedule(&Image);
      emit mouseEnter();
      break;
    case QEvent::Leave:
      hover = false;
      repaintSchedule(&Image);
      emit mouseLeave();
      break;
    default:
      break;
  }
  return QAbstractButton::event(e);
}
