/*
 * Defines the viewer's colours and the conversions around them: element states become colours, a
 * found colour is folded into a gathered one, and a colour is turned back into a state for library
 * icons. Colours are compared through SameColour, so a near match counts as an unlisted colour and
 * falls to the default result.
 */
#include "status_colours.h"

namespace status_colour {
const QColor kGrey(167, 167, 167);
const QColor kLightBlue(0, 174, 240);
const QColor kDarkBlue(0, 56, 117);
const QColor kOrange(247, 148, 50);
const QColor kRed(238, 28, 37);
const QColor kTransparent(0, 0, 0, 0);
}  // namespace status_colour

using namespace status_colour;

bool SameColour(const QColor &a, const QColor &b) {
  if (a.isValid() != b.isValid()) return false;
  return !a.isValid() || a.rgba() == b.rgba();
}

// The argument order matters: red folded into light blue gives red, but light blue folded into red
// gives light blue.
QColor MixStatusColours(const QColor &a, const QColor &b) {
  const bool bNormal = SameColour(b, kLightBlue);
  const bool bBypass = SameColour(b, kDarkBlue);
  const bool bWarning = SameColour(b, kOrange);
  if (SameColour(a, kGrey)) return kGrey;
  if (SameColour(a, kDarkBlue)) return bNormal ? kDarkBlue : b;
  if (SameColour(a, kOrange)) return (bNormal || bBypass) ? kOrange : b;
  if (SameColour(a, kRed)) return (bNormal || bBypass || bWarning) ? kRed : b;
  return kLightBlue;
}

QColor ColourFromStatusCode(elemDesc_t state) {
  // An alarm outranks the element state, so a faulted element on bypass is red, not dark blue.
  switch (state.alarmSt) {
    case commLostAlarm: return kGrey;
    case warAlarm:
    case anomAlarm: return kOrange;
    case faultAlarm:
    case lockAlarm: return kRed;
    default: break;
  }
  if (state.elemSt == elemOnBypass) return kDarkBlue;
  if (state.elemSt == elemBatteryWorking) return kOrange;
  return kLightBlue;
}

elemDesc_t StyleStateFromColour(const QColor &colour) {
  struct Row {
    const QColor *colour;
    elemDesc_t state;
  };
  static const Row kRows[] = {
      {&kGrey, elemDesc_t::make(commLostAlarm, elemOn)},
      {&kOrange, elemDesc_t::make(warAlarm, elemOn)},
      {&kRed, elemDesc_t::make(faultAlarm, elemOn)},
      {&kDarkBlue, elemDesc_t::make(noneAlarm, elemOnBypass)},
  };
  for (const Row &row : kRows)
    if (SameColour(colour, *row.colour)) return row.state;
  return elemDesc_t::make(noneAlarm, elemOn);
}
