// What a single UPS's status word means on its pages: the colours of its five
// icons, its status line and the colours of the segments of its two flow
// diagrams. Each is one ordered table of bit rules; the last matching rule
// wins for icons and the status line, the first matching row for the flows.
#pragma once

#include <QColor>

#include <array>
#include <cstdint>

enum StatusBits : uint16_t {
  kSwBit0 = 1u << 0, kSwBit1 = 1u << 1, kSwOnBattery = 1u << 2, kSwBit3 = 1u << 3, kSwBit4 = 1u << 4,
  kSwBit5 = 1u << 5, kSwBit6 = 1u << 6, kSwBit7 = 1u << 7, kSwBit8 = 1u << 8, kSwBit9 = 1u << 9,
  kSwBit12 = 1u << 12, kSwCommLost = 1u << 15,
};

// A test on the status word: every bit of `all`, at least one of `any` (when
// not 0), none of `none`, and with onLineOnly only on an on-line drawing.
struct BitTest {
  uint16_t all;
  uint16_t any;
  uint16_t none;
  bool onLineOnly;
  bool matches(uint16_t statusWord, int topology) const;
};

struct StandardColours {
  QColor input, system, battery, output, bypass;
};
StandardColours StandardIconColours(uint16_t statusWord, int topology);

// The status line: a language text number and its colour.
struct StatusLine {
  int text;
  QColor colour;
};
StatusLine StandardStatusLine(uint16_t statusWord, int topology);

std::array<QColor, 7> StandardFluxOnLineColours(uint16_t statusWord);
std::array<QColor, 6> StandardFluxOffLineColours(uint16_t statusWord);

// The drawing of a single UPS: 0 off-line, 1 on-line with one phase in and
// out, 2 on-line with the phases of its configuration; other types keep it.
int StandardTopology(int deviceType, char upsType, char ioConfiguration, int current);

// The charge circles' colour and the autonomy texts' colour.
QColor ChargeColour(uint32_t chargePercent, uint16_t recordCharge);
QColor AutonomyColour(uint32_t minutes);
