#ifndef VELWIDGETS_METROSTYLE_H
#define VELWIDGETS_METROSTYLE_H

#include "velwidgets_global.h"

#include <QColor>
#include <QMutex>

class QImage;
class QObject;

// alarmSt: the alarm class of a displayed element (bits 0-2 of elemDesc_t).
enum alarmSt_t {
  commLostAlarm = 0,
  noneAlarm = 1,
  warAlarm = 2,
  anomAlarm = 3,
  faultAlarm = 4,
  lockAlarm = 5,
};

// elemSt: the operating state of a displayed element (bits 3-7 of elemDesc_t).
enum elemSt_t {
  elemNone = 0,
  elemStandBy = 1,
  elemPrecharge = 2,
  elemCalibration = 3,
  elemWaitVbatReady = 4,
  elemOn = 5,
  elemBatteryWorking = 6,
  elemOnBypass = 7,
};

// One byte: alarmSt + 8 x elemSt. Pack it with make() or by setting the two
// fields; any other packing (for example the two in separate bytes of a wider
// value) hands the widgets elemSt 0.
struct elemDesc_t {
  quint8 alarmSt : 3;
  quint8 elemSt : 5;

  static constexpr elemDesc_t make(int alarm, int elem) {
    return elemDesc_t{static_cast<quint8>(alarm & 0x07), static_cast<quint8>(elem & 0x1F)};
  }
  static constexpr elemDesc_t fromByte(quint8 byte) { return make(byte & 0x07, byte >> 3); }
  constexpr quint8 toByte() const { return static_cast<quint8>(alarmSt | (elemSt << 3)); }
};
static_assert(sizeof(elemDesc_t) == 1, "elemDesc_t is one byte");

constexpr bool operator==(elemDesc_t a, elemDesc_t b) { return a.toByte() == b.toByte(); }
constexpr bool operator!=(elemDesc_t a, elemDesc_t b) { return !(a == b); }

// Flat, state-coloured look of the Metro widgets, and the base of state-driven
// widgets outside the library. A widget inherits its Qt class first and this
// mix-in second, passing itself as owner; in its paint event it rebuilds its
// layers while needRepaint is set and then clears the flag.
class VELWIDGETS_EXPORT MetroStyle {
 public:
  explicit MetroStyle(QObject *owner);
  virtual ~MetroStyle();

  MetroStyle(const MetroStyle &) = delete;
  MetroStyle &operator=(const MetroStyle &) = delete;

  // Deletes the layer (if any), nulls the pointer and sets needRepaint.
  void repaintSchedule(QImage **layer);

  // A different byte is stored and one update request is posted to the owner;
  // the same byte does nothing.
  void setState(elemDesc_t state);
  elemDesc_t getState() const { return st; }

  // Index into COLORTAB (and into the battery pictures) for the held state;
  // a state the rules do not foresee gives an error line and 0.
  int getColorIdx() const;

  bool getNeedRepaint() const { return needRepaint; }

  // 0 unforeseen, 1 normal, 2 on battery, 3 on bypass, 4 no state or
  // communication lost, 5 warning or anomaly, 6 fault or locked.
  static const QColor COLORTAB[7];

 protected:
  // One update request to the owner; its handling drops the layers.
  void postUpdateRequest();

  QMutex repaintMutex;
  elemDesc_t st;
  bool needRepaint;
  QObject *owner;
};

#endif  // VELWIDGETS_METROSTYLE_H
