/*
 * Reads a transfer switch's status bits from the raw device record and derives the picture and the
 * wording of its page. StsViewOf works in steps that feed each other: icon colours first, then
 * switch positions, which can still turn the output icon red, and last the flow segments, which
 * copy the finished icon colours. StsStatusLine reads the record separately, settling the state
 * first and then letting the alarm table choose the second text.
 */
#include "sts_status.h"

#include "bit_rules.h"
#include "conditions.h"
#include "status_colours.h"

#include "shm/device_data.h"

using namespace status_colour;

namespace {

// The offsets used below are byte positions in DeviceData, so moving a field of that struct
// changes what every rule reads.
ByteView View(const DeviceData &d) { return {reinterpret_cast<const uint8_t *>(&d), sizeof d}; }
bool UpsTypeSix(const DeviceData &d) { return d.GiChars[1] == '6'; }

// An icon's colour: the first rule that holds, else the fallback chosen by
// the preferred-source bit.
struct IconRule {
  BitCondition red, grey;
  const QColor *notPreferred2, *preferred2;
};
const IconRule kSource1 = {AnyOf(On(417, 3), On(421, 2), On(421, 3), On(422, 2), On(422, 3)), AnyOf(On(421, 0)),
                           &kLightBlue, &kDarkBlue};
const IconRule kSource2 = {AnyOf(On(417, 2), On(423, 2), On(423, 3), On(424, 2), On(424, 3)), AnyOf(On(423, 0)),
                           &kDarkBlue, &kLightBlue};

QColor Icon(const IconRule &rule, const ByteView &v, bool preferred2) {
  // Red is tested before grey: with 417 bit 3 and 421 bit 0 both set, source 1 shows red.
  if (rule.red.Holds(v)) return kRed;
  if (rule.grey.Holds(v)) return kGrey;
  return preferred2 ? *rule.preferred2 : *rule.notPreferred2;
}

}  // namespace

StsView StsViewOf(const DeviceData &d, bool bypass1Closed, bool bypass2Closed) {
  const ByteView v = View(d);
  const bool pref2 = v.Bit(418, 3);
  StsView out{};
  StsIcons &i = out.icons;
  i.preferredSource2 = pref2;
  i.source1 = Icon(kSource1, v, pref2);
  i.source2 = Icon(kSource2, v, pref2);
  const bool onSource1 = v.Bit(416, 1);
  // Holds the colour of the load's path apart from the system icons, so that a system icon turning
  // red below does not colour the output. Load on source 1 with source 2 preferred gives dark
  // blue.
  QColor c;
  if (onSource1) {
    c = pref2 ? kDarkBlue : kLightBlue;
    i.system1 = c;
    i.system2 = kGrey;
  } else {
    c = pref2 ? kLightBlue : kDarkBlue;
    i.system1 = kGrey;
    i.system2 = c;
  }
  if (v.Bit(418, 1)) i.system1 = kRed;
  if (v.Bit(418, 0)) i.system2 = kRed;
  if (AnyOf(On(416, 2), On(420, 3), On(426, 3)).Holds(v)) i.system1 = i.system2 = kRed;
  i.output = c;

  StsSwitches &s = out.switches;
  s.setBypass = UpsTypeSix(d);
  s.bypass1 = s.setBypass ? v.Bit(425, 1) : bypass1Closed;
  s.bypass2 = s.setBypass ? v.Bit(425, 0) : bypass2Closed;
  const bool noBypass = !s.bypass1 && !s.bypass2;
  // A closed bypass keeps the output from turning red when it is switched off or when both source
  // switches are open; 420 bit 2 turns it red regardless.
  if ((v.Bit(416, 3) && noBypass) || (!v.Bit(416, 3) && noBypass && v.Bit(422, 1) && v.Bit(424, 1)) ||
      v.Bit(420, 2))
    i.output = kRed;
  s.source1 = !v.Bit(422, 1);
  s.source2 = !v.Bit(424, 1);
  // The output switch shows the output as switched on unless the device
  // reports it off.
  s.output = !v.Bit(416, 3);

  auto &f = out.flux;
  // Segments 6 and 7 are assigned only for type '6', so the others need this defined value.
  f.fill(kTransparent);
  for (int k : {0, 2, 4}) f[k] = i.source1;
  for (int k : {1, 3, 5}) f[k] = i.source2;
  out.setFlux67 = UpsTypeSix(d);
  if (out.setFlux67) {
    f[6] = v.Bit(425, 1) ? i.source1 : kGrey;
    f[7] = v.Bit(425, 0) ? i.source2 : kGrey;
  }
  f[8] = f[10] = onSource1 ? i.system1 : kGrey;
  f[9] = f[11] = onSource1 ? kGrey : i.system2;
  f[12] = f[13] = i.output;
  return out;
}

namespace {

struct AlarmRule {
  RecordBit bit;
  bool typeSixOnly;
};
// In order; the last matching rule gives the text: the bit's own condition,
// worded and classed as in the alarm list.
const AlarmRule kStsAlarms[] = {
    {On(425, 2), false}, {On(425, 3), false}, {On(424, 1), false}, {On(422, 1), false},
    {On(425, 0), true},  {On(425, 1), true},  {On(416, 3), false}, {On(419, 3), false},
    {On(419, 2), false}, {On(417, 2), false}, {On(417, 3), false}, {On(423, 0), false},
    {On(421, 0), false}, {On(420, 1), false}, {On(420, 2), false}, {On(422, 3), false},
};

// The alarm list's text of a status bit: one per bit of bytes 416-427.
int ListText(RecordBit bit) { return 631 + (bit.offset - 416) * 4 + bit.bit; }

}  // namespace

QColor StsSourceColour(bool onSource2, bool preferred2) { return onSource2 == preferred2 ? kLightBlue : kDarkBlue; }

StsLine StsStatusLine(const DeviceData &d) {
  const ByteView v = View(d);
  const bool pref2 = v.Bit(418, 3);
  const bool six = UpsTypeSix(d);
  StsLine line{0, 0, kLightBlue, kLightBlue};
  if (v.Bit(416, 1)) {
    line.stateText = 679;
    line.colour = StsSourceColour(false, pref2);
  } else if (v.Bit(416, 0)) {
    line.stateText = 680;
    line.colour = StsSourceColour(true, pref2);
  }
  if (v.Bit(416, 2)) line = {681, 0, kRed, kLightBlue};
  const bool x = !six || !v.Bit(425, 1);
  const bool y = !six || !v.Bit(425, 0);
  // The comma joins both assignments under the one condition. Coming after the 416 bit 2 test,
  // this state replaces text 681.
  if (x && y && (v.Bit(416, 3) || (v.Bit(422, 1) && v.Bit(424, 1)))) line.stateText = 682, line.colour = kRed;
  for (const AlarmRule &rule : kStsAlarms) {
    if ((rule.typeSixOnly && !six) || !v.Holds(rule.bit)) continue;
    // The number follows from the bit's position: 425 bit 2 gives 631 + 9 * 4 + 2 = 669.
    line.alarmText = ListText(rule.bit);
    line.alarmColour = ConditionColour(line.alarmText, kRed);
  }
  return line;
}
