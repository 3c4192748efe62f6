/*
 * Turns a short or long PLOXA answer into the measures, texts and status of a device record.
 * COM_DecodeBinaryAnswer picks the decoder by header and length, and both decoders run through
 * Decode, which works on its own copy of the answer. The nominal data must come first, because the
 * later steps scale by it and test NominalCode. Measures are written at once, while status and
 * alarm bytes wait for the debounce.
 */
#include "ploxa_decode.h"

#include <cstdio>
#include <cstring>

#include "bounded_text.h"
#include "clock.h"
#include "ini/ini_image.h"
#include "shm/shm.h"
#include "slot_status.h"

namespace {

// Offsets inside a PLOXA answer.
constexpr int kStatusByte = 31;   // then the alarm bytes 32..34
constexpr int kStatusBytes = 19;  // 19..30
constexpr int kFlagByte = 100;    // variant and family bits

// Words are sent low byte first: 0x34, 0x12 reads as 0x1234. Bit 0 is the lowest bit.
struct Answer {
  uint8_t A[kPloxaLongAnswer];
  unsigned w(int i) const { return A[i] | (A[i + 1] << 8); }
  bool Bit(int i, int n) const { return ((A[i] >> n) & 1) != 0; }
};

// Keeps the low 16 bits, so a larger result wraps instead of stopping at 65535.
uint16_t U16(unsigned long long v) { return static_cast<uint16_t>(v); }

// Code 3103 is read as three-phase: less 3000 it leaves 103, so the last digit 3 gives variant 0
// and the rest gives 10 kVA. The answer is not const because status bits may be cleared in it.
void DecodeNominal(Answer& a, DeviceData& dd, SMDevice* d, unsigned* va, unsigned* watts) {
  dd.NominalCode = U16(a.w(2));
  bool three = dd.NominalCode >= 3000;
  unsigned c = three ? dd.NominalCode - 3000u : dd.NominalCode;
  unsigned last = c % 10;
  d->PloxaVariant = last <= 3 ? 0 : (a.Bit(kFlagByte, 0) ? 2 : 1);
  dd.NominalPower = U16(c / 10);
  char text[32];
  snprintf(text, sizeof text, "%u kVA", static_cast<unsigned>(dd.NominalPower));
  memset(dd.PowerText1, 0, sizeof dd.PowerText1);
  memset(dd.PowerText3, 0, sizeof dd.PowerText3);
  CopyText(three ? dd.PowerText3 : dd.PowerText1, sizeof dd.PowerText1, text);
  const char* family;
  if (a.Bit(76, 3)) {
    // Ninety percent, rounded down: 15 kVA gives 13. The last branch takes 80 percent, so 15 gives
    // 12.
    dd.NominalActivePower = U16(dd.NominalPower * 9000ull / 10000);
    family = a.Bit(kFlagByte, 5) ? "KWF" : "KVB";
  } else if (a.Bit(kFlagByte, 5)) {
    dd.NominalActivePower = dd.NominalPower;
    family = "KWD";
  } else {
    dd.NominalActivePower = U16(dd.NominalPower * 8000ull / 10000);
    family = "KVB";
  }
  memcpy(dd.Model, family, 4);
  if (dd.NominalPower > 80) {
    // These two status bits mean something else on large devices.
    a.A[20] = static_cast<uint8_t>(a.A[20] & ~0x08);
    // The bits are cleared in the copy before the debounce, so the pattern, the status texts and
    // AnyStatus all see them as 0.
    a.A[24] = static_cast<uint8_t>(a.A[24] & ~0x04);
  }
  dd.GiChars[0] = three ? '4' : '3';
  dd.GiChars[1] = '3';
  dd.GiChars[6] = '2';
  dd.FirmwareNumber = U16(a.w(4));
  unsigned n = dd.FirmwareNumber;
  char* v = dd.SoftwareVersion;
  // 1234 becomes "12.34"; a fifth digit is dropped, so 12345 becomes "23.45".
  v[0] = static_cast<char>('0' + (n / 1000) % 10);
  v[1] = static_cast<char>('0' + (n / 100) % 10);
  v[2] = '.';
  v[3] = static_cast<char>('0' + (n / 10) % 10);
  v[4] = static_cast<char>('0' + n % 10);
  v[5] = '\0';
  *va = dd.NominalPower * 1000u;
  *watts = a.A[73] > 59 ? a.A[73] : a.A[73] + 256u;
}

void DecodeCommon(const Answer& a, DeviceData& dd, unsigned va, unsigned watts) {
  const uint8_t* A = a.A;
  bool three = dd.NominalCode >= 3000;
  // DecodeNominal adds 256 to a byte below 60, which keeps watts within 60..315 and this division
  // away from zero. The quotient is cut before it is used: 10000 / 230 gives 43.
  unsigned perW = va / watts;
  dd.RawWord9 = U16(a.w(9));
  dd.Fin = U16(a.w(41));
  dd.Ipkout[0] = U16(static_cast<unsigned long long>(perW) * A[65] / 10);
  dd.Ipkout[1] = three ? U16(static_cast<unsigned long long>(perW) * A[66] / 10) : 0;
  dd.Ipkout[2] = three ? U16(static_cast<unsigned long long>(perW) * A[67] / 10) : 0;
  dd.Fout = U16(a.w(68));
  dd.Autonomy = U16(a.w(6));
  dd.BatteryCharge = A[8];
  // Under header 0xF0 with flag bit 7 clear, bytes 43 and 44 are two separate readings and twice
  // the lower one counts: 120 and 118 give 236. Otherwise they form one word.
  if (A[0] == 0xF0 && !a.Bit(kFlagByte, 7))
    dd.Vbat = U16(2u * (A[43] < A[44] ? A[43] : A[44]));
  else
    dd.Vbat = U16(a.w(43));
  dd.Ibat = U16(a.w(45));
  dd.RawByte47 = A[47];
  dd.RawByte11 = A[11];
  memcpy(dd.DeviceClock, A + 12, sizeof dd.DeviceClock);
  snprintf(dd.DeviceClockText, sizeof dd.DeviceClockText, "%02u.%02u.%02u %02u:%02u:%02u", A[15], A[16],
           A[17], A[14], A[13], A[12]);
  dd.RawByte18 = A[18];
  dd.SystemTemp = A[48];
  dd.RawByte49 = A[49];
  dd.RawByte50 = A[50];
  dd.NomAhBatt = U16(a.w(74));
  for (int k = 0; k < 6; ++k) dd.RawBytes76[k] = A[76 + k];
  for (int k = 0; k < 4; ++k) dd.RawWords83[k] = U16(a.w(83 + 2 * k));
  const int dateBytes[8] = {91, 92, 93, 94, 96, 97, 99, 100};
  for (int k = 0; k < 8; ++k) dd.RawDateBytes[k] = A[dateBytes[k]];
  // The groups are stored year first and printed day first: "2024" at 91, "05" at 96 and "31" at
  // 99 give 31.05.2024.
  snprintf(dd.RawDateText, sizeof dd.RawDateText, "%c%c.%c%c.%c%c%c%c", A[99], A[100], A[96], A[97], A[91],
           A[92], A[93], A[94]);
  dd.RawByte95 = A[95];
  dd.RawByte98 = A[98];
  dd.Fbypass = U16(a.w(57));
}

// The short answer carries mostly single bytes, scaled here by the nominal values. With va 10000,
// an input current byte of 50 gives 14 * 50 / 10 = 70, and an input voltage byte of 100 gives 230.
void DecodeShortMeasures(const Answer& a, DeviceData& dd, unsigned va, unsigned watts) {
  const uint8_t* A = a.A;
  bool three = dd.NominalCode >= 3000;
  unsigned perW = va / watts;
  for (int k = 0; k < 3; ++k) {
    dd.Vin[k] = U16(A[35 + k] * 230u / 100);
    dd.Iin[k] = U16(static_cast<unsigned long long>(va / 690) * A[38 + k] / 10);
    dd.Vout[k] = U16(a.Bit(79, 7) ? A[59 + k] * 2u : A[59 + k]);
    dd.Load[k] = A[62 + k];
    dd.Vbypass[k] = U16(A[0] == 0xF0 ? 2u * A[51 + 2 * k] : a.w(51 + 2 * k));
  }
  if (three) {
    // The load is shared by three phases, hence 30 instead of 10: with perW 100, a load byte of 60
    // gives 200 here and 600 on a single-phase device.
    for (int k = 0; k < 3; ++k) dd.Iout[k] = U16(static_cast<unsigned long long>(perW) * A[62 + k] / 30);
  } else {
    dd.Iout[0] = U16(static_cast<unsigned long long>(perW) * A[62] / 10);
    dd.Iout[1] = 0;
    dd.Iout[2] = 0;
  }
}

// The long answer has measured words, so no nominal scaling is needed. Voltages lose their last
// digit (2304 becomes 230) and currents stay as sent.
void DecodeLongMeasures(const Answer& a, DeviceData& dd) {
  const uint8_t* A = a.A;
  for (int k = 0; k < 3; ++k) {
    dd.Vin[k] = U16(a.w(117 + 2 * k) / 10);
    dd.Iin[k] = U16(a.w(123 + 2 * k));
    dd.Vout[k] = U16(a.w(135 + 2 * k) / 10);
    dd.Iout[k] = U16(a.w(141 + 2 * k));
    uint8_t x = A[62 + k], y = A[52 + 2 * k];
    // Two load bytes are sent for each phase; the higher one is shown.
    dd.Load[k] = x > y ? x : y;
    dd.Vbypass[k] = U16(a.w(129 + 2 * k) / 10);
  }
}

bool Bit(unsigned v, int n) { return ((v >> n) & 1u) != 0; }

// Later tests override earlier ones, so the order is the priority. Status 0x08 gives the text with
// the autonomy, 0x10 gives text 89, and 0x18 gives text 85. StatusBits and AlarmBytes must already
// be stored in dd.
void BuildStatusText(const DeviceData& dd, char* out, size_t outSize) {
  unsigned s = dd.StatusBits;
  const uint8_t* al = dd.AlarmBytes;
  const char* text = StatusTextOf(80);
  if (Bit(s, 7)) text = StatusTextOf(81);
  if (Bit(s, 1) || (al[0] & 1) || Bit(al[1], 4) || Bit(al[1], 5) || Bit(al[1], 6)) text = StatusTextOf(88);
  CopyText(out, outSize, text);
  if (Bit(s, 3))
    snprintf(out, outSize, "%s %s %u %s", StatusTextOf(84), StatusTextOf(82),
             static_cast<unsigned>(dd.Autonomy), StatusTextOf(83));
  if (Bit(s, 4)) CopyText(out, outSize, Bit(s, 3) ? StatusTextOf(85) : StatusTextOf(89));
}

void CommitStatus(int slot, const Answer& a, DeviceData& dd) {
  const uint8_t* A = a.A;
  dd.StatusBits = A[kStatusByte];
  memcpy(dd.AlarmBytes, A + kStatusByte + 1, 3);
  snprintf(dd.AlarmText, sizeof dd.AlarmText, "a=%02X%02X-%02X%02X", A[31], A[32], A[33], A[34]);
  memcpy(dd.StatusBytes, A + kStatusBytes, 12);
  snprintf(dd.StatusBytesText, sizeof dd.StatusBytesText,
           "s=%02X%02X c=%02X%02X b=%02X%02X r=%02X%02X-%02X i=%02X%02X-%02X", A[19], A[20], A[21], A[22],
           A[23], A[24], A[25], A[26], A[27], A[28], A[29], A[30]);
  for (int k = 0; k < 8; ++k) dd.StatusFlags[k] = Bit(A[kStatusByte], k) ? 1 : 0;
  dd.AnyAlarm = (A[31] | A[32] | A[33] | A[34]) != 0 ? 1 : 0;
  // Bit 1 of byte 20 alone does not raise AnyStatus, though StatusBytes still holds it.
  unsigned any = A[19] | (A[20] & ~0x02u);
  for (int i = 21; i <= 30; ++i) any |= A[i];
  dd.AnyStatus = any != 0 ? 1 : 0;
  char text[sizeof(SMDevice::StatusText)];
  BuildStatusText(dd, text, sizeof text);
  CommitSlotStatus(slot, A[kStatusByte], text);
}

// Status and alarm bytes count only after they stayed the same for
// DelayOfAlarm seconds.
void DebounceAndCommit(int slot, const Answer& a, DeviceData& dd) {
  uint8_t pattern[16];
  pattern[0] = a.A[kStatusByte];
  memcpy(pattern + 1, a.A + kStatusByte + 1, 3);
  memcpy(pattern + 4, a.A + kStatusBytes, 12);
  uint8_t committed[16];
  // Same byte order as pattern, or the comparison below would never match.
  committed[0] = static_cast<uint8_t>(dd.StatusBits);
  memcpy(committed + 1, dd.AlarmBytes, 3);
  memcpy(committed + 4, dd.StatusBytes, 12);
  // The cast above drops the high bits of StatusBits: 0x100 would pass for status 0. The range
  // test makes such a value count as different.
  bool same = dd.StatusBits <= 0xFF && memcmp(pattern, committed, sizeof pattern) == 0;
  int r = DebounceStatus(PloxaPending(slot), pattern, sizeof pattern, same, ClockSeconds(),
                         INI.System.DelayOfAlarm);
  if (r == kDebounceCommit) CommitStatus(slot, a, dd);
}

// Returns 1 before anything is written when the slot, the record or the answer is unusable. A null
// d means the slot's record in SM_DEV. Bytes beyond the needed length are ignored.
int Decode(int slot, const uint8_t* answer, size_t n, SMDevice* d, bool longAnswer) {
  if (slot < 0 || slot >= kDeviceSlots) return 1;
  if (d == nullptr) d = SM_DEV[slot];
  size_t need = longAnswer ? kPloxaLongAnswer : kPloxaShortAnswer;
  if (d == nullptr || answer == nullptr || n < need) return 1;
  Answer a{};
  memcpy(a.A, answer, need);
  DeviceData& dd = d->Data;
  unsigned va = 0, watts = 1;
  DecodeNominal(a, dd, d, &va, &watts);
  DecodeCommon(a, dd, va, watts);
  if (longAnswer)
    DecodeLongMeasures(a, dd);
  else
    DecodeShortMeasures(a, dd, va, watts);
  DebounceAndCommit(slot, a, dd);
  return 0;
}

}  // namespace

