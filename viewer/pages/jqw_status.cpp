/*
 * Turns the raw bytes of a modular system's device record into the texts, colours and highest
 * temperature its pages show. The status lines, the drawing and the shelters walk a constant table
 * from top to bottom, and a later matching row replaces what an earlier one set, so the order of
 * rows is part of the result. The flow diagram instead takes the first row that lists the state.
 * The system and cabinet lines share one routine and one alarm table, but view different bytes.
 */
#include "jqw_status.h"

#include "bit_rules.h"
#include "status_colours.h"

#include "shm/device_data.h"

using namespace status_colour;

namespace {

constexpr uint16_t kStateByte = 225;
constexpr uint16_t kCabinetStateByte = 226;
constexpr uint16_t kCabinetBase = 96;
constexpr uint16_t kCabinetSize = 14;

// Points into the record without copying it, so the view must not outlive d. Moving a field of
// DeviceData changes what the rule offsets test.
ByteView View(const DeviceData &d) { return {reinterpret_cast<const uint8_t *>(&d), sizeof d}; }
// Does not check the record index; callers test it with ValidRecord first. Offsets in this view
// start again at 0.
ByteView CabinetView(const DeviceData &d, int record) {
  return {reinterpret_cast<const uint8_t *>(&d.JqwCabinet[record]), kCabinetSize};
}

// One row of the alarm texts of a status line: the system's and the cabinet's
// condition (kNever: not evaluated on that line). Row 1 also needs the state
// to be 2 and mixes orange into the line.
struct AlarmRow {
  BitCondition system;
  int systemText;
  BitCondition cabinet;
  int cabinetText;
  bool stateTwo;
};

// Cabinet bits are offsets into the 14-byte cabinet record.
const AlarmRow kAlarmRows[] = {
    {AnyOf(Off(220, 3)), 572, AnyOf(Off(2, 3)), 572, true},
    {AnyOf(On(219, 0), On(218, 7), On(222, 0), On(222, 1)), 571, AnyOf(On(1, 0), On(0, 7)), 576, false},
    {AnyOf(Off(221, 4)), 570, AnyOf(Off(3, 4)), 570, false},
    {AnyOf(Off(221, 2)), 569, AnyOf(Off(3, 2)), 569, false},
    {AnyOf(On(221, 7)), 568, AnyOf(On(3, 7)), 568, false},
    {AnyOf(On(223, 3)), 567, kNever, 0, false},
    {AnyOf(On(220, 4)), 566, AnyOf(On(2, 4)), 566, false},
    {AnyOf(On(220, 5)), 565, AnyOf(On(2, 5)), 565, false},
    {AnyOf(On(219, 7)), 548, AnyOf(On(1, 7)), 548, false},
    {AnyOf(On(219, 1), On(218, 5), On(218, 6)), 573, AnyOf(On(1, 1), On(0, 5), On(0, 6)), 577, false},
    {AnyOf(On(223, 4)), 575, kNever, 0, false},
    {AnyOf(On(218, 1)), 549, AnyOf(On(0, 1)), 549, false},
    {AnyOf(On(218, 0)), 574, AnyOf(On(0, 0)), 574, false},
    {AnyOf(On(222, 3)), 546, AnyOf(On(4, 1)), 546, false},
    {AnyOf(On(219, 6)), 552, AnyOf(On(1, 6)), 552, false},
    {AnyOf(Off(221, 6)), 564, AnyOf(Off(3, 6)), 564, false},
    {AnyOf(Off(218, 3)), 563, AnyOf(Off(0, 3)), 563, false},
    {AnyOf(On(222, 7)), 562, kNever, 0, false},
    {AnyOf(Off(220, 6)), 561, AnyOf(Off(2, 6)), 561, false},
    {AnyOf(On(220, 7)), 560, AnyOf(On(2, 7)), 560, false},
    {AnyOf(On(219, 2), On(218, 2)), 553, AnyOf(On(1, 2), On(0, 2)), 578, false},
    {AnyOf(On(219, 4), On(218, 4)), 554, AnyOf(On(1, 4), On(0, 4)), 554, false},
    {AnyOf(On(221, 0), On(221, 1)), 559, AnyOf(On(3, 0), On(3, 1)), 559, false},
    {AnyOf(On(222, 6)), 558, kNever, 0, false},
    {AnyOf(On(222, 4)), 557, AnyOf(On(4, 4)), 557, false},
    {AllOf(On(219, 6), On(219, 2)), 552, AllOf(On(1, 6), On(1, 2)), 552, false},
    {AnyOf(On(219, 5)), 550, AnyOf(On(1, 5)), 550, false},
    {AnyOf(On(222, 5)), 556, AnyOf(On(4, 5)), 556, false},
    {AnyOf(On(222, 2)), 545, AnyOf(On(4, 7)), 545, false},
    {AnyOf(On(219, 3)), 555, AnyOf(On(1, 3)), 579, false},
};

// The line colours: orange, then red, mixed in when their condition holds.
struct LineColours {
  BitCondition orange, red;
};
// These bits tint the line apart from the alarm text: bit 219.2 sets text 553 and mixes red in,
// while bit 222.7 sets text 562 and adds no colour.
const LineColours kSystemColours = {
    AnyOf(On(219, 0), On(219, 1), On(222, 3), On(218, 6), On(218, 7)),
    AnyOf(On(219, 2), On(219, 3), On(222, 2), On(222, 4), On(222, 5), On(218, 2), On(218, 4))};
// In these tables cabinet bytes 0 to 3 use the same bit numbers as system bytes 218 to 221, but
// byte 4 differs from byte 222: system bit 222.3 is cabinet bit 4.1, and 222.2 is 4.7.
const LineColours kCabinetColours = {AnyOf(On(1, 0), On(1, 1), On(4, 1), On(0, 6), On(0, 7)),
                                     AnyOf(On(1, 2), On(1, 3), On(4, 7), On(4, 4), On(4, 5), On(0, 2), On(0, 4))};

// States that show only their text, in grey, without alarm evaluation.
struct GreyState {
  uint8_t code;
  int text;
};
const GreyState kGreyStates[] = {{0, 580}, {8, 618}, {241, 619}};

JqwLine Line(const ByteView &v, uint8_t state, const LineColours &colours, bool cabinet) {
  // A grey state returns before any bit is read, with alarm text 547. Its state text comes from
  // the table, so 241 gives 619 and not the 1081 that JqwStateText would give.
  for (const GreyState &g : kGreyStates)
    if (g.code == state) return {g.text, 547, kGrey};
  QColor c = kLightBlue;
  if (colours.orange.Holds(v)) c = MixStatusColours(kOrange, c);
  if (colours.red.Holds(v)) c = MixStatusColours(kRed, c);
  int alarm = 0;
  // There is no break, so the last row that holds gives the text. With bits 219.6 and 219.2 set,
  // 552 is replaced by 553, and the AllOf row further down puts 552 back.
  for (const AlarmRow &row : kAlarmRows) {
    const BitCondition &when = cabinet ? row.cabinet : row.system;
    if (!when.Holds(v) || (row.stateTwo && state != 2)) continue;
    alarm = cabinet ? row.cabinetText : row.systemText;
    if (row.stateTwo) c = MixStatusColours(kOrange, c);
  }
  if (state == 4) c = MixStatusColours(kDarkBlue, c);
  if (state == 6) c = MixStatusColours(kOrange, c);
  return {JqwStateText(state), alarm, c};
}

bool ValidRecord(int record) { return record >= 0 && record < 4; }

}  // namespace

