#include "alarm_sources.h"

#include "bit_rules.h"
#include "conditions.h"
#include "status_colours.h"
#include "sts_status.h"

#include "shm/shm_layout.h"

#include <initializer_list>

using namespace status_colour;

namespace {

constexpr uint16_t kStatusBytes = 416;
constexpr uint16_t kAlarmBytes = 400;
constexpr uint16_t kRcBytes = 428;

ByteView View(const DeviceData &d) { return {reinterpret_cast<const uint8_t *>(&d), sizeof d}; }

bool In(int text, std::initializer_list<int> texts) {
  for (int t : texts)
    if (t == text) return true;
  return false;
}

// A text replaced for one bit of a run of sources.
struct TextOverride {
  int bit;
  int text;
};
template <size_t N>
int Override(const TextOverride (&table)[N], int bit, int text) {
  for (const TextOverride &o : table)
    if (o.bit == bit) return o.text;
  return text;
}

struct Builder {
  AlarmPass &pass;
  void Add(AlarmList list, int text, bool active, const QColor &colour, bool mixes, uint8_t module = 0,
           bool refresh = false) {
    pass.sources.push_back({list, text, module, active, colour, mixes, refresh});
  }
  // Bits first..last of the bytes from `base`, bit n giving text textBase + n.
  template <class Each>
  void Run(const ByteView &v, uint16_t base, int first, int last, Each each) {
    for (int n = first; n <= last; ++n) each(n, v.Bit(static_cast<uint16_t>(base + n / 8), n % 8));
  }
};

// PLOXA: the variant families (last digit 4-9 of the power code) name their
// status and alarm bits differently.
const TextOverride kPloxaLowStatus[] = {{65, 107}, {66, 108}, {78, 120}, {79, 121}, {90, 132}};
const TextOverride kPloxaVariantStatus[] = {
    {8, 168},  {10, 170}, {15, 175}, {22, 182}, {23, 183}, {43, 203}, {45, 205}, {48, 177}, {49, 178},
    {50, 179}, {58, 187}, {61, 190}, {62, 191}, {63, 192}, {64, 193}, {65, 194}, {68, 197}, {69, 198},
    {71, 200}, {75, 204}, {90, 206}};
const TextOverride kPloxaAlarms[] = {{2, 157}, {4, 159}, {5, 160}, {7, 162}, {9, 164}, {11, 166}};
const TextOverride kPloxaVariantAlarms[] = {{2, 167}, {7, 172}, {4, 159}, {11, 166}};

// The status bits of byte 398 that name a condition of the status word: the
// condition's text (as a VARKO UPS shows it); the others are UPS warnings.
const TextOverride kPloxaConditions[] = {{1, 358}, {2, 362}, {3, 352}, {4, 351}, {6, 359}, {7, 369}};

void Ploxa(Builder &b, const ByteView &v, const DeviceData &d) {
  unsigned c = d.NominalCode;
  if (c >= 3000) c -= 3000;
  const unsigned digit = c % 10;
  const bool variant = v.Bit(338, 4) || v.Bit(365, 7);
  // A bit that raises a condition of the status word lists in the condition's class.
  // An information does not colour the list.
  const auto orange = [&](int text, bool on) {
    const QColor colour = ConditionColour(text, kOrange);
    b.Add(AlarmList::kSystem, text, on, colour, !SameColour(colour, kLightBlue));
  };
  b.Run(v, 398, 0, 7, [&](int n, bool on) {
    const int text = Override(kPloxaConditions, n, 122 + n);
    b.Add(AlarmList::kSystem, text, on, ConditionColour(text, text == 358 ? kDarkBlue : kOrange), true);
  });
  b.Run(v, kStatusBytes, 0, 95, [&](int n, bool on) {
    if (digit <= 3) {
      if (digit <= 1 && (n == 65 || n == 66)) return;
      orange(digit >= 2 ? Override(kPloxaLowStatus, n, 11 + n) : 11 + n, on);
    } else {
      orange(variant ? Override(kPloxaVariantStatus, n, 207 + n) : 207 + n, on);
    }
  });
  b.Run(v, kAlarmBytes, 0, 23, [&](int n, bool on) {
    int text = 133 + n;
    if (digit >= 4) text = variant ? Override(kPloxaVariantAlarms, n, text) : Override(kPloxaAlarms, n, text);
    // The load on bypass reads as on the drawing and the status line.
    const QColor colour = In(text, {133, 145, 146, 147}) ? kDarkBlue : ConditionColour(text, kRed);
    b.Add(AlarmList::kSystem, text, on, colour, !SameColour(colour, kLightBlue));
  });
}

// The conditions of a VARKO UPS that the daemon confirms only after they held
// for DelayOfAlarm: its status byte carries them, the status characters show
// them at once. The list takes them from the status byte, as the status line
// and the event log do, so no entry comes before its confirmation.
struct ConfirmedBit {
  int text;
  uint8_t flag;  // of the confirmed status byte
};
const ConfirmedBit kVarkoConfirmed[] = {{369, 0x01}, {351, 0x02}, {352, 0x04}, {358, 0x08}};

// VARKO standard UPS: the five status characters, then the RC bits.
void Varko(Builder &b, const ByteView &v, const SMDevice &device, int topology) {
  const bool bypassByWord = topology != 0 && (device.StatusWord & (1u << 12)) && !(device.StatusWord & (1u << 5));
  for (int i = 0; i < 20; ++i) {
    // The last character's alarm bit raises the UPS alarm as the first's does.
    const int text = i == 19 ? 353 : 351 + i;
    if (text == 363 || (text == 358 && bypassByWord)) continue;
    bool on = v.Bit(static_cast<uint16_t>(kStatusBytes + i / 4), i % 4);
    for (const ConfirmedBit &c : kVarkoConfirmed)
      if (c.text == text) on = (device.Data.StatusByteCopy & c.flag) != 0;
    if (ConditionOfText(text) != nullptr)
      b.Add(AlarmList::kSystem, text, on, ConditionColour(text, kRed), true);
    else if (text == 358)
      b.Add(AlarmList::kSystem, text, on, kDarkBlue, true);
    else if (In(text, {354, 355, 356, 357, 360, 361, 364}))
      b.Add(AlarmList::kSystem, text, on, kLightBlue, false);
    else
      b.Add(AlarmList::kSystem, text, on, kOrange, true);
  }
  b.Run(v, kRcBytes, 0, 159, [&](int n, bool on) {
    const int text = 384 + n;
    if (text <= 399)
      b.Add(AlarmList::kSystem, text, on, kLightBlue, false);
    else
      b.Add(AlarmList::kSystem, text, on, text <= 447 ? kOrange : kRed, true);
  });
}

// Modular systems: texts 311 + n for the bits of the system bytes and of the
// cabinet record, with the same classes on both lists.
void JqwBit(Builder &b, AlarmList list, int text, bool bit) {
  if (text == 338 || text == 340) return;
  if (In(text, {314, 333, 337, 339, 341})) {
    // active while the bit is 0; only the cabinet list mixes its orange in
    b.Add(list, text, !bit, kOrange, list == AlarmList::kCabinet);
  } else if (In(text, {327, 330, 610, 613, 614, 615})) {
    b.Add(list, text, bit, kLightBlue, false);
  } else if (text == 329) {
    b.Add(list, text, bit, kDarkBlue, false);
  } else {
    b.Add(list, text, bit, QColor(), false, 0, true);
  }
}

struct ColourStep {
  BitCondition when;
  const QColor *colour;
};
const ColourStep kJqwSystemStart[] = {
    {AnyOf(On(220, 2)), &kDarkBlue},
    {AnyOf(On(223, 0), On(223, 1)), &kGrey},
    {AnyOf(On(219, 0), On(219, 1), On(222, 3), On(218, 6), On(218, 7)), &kOrange},
    {AnyOf(On(219, 2), On(219, 3), On(222, 2), On(222, 4), On(222, 5), On(218, 2), On(218, 4)), &kRed},
};
const ColourStep kJqwCabinetStart[] = {
    {AnyOf(On(2, 2)), &kDarkBlue},
    {AnyOf(On(4, 2), On(4, 3)), &kGrey},
    {AnyOf(On(1, 0), On(1, 1), On(4, 1), On(0, 6), On(0, 7)), &kOrange},
    {AnyOf(On(1, 2), On(1, 3), On(4, 4), On(4, 5), On(4, 7), On(0, 2), On(0, 4)), &kRed},
};
template <size_t N>
QColor StartColour(const ColourStep (&steps)[N], const ByteView &v) {
  QColor c = kLightBlue;
  for (const ColourStep &s : steps)
    if (s.when.Holds(v)) c = MixStatusColours(*s.colour, c);
  return c;
}

void Jqw(Builder &b, const ByteView &v, const DeviceData &d, bool cabinetLive, int record) {
  b.pass.systemStart = StartColour(kJqwSystemStart, v);
  b.Run(v, 218, 0, 31, [&](int n, bool on) { JqwBit(b, AlarmList::kSystem, 311 + n, on); });
  b.Run(v, 222, 0, 15, [&](int n, bool on) { JqwBit(b, AlarmList::kSystem, 600 + n, on); });
  if (!cabinetLive || record < 0 || record > 3) {
    b.pass.cabinetLost = true;
    return;
  }
  const ByteView r{reinterpret_cast<const uint8_t *>(&d.JqwCabinet[record]), sizeof d.JqwCabinet[record]};
  b.pass.cabinetStart = StartColour(kJqwCabinetStart, r);
  b.Run(r, 0, 0, 31, [&](int n, bool on) { JqwBit(b, AlarmList::kCabinet, 311 + n, on); });
  b.Run(r, 0, 33, 39, [&](int n, bool on) { b.Add(AlarmList::kCabinet, 311 + n, on, QColor(), false, 0, true); });
}

// Transfer switch: the twelve status characters, four bits each.
void Sts(Builder &b, const ByteView &v) {
  const bool preferred2 = v.Bit(418, 3);
  for (int i = 0; i < 48; ++i) {
    const int text = 631 + i;
    if (In(text, {642, 652, 660, 675, 676, 677, 678})) continue;
    const bool on = v.Bit(static_cast<uint16_t>(kStatusBytes + i / 4), i % 4);
    // The source the load is on reads as on the status line.
    if (text == 631 || text == 632) {
      b.Add(AlarmList::kSystem, text, on, StsSourceColour(text == 631, preferred2), false);
      continue;
    }
    const bool notice = In(text, {631, 632, 635, 636, 643, 644, 647, 673});
    b.Add(AlarmList::kSystem, text, on, ConditionColour(text, notice ? kLightBlue : kRed), true);
  }
}

// Multi-module device: input and system bits, then the module states. A
// module in fault has a text of its own, as the daemon logs it; a module shut
// down is one condition whichever module it is; a warning names its module.
const RecordBit kKzdBits[] = {On(416, 0), On(416, 1), On(416, 2), On(416, 3), On(417, 1), On(417, 2), On(417, 3)};
const int kKzdBitTexts[] = {818, 819, 820, 821, 823, 824, 825};

// The module states, each swept over the eight modules in turn.
struct KzdSweep {
  uint8_t state;
  int text;       // kKzdModuleFaultFirst: the module's own text
  bool numbered;  // the entry names its module
};
const KzdSweep kKzdSweeps[] = {{'2', 836, true}, {'3', 837, true}, {'5', kKzdModuleFaultFirst, false}, {'6', 835, false}};

void Kzd(Builder &b, const ByteView &v) {
  for (size_t i = 0; i < sizeof kKzdBits / sizeof kKzdBits[0]; ++i)
    b.Add(AlarmList::kSystem, kKzdBitTexts[i], v.Holds(kKzdBits[i]), ConditionColour(kKzdBitTexts[i], kRed), true);
  for (const KzdSweep &s : kKzdSweeps) {
    for (uint8_t m = 1; m <= 8; ++m) {
      const int text = s.text == kKzdModuleFaultFirst ? kKzdModuleFaultFirst + m - 1 : s.text;
      b.Add(AlarmList::kSystem, text, v.Byte(419 + m) == s.state, ConditionColour(text, kRed), true,
            s.numbered ? m : 0);
    }
  }
}

}  // namespace

AlarmPass AlarmPassOf(const SMDevice &device, int topology, bool cabinetLive, int cabinetRecord) {
  AlarmPass pass{true, kLightBlue, kLightBlue, false, {}};
  Builder b{pass};
  const ByteView v = View(device.Data);
  switch (device.DeviceType) {
    case 14: Ploxa(b, v, device.Data); break;
    case 21: Varko(b, v, device, topology); break;
    case 24: Jqw(b, v, device.Data, cabinetLive, cabinetRecord); break;
    case 30: Sts(b, v); break;
    case 31: Kzd(b, v); break;
    default: pass.known = false; break;
  }
  return pass;
}
