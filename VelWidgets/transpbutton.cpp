/*
 * Fits a button to its icon and paints icon and text by hand. event() sees paint and resize events
 * first and passes them on, a paint then reaching paintEvent(), only once both dimensions are
 * large enough. It also keeps the hover flag that paintEvent() reads to choose the icon mode.
 */
#include "transpbutton.h"

#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QPainter>

TranspButton::TranspButton(QWidget *parent) : QAbstractButton(parent), posLabel(0, y()), hover(false) {}

TranspButton::~TranspButton() = default;

bool TranspButton::event(QEvent *e) {
  switch (e->type()) {
    case QEvent::Paint:
    case QEvent::Resize: {
      // Grow to the icon before drawing; the event that the resize causes
      // draws the widget at its new size.
      const QSize icon = iconSize();
      const int needW = icon.width() + 2;
      const int needH = icon.height() + 2;
      if (needW > width()) {
        // resize() is bounded by these limits, so they are widened first: a 32 pixel icon in a 30
        // pixel wide button needs 34.
        if (maximumWidth() < needW) setMaximumWidth(needW);
        if (minimumWidth() < needW) setMinimumWidth(needW);
        resize(needW, height());
        return false;
      }
      if (needH > height()) {
        if (maximumHeight() < needH) setMaximumHeight(needH);
        if (minimumHeight() < needH) setMinimumHeight(needH);
        resize(width(), needH);
        return false;
      }
      return QAbstractButton::event(e);
    }
    case QEvent::Enter:
      // Set before the signal, so that a directly connected slot calling isHover() sees the new
      // state.
      hover = true;
      emit mouseEnter();
      return QAbstractButton::event(e);
    case QEvent::Leave:
      hover = false;
      emit mouseLeave();
      return QAbstractButton::event(e);
    default:
      return QAbstractButton::event(e);
  }
}

void TranspButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const int w = width();
  const int h = height();

  if (!icon().isNull()) {
    const QSize size = iconSize();
    const int x = (w - size.width()) / 2;
    const int y = (h - size.height()) / 2;
    // Disabled takes precedence over hover.
    const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled : (hover ? QIcon::Active : QIcon::Normal);
    const QIcon::State state = isChecked() ? QIcon::On : QIcon::Off;
    const QPixmap pixmap = icon().pixmap(size, mode, state);
    painter.drawPixmap(QRect(x, y, size.width(), size.height()), pixmap);
  }

  if (!text().isEmpty()) {
    painter.setOpacity(1.0);
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text());
    const int x = (w - textWidth) / 2 + posLabel.x() - 1;
    // drawText() takes the baseline, hence the ascent: height 40, font height 16 and ascent 13
    // give 12 + 13 = 25, plus the offset.
    const int y = (h - metrics.height()) / 2 + metrics.ascent() + posLabel.y();
    painter.drawText(x, y, text());
  }
}
