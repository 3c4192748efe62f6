/*
 * Turns a single UPS's status word into icon colours, a status text with its colour, and flow
 * segment colours. The rules are table rows guarded by a BitTest. StandardIconColours and
 * StandardStatusLine apply matching rows in table order, so later rows override, while FirstRow
 * stops at the first match; moving a row can therefore change the result. A lost connection
 * overrides the rest in each of them. No state is kept between calls.
 */
#include "standard_status.h"

#include "conditions.h"
#include "status_colours.h"

using namespace status_colour;

// A zero `any` needs its own guard, since no bit could ever satisfy it; zero `all` and `none` pass
// by themselves. A test of all zeros thus matches every word, which gives the flow tables their
// catch-all last row.
bool BitTest::matches(uint16_t statusWord, int topology) const {
  if ((statusWord & all) != all) return false;
  if (any != 0 && (statusWord & any) == 0) return false;
  if ((statusWord & none) != 0) return false;
  return !onLineOnly || topology != 0;
}

namespace {

// These values index the slot array in StandardIconColours, so both must keep the same order.
enum Icon { kInput, kSystem, kBattery, kOutput, kBypass };

struct IconRule {
  Icon icon;
  BitTest when;
  const QColor *colour;
};

// In order; a later rule overrides an earlier one of the same icon.
const IconRule kIconRules[] = {
    {kOutput, {kSwBit3, 0, 0, false}, &kDarkBlue},
    {kOutput, {kSwBit12, 0, kSwBit5, true}, &kDarkBlue},
    {kOutput, {0, kSwBit0 | kSwBit7, 0, false}, &kRed},
    {kInput, {kSwOnBattery, 0, 0, false}, &kRed},
    {kBattery, {kSwBit1 | kSwOnBattery, 0, 0, false}, &kOrange},
    {kBattery, {kSwBit8, 0, 0, false}, &kRed},
    {kBypass, {kSwBit3, 0, 0, false}, &kDarkBlue},
    {kBypass, {kSwBit12, 0, kSwBit5, false}, &kDarkBlue},
    {kBypass, {kSwBit9, 0, 0, false}, &kRed},
    {kSystem, {kSwOnBattery, 0, 0, false}, &kOrange},
    {kSystem, {kSwBit6, 0, 0, false}, &kOrange},
    {kSystem, {kSwBit4, 0, 0, false}, &kRed},
};

// The daemon's words for these two status bits, in the viewer's texts.
constexpr int kTextUpsAlarm = 741, kTextUpsOverload = 742;

struct LineRule {
  BitTest when;
  int text;          // 0 keeps the text
  const QColor *mix;  // nullptr: the class of the text's condition
};

// Light blue rows have to stay above the alarm rows, because mixing in light blue resets the
// colour gathered so far. With 0x1008 on topology 1, bit 3 gives 584 in dark blue, then bit 12
// gives 588 and light blue.
const LineRule kLineRules[] = {
    {{kSwBit5, 0, 0, false}, 582, &kLightBlue},
    {{kSwBit3, 0, 0, false}, 584, &kDarkBlue},
    {{kSwBit12, 0, kSwBit5, true}, 588, &kLightBlue},
    {{kSwOnBattery, 0, 0, false}, 586, nullptr},
    // A fault names itself: a red "Normal operation" would say the opposite.
    {{kSwBit6, 0, 0, false}, 368, nullptr},  // overtemperature
    {{kSwBit4, 0, 0, false}, kTextUpsAlarm, nullptr},
    {{kSwBit9, 0, 0, false}, 362, nullptr},  // bypass supply out of tolerance
    {{kSwBit8, 0, 0, false}, 359, nullptr},  // battery fault
    {{kSwBit7, 0, 0, false}, kTextUpsOverload, nullptr},
    {{kSwBit0, 0, 0, false}, 369, nullptr},  // UPS fault
};

const QColor &L = kLightBlue;
const QColor &D = kDarkBlue;
const QColor &O = kOrange;
const QColor &T = kTransparent;

template <int N>
struct FluxRow {
  BitTest when;
  const QColor *colour[N];
};

// First matching row; the last row matches everything.
const FluxRow<7> kOnLineRows[] = {
    {{kSwCommLost, 0, 0, false}, {&T, &T, &T, &T, &T, &T, &T}},
    {{kSwOnBattery, 0, 0, false}, {&T, &T, &O, &T, &T, &O, &O}},
    {{kSwBit3, 0, 0, false}, {&L, &L, &T, &D, &D, &L, &D}},
    {{kSwBit12, 0, kSwBit5, false}, {&L, &L, &T, &D, &D, &L, &D}},
    {{kSwBit5, 0, 0, false}, {&L, &L, &T, &T, &T, &T, &T}},
    {{0, 0, 0, false}, {&L, &L, &L, &T, &T, &L, &L}},
};

// The row needing both bits must precede the rows needing one: 0x0024 would otherwise stop at the
// battery row and leave the second segment transparent.
const FluxRow<6> kOffLineRows[] = {
    {{kSwCommLost, 0, 0, false}, {&T, &T, &T, &T, &T, &T}},
    {{kSwOnBattery | kSwBit5, 0, 0, false}, {&L, &L, &T, &T, &L, &L}},
    {{kSwOnBattery, 0, 0, false}, {&L, &T, &T, &O, &O, &O}},
    {{kSwBit5, 0, 0, false}, {&L, &T, &L, &T, &L, &L}},
    {{0, 0, 0, false}, {&L, &L, &L, &T, &L, &L}},
};

template <int N, size_t R>
std::array<QColor, N> FirstRow(const FluxRow<N> (&rows)[R], uint16_t statusWord) {
  std::array<QColor, N> out;
  out.fill(kTransparent);
  for (const FluxRow<N> &row : rows) {
    if (!row.when.matches(statusWord, 1)) continue;
    for (int i = 0; i < N; ++i) out[i] = *row.colour[i];
    break;
  }
  return out;
}

}  // namespace

