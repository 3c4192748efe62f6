/*
 * Switches a group box between a narrow tab and a panel wide enough for its children, and paints
 * either form from one cached image. setState stores the state, computes the new geometry from the
 * tab picture and the children's widths, and drops the image. The resize handling in event() then
 * enforces the minimum or fixed size of that state, and the next paintEvent rebuilds the image. A
 * mouse press does not call setState; it toggles the check mark and emits clicked.
 */
#include "metronavdrawer.h"

#include "layerpaint.h"

#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariant>

namespace {

// Room around the tab: the panel's corner radius on its left, the tab's
// distance from the top and from the bottom.
const int kMargin = 12;

}  // namespace

MetroNavdrawer::MetroNavdrawer(QWidget *parent)
    : QGroupBox(parent), MetroStyle(this), state(open), background(167, 167, 167), Image(nullptr), ImageTab() {
  // Image is still null here, so this call takes the early return and does not touch the geometry;
  // the tab picture may therefore be loaded afterwards.
  setState(open);
  ImageTab.load(":/Images/linguetta-navdrawer.png");
  repaintSchedule(&Image);
}

MetroNavdrawer::~MetroNavdrawer() { MetroStyle::repaintSchedule(&Image); }

void MetroNavdrawer::repaintSchedule(QImage **layer) {
  MetroStyle::repaintSchedule(layer);
  update();
}

void MetroNavdrawer::move(const QPoint &p) { QWidget::move(p); }

void MetroNavdrawer::setGeometry(const QRect &r) { QWidget::setGeometry(r); }

void MetroNavdrawer::setState(state_E s) {
  const int tw = ImageTab.width();
  if (s == close) {
    // Stored before the geometry changes, because setGeometry can deliver a Resize event at once
    // and event() chooses its size rule by state.
    state = close;
    const QRect g = geometry();
    const int w = tw + kMargin;
    // QRect::right() is left + width - 1, hence the + 1. A drawer at x 100 with width 200 ends at
    // 300; closing it to a width of 42 puts it at x 258.
    QWidget::setGeometry(g.right() + 1 - w, g.top(), w, g.height());
    for (QObject *child : children()) {
      // Children without a visible property, such as layouts, give an invalid value and are
      // skipped. Widgets inside a hidden drawer count as not visible too.
      if (!child->property("visible").toBool()) continue;
      child->setProperty("minimumSize", QSize(child->property("width").toInt(), 0));
    }
    repaintSchedule(&Image);
    return;
  }

  state = open;
  // Before the first paint the children's widths mean nothing yet.
  if (!Image) {
    repaintSchedule(&Image);
    return;
  }
  int sum = 0;
  for (QObject *child : children()) {
    if (!child->property("visible").toBool()) continue;
    const int w = child->property("width").toInt();
    child->setProperty("minimumSize", QSize(w, w));
    // Each child adds its width and 5 pixels of spacing: widths of 40 and 60 give a sum of 110.
    sum += w + 5;
  }
  // The right edge stays, so asking an open drawer to open again leaves it
  // where it is instead of moving it further left.
  const QRect g = geometry();
  const int w = tw + sum + kMargin;
  QWidget::setGeometry(g.right() + 1 - w, g.top(), w, g.height());
  repaintSchedule(&Image);
}

bool MetroNavdrawer::event(QEvent *e) {
  const int tw = ImageTab.width();
  const int th = ImageTab.height();
  switch (e->type()) {
    case QEvent::ContentsRectChange:
    case QEvent::EnabledChange:
    case QEvent::PolishRequest:
    case QEvent::UpdateRequest:
      repaintSchedule(&Image);
      break;
    case QEvent::Resize:
      if (state == open) {
        // The correction may send a nested Resize event. That ends by itself, since the corrected
        // size no longer fails the test.
        if (width() < tw + kMargin) QWidget::setGeometry(x(), y(), tw + kMargin, height());
        if (height() < th + 2 * kMargin) QWidget::setGeometry(x(), y(), width(), th + 2 * kMargin);
      } else {
        QWidget::setGeometry(x(), y(), tw + kMargin, th + 2 * kMargin);
      }
      repaintSchedule(&Image);
      break;
    case QEvent::Move:
      QWidget::setGeometry(x(), y(), width(), height());
      repaintSchedule(&Image);
      break;
    default:
      break;
  }
  return QGroupBox::event(e);
}

void MetroNavdrawer::mousePressEvent(QMouseEvent *e) {
  if (e->button() != Qt::LeftButton) {
    e->ignore();
    return;
  }
  // On a box that is not checkable, setChecked has no effect and isChecked() stays false, so
  // clicked(false) is emitted.
  setChecked(!isChecked());
  emit clicked(isChecked());
}

void MetroNavdrawer::createImages() {
  if (velwidgets::NewLayer(&Image, size())) paintImage();
}

void MetroNavdrawer::paintImage() {
  if (VEL_LAYER_MISSING(Image)) return;
  const int w = Image->width();
  const int h = Image->height();
  const int tw = ImageTab.width();
  const int th = ImageTab.height();

  QPainter painter(Image);
  painter.setRenderHint(QPainter::Antialiasing);
  velwidgets::ClearLayer(painter, Image->rect());

  if (state == open) {
    QPainterPath panel;
    panel.moveTo(w, 0);
    // Angles run counter-clockwise from three o'clock: this arc goes from the top edge to the
    // panel's left edge at x = tw, the next one from there to the bottom edge. arcTo adds the
    // straight lines between them.
    panel.arcTo(QRectF(tw, 0, 2 * kMargin, 2 * kMargin), 90, 90);
    panel.arcTo(QRectF(tw, h - 2 * kMargin, 2 * kMargin, 2 * kMargin), 180, 90);
    panel.lineTo(w, h);
    panel.closeSubpath();
    painter.setOpacity(1.0);
    painter.setPen(background);
    painter.setBrush(background);
    painter.drawPath(panel);
    painter.drawPixmap(QRect(0, kMargin, tw, th), ImageTab);
  } else {
    painter.drawPixmap(QRect(w - tw, kMargin, tw, th), ImageTab);
  }
  painter.end();
}

void MetroNavdrawer::paintEvent(QPaintEvent *) {
  if (needRepaint) {
    createImages();
    needRepaint = false;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (Image) painter.drawImage(0, 0, *Image);
}
