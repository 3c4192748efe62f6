/*
 * Maps a one-byte state to a colour index and invalidates the layers painted from it. setState
 * stores a changed state and posts an update request; a widget that answers it with
 * repaintSchedule loses its layer, and its next paint asks getColorIdx again.
 */
#include "metroStyle.h"

#include "errorline.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>

const QColor MetroStyle::COLORTAB[7] = {
    QColor(89, 89, 91),     // state not foreseen
    QColor(0, 174, 240),    // normal operation
    QColor(247, 148, 50),   // working on battery
    QColor(0, 56, 117),     // on bypass
    QColor(167, 167, 167),  // communication lost or no state
    QColor(247, 148, 50),   // warning or anomaly
    QColor(238, 28, 37),    // fault or locked
};

MetroStyle::MetroStyle(QObject *owner)
    : st(elemDesc_t::make(noneAlarm, elemNone)), needRepaint(true), owner(owner) {}

MetroStyle::~MetroStyle() = default;

void MetroStyle::repaintSchedule(QImage **layer) {
  QMutexLocker lock(&repaintMutex);
  if (layer && *layer) {
    delete *layer;
    *layer = nullptr;
  }
  needRepaint = true;
}

void MetroStyle::postUpdateRequest() {
  // postEvent takes ownership of the event and returns at once; the owner handles it later, from
  // its event loop.
  if (owner) QCoreApplication::postEvent(owner, new QEvent(QEvent::UpdateRequest));
}

void MetroStyle::setState(elemDesc_t state) {
  if (state == st) return;
  st = state;
  postUpdateRequest();
}

// The alarm decides first, and elemSt counts only under noneAlarm: byte 0x31 (alarm 1, element 6)
// gives 2, while 0x32 (alarm 2, element 6) gives 5.
int MetroStyle::getColorIdx() const {
  switch (st.alarmSt) {
    case commLostAlarm:
      return 4;
    case noneAlarm:
      switch (st.elemSt) {
        case elemNone:
          return 4;
        case elemStandBy:
        case elemPrecharge:
        case elemCalibration:
        case elemWaitVbatReady:
        case elemOn:
          return 1;
        case elemBatteryWorking:
          return 2;
        case elemOnBypass:
          return 3;
        default:
          VEL_ERROR_LINE("Caso elemSt non previsto:0x%02X\n", static_cast<unsigned>(st.elemSt));
          return 0;
      }
    case warAlarm:
    case anomAlarm:
      return 5;
    case faultAlarm:
    case lockAlarm:
      return 6;
    default:
      // Of the three-bit values only 6 and 7 arrive here.
      VEL_ERROR_LINE("Caso alarmSt non previsto:0x%02X\n", static_cast<unsigned>(st.toByte()));
      return 0;
  }
}
