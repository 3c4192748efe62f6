/*
 * Paints a group box from two cached images, the background and the title. Events and setters drop
 * layers; the next paintEvent lets createImages measure the title and rebuild, then assembles the
 * background in three pieces that leave the top edge open under the title. The title's height also
 * fixes the height of the background layer, so a change of title or weight has to drop both.
 */
#include "aerogroupbox.h"

#include "layerpaint.h"

#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

AeroGroupbox::AeroGroupbox(QWidget *parent)
    : QGroupBox(parent),
      AeroStyle(this),
      backgroudType(AeroStyleBG),
      colorTitle(Qt::white),
      bold(true),
      Image(nullptr),
      ImageTitle(nullptr),
      titleSize() {
  repaintSchedule(&Image);
  repaintSchedule(&ImageTitle);
}

AeroGroupbox::~AeroGroupbox() {
  AeroStyle::repaintSchedule(&Image);
  AeroStyle::repaintSchedule(&ImageTitle);
}

void AeroGroupbox::repaintSchedule(QImage **layer) {
  AeroStyle::repaintSchedule(layer);
  update();
}

QFont AeroGroupbox::titleFont() const {
  QFont f = font();
  f.setWeight(bold ? QFont::Bold : QFont::Normal);
  return f;
}

// Single-line size of the title plus 8 pixels of width; 0 x 0 without a title.
QSize AeroGroupbox::measureTitle() const {
  if (title().isNull()) return QSize(0, 0);
  QSize size = QFontMetrics(titleFont()).size(Qt::TextSingleLine, title());
  // paintTitle starts the text at x 4, so the extra width leaves 4 pixels on each side.
  size.rwidth() += 8;
  return size;
}

void AeroGroupbox::setTitle(const QString &newTitle) {
  if (newTitle == title()) return;
  QGroupBox::setTitle(newTitle);
  // Measured after the base call, because measureTitle reads title().
  titleSize = measureTitle();
  repaintSchedule(&Image);
  repaintSchedule(&ImageTitle);
}

void AeroGroupbox::setBackgroudType(typeBG value) {
  if (value == backgroudType) return;
  backgroudType = value;
  repaintSchedule(&Image);
}

void AeroGroupbox::setBold(bool value) {
  if (value == bold) return;
  bold = value;
  repaintSchedule(&Image);
  repaintSchedule(&ImageTitle);
}

bool AeroGroupbox::event(QEvent *e) {
  switch (e->type()) {
    case QEvent::Resize:
    case QEvent::EnabledChange:
    case QEvent::ContentsRectChange:
    case QEvent::PolishRequest:
    case QEvent::UpdateRequest:
      repaintSchedule(&Image);
      // With a picture background the title layer is kept here; a new title, weight or title
      // colour drops it through the setters.
      if (backgroudType == AeroStyleBG) repaintSchedule(&ImageTitle);
      break;
    default:
      break;
  }
  return QGroupBox::event(e);
}

void AeroGroupbox::mousePressEvent(QMouseEvent *e) {
  if (e->button() != Qt::LeftButton) {
    e->ignore();
    return;
  }
  // The state changes before the signal, so receivers see the new one. On a box that is not
  // checkable setChecked has no effect, and clicked is emitted with false.
  setChecked(!isChecked());
  emit clicked(isChecked());
}

void AeroGroupbox::createImages() {
  titleSize = measureTitle();
  // The background is shorter by half the title's height, so its top edge runs level with the
  // middle of the title: a box 100 high with a title 16 high gets a layer of 92.
  if (velwidgets::NewLayer(&Image, QSize(width(), height() - titleSize.height() / 2))) paintImage();
  if (!title().isNull() && velwidgets::NewLayer(&ImageTitle, titleSize) && !ImageTitle->isNull()) paintImageTitle();
}

void AeroGroupbox::paintImage() {
  if (VEL_LAYER_MISSING(Image)) return;
  QPainter painter(Image);
  painter.setRenderHint(QPainter::Antialiasing);
  velwidgets::ClearLayer(painter, Image->rect());

  if (backgroudType == AeroStyleBG) {
    paintBody(&painter, color, Image->rect(), isEnabled());
  } else if (!backgroundGroup.isNull()) {
    painter.drawPixmap(Image->rect(), backgroundGroup);
  }
  painter.end();
}

void AeroGroupbox::paintImageTitle() {
  if (VEL_LAYER_MISSING(ImageTitle)) return;
  QPainter painter(ImageTitle);
  painter.setRenderHint(QPainter::Antialiasing);
  velwidgets::ClearLayer(painter, ImageTitle->rect());
  paintTitle(&painter);
  painter.end();
}

void AeroGroupbox::paintTitle(QPainter *painter) {
  if (!painter || title().isNull()) return;
  const QFont f = titleFont();
  painter->setFont(f);
  painter->setPen(colorTitle);
  painter->setOpacity(1.0);
  titleSize = measureTitle();
  painter->drawText(4, QFontMetrics(f).ascent(), title());
}

void AeroGroupbox::paintEvent(QPaintEvent *) {
  if (needRepaint) {
    createImages();
    needRepaint = false;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (!Image) return;

  if (title().isNull()) {
    painter.setOpacity(1.0);
    painter.drawImage(0, 0, *Image);
    return;
  }

  const int w = width();
  const int h = height();
  const int pw = widthPen;
  const int ih = Image->height();
  const int iw = Image->width();
  const int tw = ImageTitle ? ImageTitle->width() : 0;
  const int dy = h - ih;
  // Same radius formula as paintBase, but over the box height; it marks where the title begins.
  const int r = ((qMin(w - pw, h - pw) / 2) * roundness) / 100;

  // QPainter reads a source rectangle with no width or height as "the rest of
  // the image", so an empty piece (roundness 0, a title reaching the right
  // edge) must be skipped, not drawn.
  auto piece = [&](int x, int y, int sx, int sy, int sw, int sh) {
    if (sw > 0 && sh > 0) painter.drawImage(x, y, *Image, sx, sy, sw, sh);
  };
  painter.setOpacity(opacity);
  // For a 200 x 100 box with pen 2, roundness 25 and a 60 x 16 title, dy is 8 and r is 12: the
  // pieces start at x 0, 12 and 72.
  piece(0, dy, 0, 0, qMin(r, iw), ih);                          // left strip
  // Skipping the top pw rows leaves out the outline, which would otherwise run behind the title
  // text.
  piece(r, dy + pw, r, pw, qMin(tw, iw - r), ih - pw);          // gap under the title
  piece(r + tw, dy, r + tw, 0, iw - (r + tw), ih);              // right part
  if (ImageTitle) painter.drawImage(r, 0, *ImageTitle);
}