// The texts lie in two blocks: code 20 gives 600, code 21 gives 861.
int JqwStateText(uint8_t code) { return code < 21 ? 580 + code : 840 + code; }

// An index outside 0-3 gives 0, which is also a real state code; callers that must tell the two
// apart check the index themselves.
uint8_t JqwCabinetState(const DeviceData &d, int record) {
  return ValidRecord(record) ? View(d).Byte(kCabinetStateByte + record) : 0;
}

JqwLine JqwSystemLine(const DeviceData &d) {
  const ByteView v = View(d);
  return Line(v, v.Byte(kStateByte), kSystemColours, false);
}

bool JqwCabinetLine(const DeviceData &d, int record, JqwLine *line) {
  if (!ValidRecord(record)) return false;
  *line = Line(CabinetView(d, record), JqwCabinetState(d, record), kCabinetColours, true);
  return true;
}

// Mixes like the cabinet's status line, except that grey is mixed in last instead of replacing
// everything, and that state 8, grey on the line, is not greyed here.
QColor JqwCabinetPictureColour(const DeviceData &d, int record) {
  if (!ValidRecord(record)) return kLightBlue;
  const ByteView r = CabinetView(d, record);
  const uint8_t t = JqwCabinetState(d, record);
  QColor p = kLightBlue;
  if (kCabinetColours.orange.Holds(r)) p = MixStatusColours(kOrange, p);
  if (kCabinetColours.red.Holds(r)) p = MixStatusColours(kRed, p);
  if (r.Holds(Off(2, 3)) && t == 2) p = MixStatusColours(kOrange, p);
  if (t == 4) p = MixStatusColours(kDarkBlue, p);
  if (t == 6) p = MixStatusColours(kOrange, p);
  if (t == 0 || t == 241) p = MixStatusColours(kGrey, p);
  return p;
}