StandardColours StandardIconColours(uint16_t statusWord, int topology) {
  if (statusWord & kSwCommLost) return {kGrey, kGrey, kGrey, kGrey, kGrey};
  StandardColours c{kLightBlue, kLightBlue, kLightBlue, kLightBlue, kLightBlue};
  QColor *slot[] = {&c.input, &c.system, &c.battery, &c.output, &c.bypass};
  // With 0x1000 the bypass icon turns dark blue on any drawing, the output icon only when topology
  // is not 0. With 0x0004 the battery icon stays light blue; it takes bit 1 as well (0x0006) to
  // make it orange.
  for (const IconRule &rule : kIconRules)
    if (rule.when.matches(statusWord, topology)) *slot[rule.icon] = *rule.colour;
  return c;
}

StatusLine StandardStatusLine(uint16_t statusWord, int topology) {
  if (statusWord & kSwCommLost) return {547, kGrey};
  StatusLine line{585, kLightBlue};
  for (const LineRule &rule : kLineRules) {
    if (!rule.when.matches(statusWord, topology)) continue;
    if (rule.text != 0) line.text = rule.text;
    line.colour = MixStatusColours(rule.mix != nullptr ? *rule.mix : ConditionColour(rule.text, kRed), line.colour);
  }
  return line;
}

std::array<QColor, 7> StandardFluxOnLineColours(uint16_t statusWord) { return FirstRow(kOnLineRows, statusWord); }
std::array<QColor, 6> StandardFluxOffLineColours(uint16_t statusWord) { return FirstRow(kOffLineRows, statusWord); }

int StandardTopology(int deviceType, char upsType, char ioConfiguration, int current) {
  switch (deviceType) {
    case 8: return 0;
    case 14:
    case 24: return 2;
    // The codes are text characters, so a numeric 1 does not match '1'. Type 'C' with
    // ioConfiguration '1' gives 1, with anything else 2.
    case 21:
      if (upsType == '1' || upsType == '2') return 0;
      if (upsType == '3' || upsType == '4' || upsType == 'C' || upsType == 'P') return ioConfiguration == '1' ? 1 : 2;
      return 1;
    default: return current;
  }
}

// chargePercent decides whether the charge is normal, recordCharge only how low it is: 71 is light
// blue whatever the record holds, while 70 is red with a record charge of 50 and orange with 51.
QColor ChargeColour(uint32_t chargePercent, uint16_t recordCharge) {
  if (chargePercent >= 71) return kLightBlue;
  return recordCharge < 51 ? kRed : kOrange;
}

QColor AutonomyColour(uint32_t minutes) { return minutes < 5 ? kRed : kLightBlue; }
