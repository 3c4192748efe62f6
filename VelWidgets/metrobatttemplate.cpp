#include "metrobatttemplate.h"

#include "errorline.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

QPixmap *MetroBattTemplate::background[7] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
bool MetroBattTemplate::initialized = false;

MetroBattTemplate::MetroBattTemplate(QWidget *owner) : MetroStyle(owner) {
  if (initialized) return;
  // Index 5 (warning or anomaly) shows the same picture as index 2 (on
  // battery); it is a copy of its own so that the table has no aliases.
  static const char *const kFiles[7] = {
      ":/Images/batt_none.png",     ":/Images/batt_ok.png",       ":/Images/batt_warning.png",
      ":/Images/batt_onBypass.png", ":/Images/batt_COMMLOST.png", ":/Images/batt_warning.png",
      ":/Images/batt_fault.png",
  };
  for (int i = 0; i < 7; ++i) background[i] = new QPixmap(QString::fromLatin1(kFiles[i]));
  initialized = true;
}

MetroBattTemplate::~MetroBattTemplate() = default;

void MetroBattTemplate::paintBase(QPainter *painter) {
  const int index = getColorIdx();
  const QPixmap *picture = (index >= 0 && index < 7) ? background[index] : nullptr;
  if (!picture) {
    VEL_ERROR_LINE("pixmap non inizializzata\n");
    return;
  }
  if (painter && painter->isActive()) painter->drawPixmap(0, 0, *picture);
}

QSize MetroBattTemplate::getBackGroundSize() {
  if (!initialized || !background[0]) return QSize(22, 22);
  return background[0]->size();
}
