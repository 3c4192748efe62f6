/*
 * Paints a push button from one cached image, so an ordinary repaint only draws that image again.
 * A change of look deletes Image and raises needRepaint; the next paintEvent then goes through
 * createImages and paintImage to drawButtonLayer, which puts text and icon over the body. Rotation
 * is applied afterwards in showLayer, so a new angle leaves the cache valid.
 */
#include "aerobutton.h"

#include "layerpaint.h"

#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QTransform>

AeroButton::AeroButton(QWidget *parent)
    : QAbstractButton(parent), AeroStyle(this), colorText(Qt::white), bold(true), rotate(0.0), Image(nullptr) {
  repaintSchedule(&Image);
}

// The base version frees the layer without calling update() on a widget that is being destroyed.
AeroButton::~AeroButton() { AeroStyle::repaintSchedule(&Image); }

void AeroButton::repaintSchedule(QImage **layer) {
  AeroStyle::repaintSchedule(layer);
  update();
}

// The event is only queued here, so the new icon is in place before the request is handled and the
// layer redrawn.
void AeroButton::setIcon(const QIcon &icon) {
  postUpdateRequest();
  QAbstractButton::setIcon(icon);
}

void AeroButton::setText(const QString &text) {
  postUpdateRequest();
  QAbstractButton::setText(text);
}

void AeroButton::setBold(bool value) {
  if (value == bold) return;
  bold = value;
  repaintSchedule(&Image);
}

bool AeroButton::event(QEvent *e) {
  if (velwidgets::OutdatesLayers(e->type())) repaintSchedule(&Image);
  return QAbstractButton::event(e);
}

void AeroButton::createImages() {
  if (velwidgets::NewLayer(&Image, size())) paintImage();
}

void AeroButton::paintImage() {
  if (VEL_LAYER_MISSING(Image)) return;
  drawButtonLayer(Image, color);
}

void AeroButton::drawButtonLayer(QImage *layer, const QColor &body) {
  QPainter painter(layer);
  painter.setRenderHint(QPainter::Antialiasing);
  velwidgets::ClearLayer(painter, layer->rect());
  paintBody(&painter, body, QRect(0, 0, width(), height()), isEnabled());
  // paintBody leaves a white pen and the gloss opacity on the painter, so paintText sets its own;
  // an override must do so too.
  paintText(&painter);
  painter.end();
}

void AeroButton::paintText(QPainter *painter) {
  if (!painter) return;
  const int w = width();
  const int h = height();
  const QSize iconSz = iconSize();
  const bool hasIcon = !icon().isNull();
  const bool hasText = !text().isNull();

  QPixmap pixmap;
  if (hasIcon)
    pixmap = icon().pixmap(iconSz, isEnabled() ? QIcon::Normal : QIcon::Disabled, isChecked() ? QIcon::On : QIcon::Off);

  QFont f = font();
  f.setWeight(bold ? QFont::Bold : QFont::Normal);
  painter->setFont(f);
  painter->setPen(colorText);
  painter->setOpacity(1.0);
  // Measured on the layer itself: an image may not have the screen's
  // resolution, and the text must be centred as it is drawn.
  const QFontMetrics metrics = painter->fontMetrics();
  const int tw = metrics.horizontalAdvance(text());
  // drawText expects a baseline, not a top edge: height 40 with metrics 16 high and ascent 12
  // gives 12 + 12 = 24.
  const int baseline = (h - metrics.height()) / 2 + metrics.ascent();

  if (hasText && !hasIcon) {
    painter->drawText((w - tw) / 2 - 1, baseline, text());
  } else if (hasIcon && !hasText) {
    painter->drawPixmap((w - iconSz.width()) / 2, (h - iconSz.height()) / 2, pixmap);
  } else if (hasIcon && hasText) {
    const int x = (w - (tw + iconSz.width())) / 2;
    painter->drawPixmap(x, (h - iconSz.height()) / 2, pixmap);
    painter->drawText(x + iconSz.width(), baseline, text());
  }
}

void AeroButton::applyRotation(QPainter *painter) const {
  if (rotate == 0.0) return;
  const int cx = width() / 2;
  const int cy = height() / 2;
  QTransform turn;
  // Points pass through these steps in reverse order: the centre moves to the origin, the turn
  // happens there, and the first translate moves it back.
  turn.translate(cx, cy);
  turn.rotate(rotate, Qt::YAxis);
  turn.translate(-cx, -cy);
  painter->setTransform(turn);
}

void AeroButton::paintEvent(QPaintEvent *) {
  if (needRepaint) {
    createImages();
    needRepaint = false;
  }
  showLayer(Image);
}

void AeroButton::showLayer(const QImage *layer) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(opacity);
  applyRotation(&painter);
  if (layer) painter.drawImage(QRect(0, 0, width(), height()), *layer);
}
