/*
 * Paints a button as a tile with a background picture, a state lamp, an icon and a text, all kept
 * in one cached image. Setters and the events that outdate the look drop that image; the next
 * paintEvent rebuilds it through createImages, paintImage and paintText, in that order.
 * lampPicture maps the alarm and element state held in st to a resource path. The widget owns both
 * the cached image and the background pixmap.
 */
#include "metroshelter.h"

#include "layerpaint.h"

#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QPainter>

namespace {

// State words of the lamp pictures for elemSt 1 to 7.
const char *const kStateWords[8] = {nullptr,         "Stand-by",       "Precharge", "Calibration",
                                    "WaitVbatReady", "ON", "BatteryWorking", "OnBypass"};

const char kCommLost[] = ":/Images/stato-LED-COMMLOST.png";

// elem must be 1 to 7, since entry 0 of the table is null; lampPicture checks this before it
// calls. "OK" with 5 gives ":/Images/stato-LED-OK-ON.png".
QString StateLamp(const char *alarmClass, int elem) {
  return QString(":/Images/stato-LED-%1-%2.png").arg(QLatin1String(alarmClass), QLatin1String(kStateWords[elem]));
}

}  // namespace

MetroShelter::MetroShelter(QWidget *parent)
    : QAbstractButton(parent),
      MetroStyle(this),
      Image(nullptr),
      ImageBackground(new QPixmap(size())),
      colorText(Qt::white),
      xLabel(10) {
  // The pixmap has the size the widget has at construction; as it is one plain colour, stretching
  // it later in paintImage does not show.
  ImageBackground->fill(Qt::black);
  repaintSchedule(&Image);
}

MetroShelter::~MetroShelter() {
  MetroStyle::repaintSchedule(&Image);
  delete ImageBackground;
  ImageBackground = nullptr;
}

void MetroShelter::setIcon(const QIcon &icon) {
  // Dropping the layer before the change is enough: update() only schedules the paint, so the new
  // icon is in place when the layer is built again.
  repaintSchedule(&Image);
  QAbstractButton::setIcon(icon);
}

void MetroShelter::setText(const QString &text) {
  repaintSchedule(&Image);
  QAbstractButton::setText(text);
}

QPixmap MetroShelter::getImageBackground() const { return ImageBackground ? *ImageBackground : QPixmap(); }

void MetroShelter::setImageBackground(const QPixmap &picture) {
  // The held pixmap is deleted before the new one is copied, so picture must not refer to it;
  // getImageBackground hands out a copy. After a null picture, createImages puts in a black one.
  delete ImageBackground;
  ImageBackground = picture.isNull() ? nullptr : new QPixmap(picture);
  repaintSchedule(&Image);
}

void MetroShelter::repaintSchedule(QImage **layer) {
  MetroStyle::repaintSchedule(layer);
  update();
}

void MetroShelter::createImages() {
  if (Image) return;
  if (!ImageBackground) {
    ImageBackground = new QPixmap(size());
    ImageBackground->fill(Qt::black);
  }
  Image = new QImage(size(), QImage::Format_ARGB32_Premultiplied);
  paintImage();
}

void MetroShelter::paintImage() {
  if (VEL_LAYER_MISSING(Image)) return;
  QPainter painter(Image);
  painter.setRenderHint(QPainter::Antialiasing);
  velwidgets::ClearLayer(painter, Image->rect());
  if (ImageBackground) painter.drawPixmap(QRect(0, 0, width(), height()), *ImageBackground);
  // paintText is virtual, so a subclass can replace what is drawn over the background. It gets the
  // painter still active on the layer.
  paintText(&painter);
  painter.end();
}

// The lamp is chosen for paintText, and its error lines name that function.
#define LAMP_ERROR_LINE(...) ::velwidgets::ErrorLine(__FILE__, "paintText", __VA_ARGS__)

