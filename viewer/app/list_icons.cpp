/*
 * Turns the raw status of one device slot into a picture path. ChooseListIcon finds the device
 * type in kFamilies, runs the rule named there, and joins the family name and the state name into
 * the path. Each rule tests its conditions from most to least urgent and returns the first that
 * holds, so the order of the tests is the priority. Nothing is stored between calls.
 */
#include "list_icons.h"

namespace {

enum State { kKeep, kOk, kWarning, kFault, kAcfail, kBypass, kCommlost };
// Indexed by State, so both lists must keep the same order.
const char *const kStateName[] = {"", "ok", "warning", "fault", "acfail", "bypass", "commlost"};

// The byte numbers in the rules count from the start of Data, so a change to its layout shifts
// them all.
const uint8_t *Bytes(const SMDevice &d) { return reinterpret_cast<const uint8_t *>(&d.Data); }
bool Bit(const uint8_t *b, int byte, int bit) { return ((b[byte] >> bit) & 1) != 0; }

// Bits that mean a condition when set (set) or when clear (clear), per byte.
struct ByteMask {
  uint16_t byte;
  uint8_t set;
  uint8_t clear;
};
// True as soon as one bit is in its alarming position. The entry {221, 0x80, 0x54} matches when
// bit 7 is set or when bit 2, 4 or 6 is clear.
template <size_t N>
bool Any(const uint8_t *b, const ByteMask (&masks)[N]) {
  for (const ByteMask &m : masks)
    if ((b[m.byte] & m.set) != 0 || (~b[m.byte] & m.clear) != 0) return true;
  return false;
}

constexpr uint16_t kCommLostBit = 0x8000;

State UpsState(const SMDevice &d, uint8_t type) {
  const uint16_t sw = d.StatusWord;
  const uint8_t *b = Bytes(d);
  // For these devices bit 0x1000 also means bypass, provided 0x0020 is clear.
  const bool variant = type == 14 || (b[659] != '1' && b[659] != '2');
  if (sw & kCommLostBit) return kCommlost;
  // A status word of 0x0005 has bits for both fault and acfail; fault is tested first and wins.
  if (sw & 0x03D1) return kFault;
  if (sw & 0x0004) return kAcfail;
  if (sw & 0x0002) return kWarning;
  if ((sw & 0x0008) || (variant && (sw & 0x1000) && !(sw & 0x0020))) return kBypass;
  return kOk;
}

const ByteMask kJqwFault[] = {{218, 0x04, 0}, {219, 0x2C, 0}, {220, 0, 0x40},
                              {221, 0x03, 0}, {222, 0x74, 0}, {223, 0x10, 0}};
const ByteMask kJqwWarning[] = {{218, 0xD3, 0x08}, {219, 0x93, 0}, {220, 0x30, 0}, {221, 0x80, 0x54}, {222, 0x8B, 0}};

// Communication is judged by the cabinets' slots, not by the status word of d: one cabinet that
// passes the test is enough, and null cabinets give commlost.
State JqwState(const SMDevice *const *slotTable, const SMDevice &d, const uint16_t *cabinets) {
  bool communicating = false;
  for (int k = 0; cabinets != nullptr && k < 4; ++k) {
    const int s = CabinetSlot(cabinets[k]);
    if (s >= 0 && slotTable[s] != nullptr && (slotTable[s]->CS < 200 || Bytes(*slotTable[s])[0] < 200)) communicating = true;
  }
  if (!communicating) return kCommlost;
  const uint8_t *b = Bytes(d);
  if (Any(b, kJqwFault)) return kFault;
  if (b[225] == 6) return kAcfail;
  if (Any(b, kJqwWarning)) return kWarning;
  if (b[225] == 11 || b[225] == 4) return kBypass;
  return kOk;
}

const ByteMask kStsFault[] = {{416, 0x04, 0}, {417, 0x0C, 0}, {418, 0x07, 0}, {420, 0x0E, 0}, {421, 0x0D, 0},
                              {422, 0x0D, 0}, {423, 0x0D, 0}, {424, 0x0D, 0}, {426, 0x08, 0}};

State StsState(const SMDevice &d) {
  if (d.StatusWord & kCommLostBit) return kCommlost;
  const uint8_t *b = Bytes(d);
  if (Any(b, kStsFault)) return kFault;
  const bool a = Bit(b, 422, 1), bb = Bit(b, 424, 1);
  if (b[659] != '6') {
    if (Bit(b, 416, 3) || (a && bb)) return kFault;
  } else {
    const bool c = !Bit(b, 425, 1), dd = !Bit(b, 425, 0);
    // Reduces to the same trigger as above, counted only while bits 0 and 1 of byte 425 are both
    // clear.
    if (Bit(b, 416, 3) ? (c && dd) : (c && dd && a && bb)) return kFault;
  }
  // Bit 3 of byte 418 decides which of the two positions is the normal one: when clear, bit 1
  // gives ok and bit 0 bypass; when set, they swap.
  if (Bit(b, 416, 1)) return Bit(b, 418, 3) ? kBypass : kOk;
  if (Bit(b, 416, 0)) return Bit(b, 418, 3) ? kOk : kBypass;
  return kKeep;
}

State KzdState(const SMDevice &d) {
  if (d.StatusWord & kCommLostBit) return kCommlost;
  const uint8_t *b = Bytes(d);
  bool warning = false;
  for (int i = 420; i <= 427; ++i) {
    if (b[i] == '5' || b[i] == '6') return kFault;
    // Only noted, since a later byte may still be a fault: '3' followed by '5' gives fault.
    if (b[i] >= '2' && b[i] <= '4') warning = true;
  }
  if (Bit(b, 417, 3) || Bit(b, 417, 2) || Bit(b, 416, 0)) return kFault;
  if ((b[416] & 0x0E) != 0 || Bit(b, 417, 1) || warning) return kWarning;
  return kOk;
}

enum Rule { kUps, kJqw, kSts, kKzd };
struct Family {
  uint8_t deviceType;
  const char *family;
  const char *memberFamily;  // of a parallel-group member
  Rule rule;
};
const Family kFamilies[] = {
    {14, "ups single", "group_parallel", kUps}, {21, "ups single", "group_parallel", kUps},
    {24, "jqw system", "jqw system", kJqw},     {30, "sts", "sts", kSts},
    {31, "sts", "sts", kKzd},
};

}  // namespace

int CabinetSlot(uint16_t key) { return key >= 1 && key <= 16 ? key - 1 : -1; }

std::string ChooseListIcon(const SMDevice *const *slotTable, int slot, bool groupMember, const uint16_t *cabinets) {
  if (slotTable == nullptr || slot < 0 || slot >= 16 || slotTable[slot] == nullptr) return "";
  const SMDevice &d = *slotTable[slot];
  for (const Family &f : kFamilies) {
    if (f.deviceType != d.DeviceType) continue;
    State s = kKeep;
    switch (f.rule) {
      case kUps: s = UpsState(d, f.deviceType); break;
      case kJqw: s = JqwState(slotTable, d, cabinets); break;
      case kSts: s = StsState(d); break;
      case kKzd: s = KzdState(d); break;
    }
    // Without this exit a kept state would yield a path ending in "_.png". For comparison, a type
    // 21 group member with status word 0x0002 yields "group_parallel_warning.png".
    if (s == kKeep) return "";
    return std::string(":/images/merilon/") + (groupMember ? f.memberFamily : f.family) + "_" + kStateName[s] + ".png";
  }
  return "";
}
