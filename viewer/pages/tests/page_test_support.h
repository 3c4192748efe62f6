// What the page tests share: colours as letters, so a row of colours reads
// like the tables, and a modular system's device data without any alarm.
#pragma once

#include "status_colours.h"

#include "shm/device_data.h"

#include <QColor>

#include <string>

// L light blue, D dark blue, O orange, R red, G grey, T transparent,
// '-' invalid (an entry that takes its list's colour), '?' anything else.
inline char Letter(const QColor &c) {
  using namespace status_colour;
  if (!c.isValid()) return '-';
  if (SameColour(c, kLightBlue)) return 'L';
  if (SameColour(c, kDarkBlue)) return 'D';
  if (SameColour(c, kOrange)) return 'O';
  if (SameColour(c, kRed)) return 'R';
  if (SameColour(c, kGrey)) return 'G';
  if (SameColour(c, kTransparent)) return 'T';
  return '?';
}
template <class C>
std::string Letters(const C &colours) {
  std::string s;
  for (const QColor &c : colours) s += Letter(c);
  return s;
}

// A modular system in `state` whose inverted conditions are all quiet: the
// bits whose absence raises an alarm are set on the system and on every
// cabinet record; the records carry the letters A-D.
inline DeviceData QuietJqwData(uint8_t state) {
  DeviceData d{};
  uint8_t *b = reinterpret_cast<uint8_t *>(&d);
  b[218] = 0x08;
  b[220] = 0x48;
  b[221] = 0x54;
  for (int c = 0; c < 4; ++c) {
    uint8_t *r = b + 96 + 14 * c;
    r[0] = 0x08;
    r[2] = 0x48;
    r[3] = 0x54;
    r[12] = static_cast<uint8_t>('A' + c);
  }
  d.Jqw.JqwState = state;
  return d;
}