namespace {

// The values index the part array in JqwDrawingColoursOf, so both must keep the same order.
enum DrawingPart { kInput, kSystem, kBattery, kOutput, kBypass };
struct DrawingRule {
  DrawingPart part;
  BitCondition when;
  const QColor *colour;
};
// In order; a later match replaces the colour.
const DrawingRule kDrawingRules[] = {
    {kOutput, AnyOf(On(220, 2), On(220, 7)), &kDarkBlue},
    {kOutput, AnyOf(On(219, 5), On(219, 3), Off(220, 6)), &kRed},
    {kInput, AnyOf(On(220, 1), Off(220, 3)), &kRed},
    {kBattery, AnyOf(On(218, 0), On(219, 7), On(218, 1)), &kOrange},
    {kBattery, AnyOf(On(223, 4)), &kRed},
    {kBypass, AnyOf(On(220, 2), On(220, 7)), &kDarkBlue},
    {kBypass, AnyOf(On(222, 3), On(219, 6)), &kOrange},
    {kBypass, AllOf(On(219, 6), On(219, 2)), &kRed},
    {kBypass, AnyOf(On(222, 2), On(222, 4), On(222, 5)), &kRed},
    {kBypass, AnyOf(On(223, 1)), &kGrey},
    {kSystem, AnyOf(On(220, 2), On(220, 7)), &kDarkBlue},
    {kSystem, AnyOf(On(220, 1)), &kOrange},
    {kSystem, AnyOf(On(222, 7)), &kOrange},
    {kSystem, AnyOf(On(222, 0), On(222, 1)), &kOrange},
    {kSystem, AnyOf(On(219, 4), On(218, 4)), &kOrange},
    {kSystem, AnyOf(On(219, 1), On(219, 0), Off(218, 3), On(218, 6), On(218, 7)), &kOrange},
    {kSystem, AnyOf(Off(221, 2), Off(221, 4), On(221, 7), Off(221, 6)), &kOrange},
    {kSystem, AnyOf(On(219, 2), On(219, 3)), &kRed},
    {kSystem, AnyOf(On(222, 6)), &kRed},
    {kSystem, AnyOf(On(221, 0), On(221, 1)), &kRed},
    {kSystem, AnyOf(On(218, 2)), &kRed},
    {kSystem, AnyOf(On(223, 0)), &kGrey},
};

const QColor &L = kLightBlue;
const QColor &D = kDarkBlue;
const QColor &O = kOrange;
const QColor &T = kTransparent;

// Segment colours by state; nullptr in the fifth column of the bypass states
// marks the segment that follows the input bits.
struct FluxRow {
  uint8_t states[3];
  // Only this many entries of states are compared. The unused ones are zero-filled and would
  // otherwise match state 0.
  uint8_t stateCount;
  const QColor *colour[7];
};
const FluxRow kFluxRows[] = {
    {{0}, 1, {&T, &T, &T, &T, &T, &T, &T}},
    {{1, 3, 16}, 3, {&L, &L, &T, &T, &T, &L, &T}},
    {{6}, 1, {&T, &T, &O, &T, &T, &O, &O}},
    {{4, 11}, 2, {&L, &L, &T, &D, &D, nullptr, &D}},
    {{2, 10, 12}, 3, {&L, &L, &T, &T, &T, &T, &T}},
};

}  // namespace

JqwDrawingColours JqwDrawingColoursOf(const DeviceData &d) {
  const ByteView v = View(d);
  if (v.Byte(kStateByte) == 0) return {kGrey, kGrey, kGrey, kGrey, kGrey};
  JqwDrawingColours c{kLightBlue, kLightBlue, kLightBlue, kLightBlue, kLightBlue};
  QColor *part[] = {&c.input, &c.system, &c.battery, &c.output, &c.bypass};
  // Colours are replaced here, not mixed. With bits 220.2 and 219.5 set and no other rule holding,
  // the output turns dark blue and then red, while bypass and system stay dark blue.
  for (const DrawingRule &rule : kDrawingRules)
    if (rule.when.Holds(v)) *part[rule.part] = *rule.colour;
  return c;
}

