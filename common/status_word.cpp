/*
 * Turns the raw status and alarm bytes of a device slot into one status word and keeps the slot's
 * battery timing. Both public entry points run the same calculation and differ only in the clock
 * and in the viewer flag. A slot with lost communication leaves early; otherwise the device type
 * picks the function that builds the word, and the on-battery bit of that word drives the timer.
 * BatteryStartTime carries the timer from call to call, with 0 meaning that none is running.
 */
#include "status_word.h"

#include "clock.h"
#include "ini/device_type.h"
#include "shm/shm_layout.h"

// Bit 19, for example, is bit 3 of bytes[2]. The length is not known here, so the caller must keep
// n inside the array.
int GetBit(const uint8_t* bytes, unsigned n) {
  if (bytes == nullptr) return 0;
  return (bytes[n / 8] >> (n % 8)) & 1;
}

void SetBit(uint8_t* bytes, unsigned n, int value) {
  if (bytes == nullptr) return;
  uint8_t mask = static_cast<uint8_t>(1u << (n % 8));
  if (value)
    bytes[n / 8] = static_cast<uint8_t>(bytes[n / 8] | mask);
  else
    bytes[n / 8] = static_cast<uint8_t>(bytes[n / 8] & ~mask);
}

namespace {

inline bool Bit(unsigned value, unsigned n) { return ((value >> n) & 1u) != 0; }

uint16_t PloxaWord(const DeviceData& d, bool viewer) {
  unsigned s = d.StatusBits;
  const uint8_t* a = d.AlarmBytes;
  unsigned a2 = d.AlarmBytes[2];
  unsigned b22 = d.StatusBytes[3];  // byte 419
  uint16_t w = 0;
  if (Bit(s, 7)) w |= 0x0001;
  if (Bit(s, 3) && Bit(s, 4)) w |= 0x0002;
  if (Bit(s, 3)) w |= 0x0004;
  // Bit 3 of a2 blocks 0x0008 for the daemon and raises 0x0020 below instead; for the viewer it
  // does neither.
  if ((Bit(s, 1) || GetBit(a, 0) || GetBit(a, 12) || GetBit(a, 13) || GetBit(a, 14)) && (viewer || !Bit(a2, 3)))
    w |= 0x0008;
  // Above 3 means that at least one of bits 2 to 7 is set: a[0] = 3 does not count, 4 does.
  if (a[0] > 3 || (a[1] & 0x0F) != 0) w |= 0x0010;
  if (Bit(b22, 1) || Bit(a2, 2) || (!viewer && Bit(a2, 3))) w |= 0x0020;
  if (GetBit(a, 16)) w |= 0x0040;
  // Excludes the condition of 0x0400, so the two bits never appear together.
  if (b22 > 3 && !Bit(b22, 1) && !Bit(a2, 2)) w |= 0x0080;
  if (Bit(s, 6)) w |= 0x0100;
  if (Bit(s, 2)) w |= 0x0200;
  if (Bit(b22, 1) || Bit(a2, 2)) w |= 0x0400;
  if (GetBit(a, 19) || GetBit(a, 20) || GetBit(a, 23)) w |= 0x0800;
  return w;
}

uint16_t VarkoWord(const DeviceData& d, bool viewer) {
  const uint8_t* r = d.StatusBytes;  // byte 416 on
  // The on-battery bit 0x0004 comes from this copy; the tests below can add bits but not clear
  // them.
  uint16_t w = static_cast<uint16_t>(d.StatusByteCopy & 0x7F);
  if (Bit(r[4], 3) || (viewer && Bit(r[0], 2))) w |= 0x0010;
  // Inverted: the bit is raised while the device's own bit is clear.
  if (!Bit(r[0], 3)) w |= 0x0020;
  if (Bit(r[4], 1)) w |= 0x0040;
  if (Bit(r[2], 0)) w |= 0x0100;
  if (Bit(r[2], 3)) w |= 0x0200;
  if (Bit(r[3], 2)) w |= 0x0800;
  if (Bit(r[1], 2) && Bit(r[1], 3)) w |= 0x1000;
  if (Bit(r[3], 1)) w |= 0x2000;
  return w;
}

// fixedNow nullptr: the daemon clock, read only where the timing needs it.
void Calc(SMDevice* slot, const int64_t* fixedNow, bool viewer) {
  if (slot == nullptr) return;
  DeviceData& d = slot->Data;
  slot->StatusText[sizeof slot->StatusText - 1] = '\0';
  if (slot->CS > 200) {
    // The earlier bits stay and only the lost-communication bit is added. Clearing the start time
    // makes a later on-battery word begin a new period.
    slot->StatusWord = static_cast<uint16_t>(slot->StatusWord | kStatusCommLost);
    slot->BatterySeconds = 0;
    slot->BatteryStartTime = 0;
    slot->BatteryPercent = viewer ? 0xFFFF : 255;
    slot->BatteryMinutes = 0xFFFF;
    return;
  }
  uint16_t word = 0;
  switch (slot->DeviceType) {
    case kDevPloxa:
      // Derived from the code while the power is still 0: code 3100 gives 10, code 2000 gives 200.
      if (d.NominalPower == 0) {
        unsigned c = d.NominalCode;
        d.NominalPower = static_cast<uint16_t>(c >= 3000 ? (c - 3000) / 10 : c / 10);
      }
      word = PloxaWord(d, viewer);
      break;
    case kDevVarko:
    case kDevJqw:
      word = VarkoWord(d, viewer);
      break;
    default:
      break;
  }
  if (slot->DeviceType == kDevPloxa || slot->DeviceType == kDevVarko ||
      slot->DeviceType == kDevJqw) {
    slot->BatteryPercent = d.BatteryCharge > 254 ? 0xFFFF : d.BatteryCharge;
    slot->BatteryMinutes = d.Autonomy;
  }
  slot->StatusWord = word;
  const int64_t now = fixedNow ? *fixedNow : Now.load();
  if (word & kStatusOnBattery) {
    // Only the first call of a period stores the start and counts an operation; later calls
    // measure from that start.
    if (slot->BatteryStartTime == 0) {
      slot->BatteryStartTime = static_cast<uint32_t>(now);
      slot->BatteryOperations = static_cast<uint16_t>(slot->BatteryOperations + 1);
    }
    int64_t seconds = now - static_cast<int64_t>(slot->BatteryStartTime);
    // A clock set back gives 0 rather than a negative time, and periods beyond 65535 seconds stay
    // at that value instead of wrapping.
    if (seconds < 0) seconds = 0;
    slot->BatterySeconds = static_cast<uint16_t>(seconds > 0xFFFF ? 0xFFFF : seconds);
  } else {
    slot->BatterySeconds = 0;
    slot->BatteryStartTime = 0;
  }
}

}  // namespace

void CalcStatusWord(SMDevice* slot) { Calc(slot, nullptr, false); }

void CalcStatusWordFor(SMDevice* slot, int64_t now, StatusWordRules rules) {
  Calc(slot, &now, rules == kStatusRulesViewer);
}