int DecodeDeviceDataC0(int slot, const uint8_t* answer, size_t n, SMDevice* d) {
  return Decode(slot, answer, n, d, false);
}

int DecodeDeviceDataB0(int slot, const uint8_t* answer, size_t n, SMDevice* d) {
  return Decode(slot, answer, n, d, true);
}

// For address 3 a short answer starts with 0xC3 or 0xF3, then 0x67. The long header B0 A4 holds no
// address, so it fits any device. A known header with too few bytes is still kPloxaNone.
int PloxaAnswerKind(uint8_t address, const uint8_t* answer, size_t n) {
  if (answer == nullptr || n < 2) return kPloxaNone;
  unsigned c0 = (address + 0xC0u) & 0xFFu, f0 = (address + 0xF0u) & 0xFFu;
  if (answer[1] == 0x67 && (answer[0] == c0 || answer[0] == f0))
    return n >= kPloxaShortAnswer ? kPloxaShort : kPloxaNone;
  if (answer[0] == 0xB0 && answer[1] == 0xA4) return n >= kPloxaLongAnswer ? kPloxaLong : kPloxaNone;
  return kPloxaNone;
}

int COM_DecodeBinaryAnswer(int slot, const uint8_t* answer, size_t n) {
  if (slot < 0 || slot >= kDeviceSlots || SM_DEV[slot] == nullptr) return 1;
  SMDevice* d = SM_DEV[slot];
  int kind = PloxaAnswerKind(d->SerialAddress, answer, n);
  if (kind == kPloxaNone) return 1;
  // A record already being decoded is not waited for: this call leaves the answer undecoded and
  // returns 2, apart from 1 for an unusable one.
  if (d->DecodeGuard) return 2;
  d->DecodeGuard = 1;
  int r = kind == kPloxaShort ? DecodeDeviceDataC0(slot, answer, n, d) : DecodeDeviceDataB0(slot, answer, n, d);
  d->DecodeGuard = 0;
  return r;
}