bool JqwFluxColours(const DeviceData &d, std::array<QColor, 7> *colours) {
  const ByteView v = View(d);
  const uint8_t s = v.Byte(kStateByte);
  // A state in no row, such as 5, falls through to the false return with the caller's array
  // untouched.
  for (const FluxRow &row : kFluxRows) {
    bool match = false;
    for (uint8_t i = 0; i < row.stateCount; ++i) match = match || row.states[i] == s;
    if (!match) continue;
    for (int i = 0; i < 7; ++i)
      (*colours)[i] = row.colour[i] != nullptr ? *row.colour[i]
                      : AnyOf(Off(220, 3), On(220, 0)).Holds(v) ? kLightBlue
                                                                 : kTransparent;
    return true;
  }
  return false;
}

namespace {

struct ShelterRule {
  BitCondition when;  // bit offsets: 0 the low byte, 1 the high byte
  int alarm;          // -1 keeps the alarm class
  int elem;
};
const ShelterRule kShelterRules[] = {
    {AllOf(On(1, 3), Off(1, 0)), noneAlarm, elemStandBy},
    {AnyOf(On(1, 2)), -1, elemOnBypass},
    {AnyOf(On(1, 1)), -1, elemBatteryWorking},
    {AnyOf(On(0, 7)), warAlarm, elemBatteryWorking},
    {AnyOf(On(0, 4)), warAlarm, elemOn},
    {AnyOf(On(0, 0), On(0, 1), On(1, 4), On(1, 5)), warAlarm, elemOn},
    {AnyOf(On(0, 5)), faultAlarm, elemOn},
    {AnyOf(On(0, 2), On(0, 3)), faultAlarm, elemOn},
    {AnyOf(On(1, 6)), commLostAlarm, elemOn},
};

}  // namespace

ShelterState JqwShelterState(uint8_t lo, uint8_t hi) {
  if (hi & 0x80) return {false, elemDesc_t::make(noneAlarm, elemOn)};
  const uint8_t bytes[2] = {lo, hi};
  const ByteView v{bytes, 2};
  int alarm = noneAlarm, elem = elemOn;
  for (const ShelterRule &rule : kShelterRules) {
    if (!rule.when.Holds(v)) continue;
    if (rule.alarm >= 0) alarm = rule.alarm;
    elem = rule.elem;
  }
  return {true, elemDesc_t::make(alarm, elem)};
}

int JqwHighestTemperature(const DeviceData &d) {
  int t = 0;
  // An entry counts only with bit 7 of its first byte clear; the second byte is the temperature,
  // and 0 means no reading.
  for (const auto &m : d.JqwModuleTemp)
    if ((m[0] & 0x80) == 0 && m[1] != 0 && m[1] > t) t = m[1];
  // All first battery temperatures, then all second ones, of present cabinets.
  for (int pass = 0; pass < 2; ++pass)
    for (const JqwCabinetRecord &r : d.JqwCabinet) {
      if (r.Flags[4] & 0x01) continue;
      const uint8_t v = pass == 0 ? r.BatteryTempA : r.BatteryTempB;
      if (v != 0 && v > t) t = v;
    }
  return t;
}

// The low byte comes first: bytes 0x34, 0x12 give 0x1234.
uint16_t DataWord(const DeviceData &d, size_t offset) {
  const ByteView v = View(d);
  return static_cast<uint16_t>(v.Byte(offset) | (v.Byte(offset + 1) << 8));
}

// The code is the index, so the order is fixed. The names must match those the picture tool in
// pages/pictures draws.
const char *ModuleStatusPicture(unsigned code) {
  static const char *const kPictures[] = {
      ":/images/merilon/module_status_ok.png",      ":/images/merilon/module_status_warning.png",
      ":/images/merilon/module_status_fault.png",   ":/images/merilon/module_status_commlost.png",
      ":/images/merilon/module_status_ok_standby.png", ":/images/merilon/module_status_bypass.png",
      ":/images/merilon/module_status_acfail.png"};
  return code < 7 ? kPictures[code] : nullptr;
}