QString MetroShelter::lampPicture() const {
  const int alarm = st.alarmSt;
  const int elem = st.elemSt;
  const unsigned byte = st.toByte();
  // Guards the table lookup in StateLamp; a value outside 1 to 7 ends in the communication-lost
  // lamp.
  const bool stateWord = elem >= 1 && elem <= 7;
  switch (alarm) {
    case commLostAlarm:
      return kCommLost;
    case noneAlarm:
      // Without an alarm, elemNone is an expected state and gives this lamp with no error line.
      if (elem == elemNone) return kCommLost;
      if (stateWord) return StateLamp("OK", elem);
      LAMP_ERROR_LINE("Caso elemSt di noneAlarm non previsto:0x%02X\n", byte);
      return kCommLost;
    // Both alarms share the WARNING pictures: with elemSt 2 either one gives
    // ":/Images/stato-LED-WARNING-Precharge.png".
    case warAlarm:
    case anomAlarm:
      if (stateWord) return StateLamp("WARNING", elem);
      LAMP_ERROR_LINE("Caso elemSt di war/anomAlarm non previsto:0x%02X\n", byte);
      return kCommLost;
    case faultAlarm:
      if (stateWord) return StateLamp("FAULT", elem);
      LAMP_ERROR_LINE("Caso elemSt di faultAlarm non previsto:0x%02X\n", byte);
      return kCommLost;
    case lockAlarm:
      return ":/Images/stato-LED-LOCK.png";
    default:
      LAMP_ERROR_LINE("Caso st.alarmSt non previsto:0x%02X\n", byte);
      return kCommLost;
  }
}

void MetroShelter::paintText(QPainter *painter) {
  if (!painter || !painter->isActive()) return;
  const int w = width();
  const int h = height();
  painter->setOpacity(1.0);
  painter->setFont(font());

  const QPixmap lamp(lampPicture());
  // The small lamp leaves 4 pixels free on its right, the large one 9. Both are centred
  // vertically: a height of 61 puts the large lamp at y 20.
  if (h <= 25)
    painter->drawPixmap(QRect(w - 14, (h - 10) / 2, 10, 10), lamp);
  else
    painter->drawPixmap(QRect(w - 30, (h - 21) / 2, 21, 21), lamp);

  QPixmap pixmap;
  const bool hasIcon = !icon().isNull();
  if (hasIcon)
    pixmap = icon().pixmap(iconSize(), isEnabled() ? QIcon::Normal : QIcon::Disabled,
                           isChecked() ? QIcon::On : QIcon::Off);
  const bool hasText = !text().isNull();
  const QFontMetrics metrics(font());
  const int tw = metrics.horizontalAdvance(text());
  // drawText expects the baseline, not the top of the text. A height of 40 with a font height of
  // 16 and an ascent of 12 gives 24.
  const int baseline = (h - metrics.height()) / 2 + metrics.ascent();
  const int iw = iconSize().width();
  const int ih = iconSize().height();

  // The icon is centred in the area left of the large lamp's column; the text
  // always starts at xLabel.
  if (hasIcon && !hasText) {
    painter->drawPixmap((w - 30 - iw) / 2, (h - ih) / 2, pixmap);
  } else if (hasIcon && hasText) {
    // The text's width counts as part of the centred group, which moves the icon left by half of
    // it: w 200, iw 32 and tw 50 give x 44 instead of 69.
    painter->drawPixmap((w - 30 - tw - iw) / 2, (h - ih) / 2, pixmap);
  }
  if (hasText) {
    painter->setPen(colorText);
    painter->drawText(xLabel, baseline, text());
  }
}

void MetroShelter::paintEvent(QPaintEvent *) {
  if (needRepaint) {
    createImages();
    needRepaint = false;
  }
  velwidgets::PaintLayer(this, Image);
}

bool MetroShelter::event(QEvent *e) {
  if (velwidgets::OutdatesLayers(e->type())) repaintSchedule(&Image);
  return QAbstractButton::event(e);
}
