/*
 * Turns a received answer frame into the fields of a slot's DeviceData and derives the slot's
 * status from them. The command letters pick one field decoder, which walks the data characters
 * through a Reader; it runs on a copy first and on the real record only when nothing was missing.
 * GN and RS decoding for type 21 consult characters stored by an earlier GI answer, so GI has to
 * come first. After any decoded answer of a type 21 slot the status is derived again, which also
 * moves its debounce on.
 */
#include "varko_decode.h"

#include <cstdio>
#include <cstring>

#include "bounded_text.h"
#include "clock.h"
#include "command_sequence.h"
#include "comm_codes.h"
#include "ini/ini_image.h"
#include "ploxa_decode.h"
#include "shm/shm.h"
#include "slot_status.h"
#include "status_word.h"
#include "trace.h"

namespace {

// Answer layout: STX, address + 0x21, one byte, two command letters, two length
// characters, the data characters, four check characters, ETX.
constexpr size_t kLetterPos = 3;
constexpr size_t kLengthPos = 5;
constexpr size_t kDataPos = 7;
// The smallest frame is 12 characters: 7 before the data, 4 check characters and ETX.
constexpr size_t kFrameOverhead = kDataPos + 4 + 1;

// Reads the data characters: a value of k characters, most significant first,
// each character one nibble. Reading past the data marks the answer short.
struct Reader {
  const uint8_t* Data;
  size_t End;
  size_t Pos = 0;
  // Stays set once a read has run out, so a decoder needs no checks of its own and DecodeFields
  // judges the whole answer at the end.
  bool Short = false;

  bool Need(size_t k) {
    if (Pos + k <= End) return true;
    Short = true;
    // Moving to the end makes the following reads fail too; otherwise a narrower field could pick
    // up the leftovers of a wider one.
    Pos = End;
    return false;
  }
  unsigned Value(size_t k) {
    if (!Need(k)) return 0;
    unsigned v = 0;
    // The characters 0x30 to 0x3F stand for 0 to 15: "12<" gives 1, 2, 12, so 0x12C or 300.
    for (size_t i = 0; i < k; ++i) v = (v << 4) | ((Data[Pos + i] - 0x30u) & 0x0Fu);
    Pos += k;
    return v;
  }
  uint16_t Word(size_t k) { return static_cast<uint16_t>(Value(k)); }
  void Skip(size_t k) {
    if (Need(k)) Pos += k;
  }
  void Copy(void* out, size_t k) {
    if (!Need(k)) return;
    memcpy(out, Data + Pos, k);
    Pos += k;
  }
};

void DecodeGI(Reader& r, DeviceData& dd) {
  r.Copy(dd.IdCode, 16);
  dd.IdCode[16] = '\0';
  r.Copy(dd.Model, 16);
  // The sixteenth character is read to keep the position, then dropped; GiChars loses its twelfth
  // the same way.
  dd.Model[15] = '\0';
  dd.Model[16] = '\0';
  r.Copy(dd.SoftwareVersion, 12);
  dd.SoftwareVersion[12] = '\0';
  r.Copy(dd.GiChars, 12);
  dd.GiChars[11] = '\0';
  dd.BatteryCount = static_cast<uint16_t>(dd.GiChars[7] - '0');
}

void DecodeGN(Reader& r, uint8_t type, DeviceData& dd) {
  if (type == kDevVarko) {
    unsigned p = r.Value(5), a = r.Value(5);
    // GiChars comes from the GI answer. With '1' in front the two powers are kept as sent,
    // otherwise they are divided by 100: 30000 becomes 300.
    bool inVA = dd.GiChars[0] == '1';
    dd.NominalPower = static_cast<uint16_t>(inVA ? p : p / 100);
    dd.NominalActivePower = static_cast<uint16_t>(inVA ? a : a / 100);
    dd.NominalVBatt = r.Word(3);
  } else if (type == kDevSts) {
    // As wide as the 5 + 5 + 3 characters read above, so the battery values start at the same
    // place for both types.
    r.Skip(13);
  }
  if (type == kDevVarko || type == kDevSts) {
    dd.NomAhBatt = r.Word(3);
    dd.GnValue2 = r.Word(3);
    dd.GnValue3 = r.Word(3);
  }
}

void DecodeRS(Reader& r, uint8_t type, unsigned L, bool statusRepeated, DeviceData& dd) {
  const size_t status = VarkoStatusChars(type);
  if (type == kDevVarko) {
    r.Copy(dd.StatusBytes, 5);
    dd.StatusBytes[5] = 0;
    dd.RsBit9 = static_cast<uint16_t>(GetBit(dd.StatusBytes, 9));
    dd.RsBit8 = static_cast<uint16_t>(GetBit(dd.StatusBytes, 8));
    dd.RsBit2 = static_cast<uint8_t>(GetBit(dd.StatusBytes, 2));
    char kind = dd.GiChars[9];
    // Bit 2 also raises bit 3 for these kinds: '4' (0x34) becomes 0x3C, and DecodeVarkoStatus then
    // sets flag 8. The RsBit fields above are taken first and keep the state as received.
    if ((kind == '2' || kind == '3') && (dd.StatusBytes[1] & 0x04)) dd.StatusBytes[1] |= 0x08;
  } else {
    r.Copy(dd.StatusBytes, status);
  }
  if (statusRepeated) r.Skip(status);
  dd.Fin = r.Word(3);
  dd.Vin[0] = r.Word(3);
  // The third value depends on the type: an input current for kDevKzd, the output frequency for
  // the others.
  uint16_t x = r.Word(3);
  if (type == kDevKzd) {
    dd.Iin[0] = x;
    for (int k = 0; k < 3; ++k) dd.Iout[k] = r.Word(3);
    for (int k = 0; k < 3; ++k) dd.Ipkout[k] = r.Word(3);
    dd.Vbat = r.Word(3);
    dd.Ibat = r.Word(3);
    dd.SystemTemp = r.Word(2);
    return;
  }
  dd.Fout = (type == kDevVarko && !(dd.StatusBytes[0] & 0x08)) ? 0 : x;
  dd.Vout[0] = r.Word(3);
  dd.Load[0] = r.Word(2);
  dd.Fbypass = r.Word(3);
  dd.Vbypass[0] = r.Word(3);
  if (type == kDevVarko) {
    dd.Vbat = r.Word(4);
    dd.BatteryCharge = r.Word(2);
    uint16_t autonomy = r.Word(3);
    // Widens the three-character 0xFFF to the 16-bit mark that DecodeVarkoStatus tests before it
    // puts a number into the text.
    dd.Autonomy = autonomy == 0xFFF ? 0xFFFF : autonomy;
  } else {
    dd.RawByte49 = r.Word(2);
  }
  dd.SystemTemp = r.Word(2);
  // The fields so far take 36 characters for either status width (5 + 31 or 12 + 24). Two more
  // input voltages make 42, the other output and bypass values 58. L excludes a repeated status,
  // so these limits hold for both layouts.
  if (L > 36) {
    dd.Vin[1] = r.Word(3);
    dd.Vin[2] = r.Word(3);
  } else {
    dd.Vin[1] = dd.Vin[2] = 0;
  }
  if (L > 42) {
    dd.Vout[1] = r.Word(3);
    dd.Load[1] = r.Word(2);
    dd.Vbypass[1] = r.Word(3);
    dd.Vout[2] = r.Word(3);
    dd.Load[2] = r.Word(2);
    dd.Vbypass[2] = r.Word(3);
  } else {
    dd.Vout[1] = dd.Load[1] = dd.Vbypass[1] = 0;
    dd.Vout[2] = dd.Load[2] = dd.Vbypass[2] = 0;
  }
}

void DecodeRE(Reader& r, uint8_t type, DeviceData& dd) {
  if (type == kDevVarko) {
    r.Skip(16);
    // For this type the answer gives output currents only; the input and peak currents are marked
    // 0xFFFF.
    for (int k = 0; k < 3; ++k) dd.Iin[k] = dd.Ipkout[k] = 0xFFFF;
    for (int k = 0; k < 3; ++k) dd.Iout[k] = r.Word(4);
  } else if (type == kDevSts) {
    r.Skip(3);
    dd.Ipkout[0] = r.Word(3);
    dd.Ipkout[1] = r.Word(3);
    r.Skip(6);
    dd.Ipkout[2] = r.Word(3);
    dd.Ibat = r.Word(3);
    dd.RawByte50 = r.Word(3);
  }
}

void DecodeRC(Reader& r, uint8_t type, DeviceData& dd) {
  if (type != kDevVarko) return;
  uint8_t* rc = reinterpret_cast<uint8_t*>(dd.StatusBytesText);  // 22 bytes from 428
  // Two characters make one byte, so 44 are needed: '4' and '1' give 0x41.
  for (int j = 0; j < 22; ++j) rc[j] = static_cast<uint8_t>(r.Value(2));
  rc[23] = 0;  // bytes 451 and 452
  rc[24] = 0;
}

// Decodes the data characters by command; false when the answer is too short.
bool DecodeFields(uint8_t type, uint8_t command, unsigned L, bool statusRepeated, const uint8_t* data,
                  size_t dataLen, DeviceData& dd) {
  Reader r{data, dataLen};
  switch (command) {
    case 1: DecodeGI(r, dd); break;
    case 2: DecodeGN(r, type, dd); break;
    case 3: DecodeRS(r, type, L, statusRepeated, dd); break;
    case 4: DecodeRE(r, type, dd); break;
    case 5: DecodeRC(r, type, dd); break;
    default: break;  // letters that name no command decode nothing
  }
  return !r.Short;
}

unsigned LengthField(const uint8_t* a) {
  // The length is two base-16 characters, high one first: "24" means 2 * 16 + 4 = 36.
  return ((a[kLengthPos] - 0x30u) & 0xFFu) * 16 + ((a[kLengthPos + 1] - 0x30u) & 0xFFu);
}

// Why an answer whose check value was right cannot be read: fewer data
// characters than its length field announces is a cut answer; a length its
// command cannot have (values that do not fit it, or characters beyond it
// that are not the repeated status) is a malformed one.
int Refusal(unsigned L, size_t dataLen) { return dataLen < L ? kDecodeShort : kDecodeMalformed; }

int DecodeVarkoAnswer(int slot, SMDevice* d, const uint8_t* a, size_t n, int64_t now) {
  uint8_t type = d->DeviceType;
  // Has to precede the reads of the letters and the length, which lie inside the first 12
  // characters.
  if (n < kFrameOverhead) return kDecodeShort;
  if (a[0] != kStx) return kDecodeMalformed;
  unsigned L = LengthField(a);
  uint8_t command = VarkoIndexOfLetters(a[kLetterPos], a[kLetterPos + 1]);
  const uint8_t* data = a + kDataPos;
  size_t dataLen = n - kFrameOverhead;
  // Only RS answers have their character count compared with L; for other commands it is enough
  // that the decoder does not run out.
  const int layout = command == 3 ? VarkoRsLayoutOf(type, L, dataLen) : kRsStatusThenValues;
  const bool statusRepeated = layout == kRsStatusRepeated;
  // Try on a copy first, so that a short answer leaves the slot untouched.
  DeviceData trial = d->Data;
  if (layout == kRsMalformed || !DecodeFields(type, command, L, statusRepeated, data, dataLen, trial)) {
    const int refusal = Refusal(L, dataLen);
    if (TraceLevel >= 2)
      DebugPrintf("\n\r%s VARKO answer [%u characters, L %u] ", refusal == kDecodeShort ? "Short" : "Malformed",
                  static_cast<unsigned>(dataLen), L);
    return refusal;
  }
  SetAnswerTime(d, now);
  d->CS = kCsOk;
  if (command != 0 && command != CurrentCommand) {
    CurrentCommand = command;
    if (TraceLevel >= 1) DebugMessage("\n\rDifferent VARKO packet received! ");
  }
  d->DecodeGuard = 1;
  // How much is read depends on the type, L and layout, unchanged since the trial, so this pass
  // cannot run short.
  DecodeFields(type, command, L, statusRepeated, data, dataLen, d->Data);
  d->DecodeGuard = 0;
  if (command == 1 || command == 2) SkipCountAdd(slot, d->NP);
  // Works on SM_DEV[slot], not on d, so the caller must pass a slot and record that belong
  // together.
  if (type == kDevVarko) DecodeVarkoStatus(slot);
  return kDecodeDone;
}

// The four alarm flags of a type-21 slot follow bits of its alarm text bytes
// with the same debounce; nothing local writes those bytes, so they follow a
// block received from a peer.
void DebounceAlarmFlags(int slot, DeviceData& dd, int64_t now) {
  const uint8_t* b = reinterpret_cast<const uint8_t*>(&dd) + offsetof(DeviceData, AlarmText);
  // Bytes 405..408 are AlarmText[1..4].
  unsigned bits = (b[3] & 1u) | ((b[4] >> 2) & 1u) << 1 | ((b[2] >> 1) & 1u) << 2 | ((b[1] >> 2) & 1u) << 3;
  // Packs the present flags in the same bit order as bits, so equality means nothing is to change.
  // With b[4] and b[1] both 0x04, bits is 2 + 8 = 10, which stands for StatusFlags[1] and [6].
  unsigned flags = (dd.StatusFlags[0] ? 1u : 0) | (dd.StatusFlags[1] ? 2u : 0) | (dd.StatusFlags[5] ? 4u : 0) |
                   (dd.StatusFlags[6] ? 8u : 0);
  uint8_t pattern = static_cast<uint8_t>(bits);
  int r = DebounceStatus(AlarmFlagPending(slot), &pattern, 1, bits == flags, now, INI.System.DelayOfAlarm);
  if (r != kDebounceCommit) return;
  dd.StatusFlags[0] = bits & 1u;
  dd.StatusFlags[1] = (bits >> 1) & 1u;
  dd.StatusFlags[5] = (bits >> 2) & 1u;
  dd.StatusFlags[6] = (bits >> 3) & 1u;
}

bool Bit(unsigned v, int n) { return ((v >> n) & 1u) != 0; }

}  // namespace

size_t VarkoStatusChars(uint8_t type) { return type == kDevVarko ? 5 : 12; }

int VarkoRsLayoutOf(uint8_t type, unsigned L, size_t dataChars) {
  if (dataChars == L) return kRsStatusThenValues;
  // With L 36 and type 21, 36 characters mean no repeat and 41 mean a repeated status; 38 fit
  // neither.
  if (dataChars == L + VarkoStatusChars(type)) return kRsStatusRepeated;
  return kRsMalformed;
}

void DecodeVarkoStatus(int slot) {
  if (slot < 0 || slot >= kDeviceSlots || SM_DEV[slot] == nullptr) return;
  SMDevice* d = SM_DEV[slot];
  DeviceData& dd = d->Data;
  unsigned s0 = dd.StatusBytes[0], s1 = dd.StatusBytes[1], s4 = dd.StatusBytes[4];
  char text[sizeof(SMDevice::StatusText)];
  // Each later condition overwrites the text, so the order of the tests is the priority, while the
  // flags add up. A first status character ';' (0x3B) with no bits set in s1 or s4 that are tested
  // gives flags 4 + 2 = 6 and text 85.
  CopyText(text, sizeof text, StatusTextOf(80));
  unsigned flags = 0;
  if (Bit(s1, 2)) CopyText(text, sizeof text, StatusTextOf(92));
  if (Bit(s0, 1)) {
    flags |= 4;
    if (dd.Autonomy == 0xFFFF)
      CopyText(text, sizeof text, StatusTextOf(84));
    else
      snprintf(text, sizeof text, "%s %s %u %s", StatusTextOf(84), StatusTextOf(82),
               static_cast<unsigned>(dd.Autonomy), StatusTextOf(83));
  }
  if (Bit(s0, 1) && Bit(s0, 0)) {
    flags |= 2;
    CopyText(text, sizeof text, StatusTextOf(85));
  }
  if (!Bit(s0, 3)) {
    flags |= 0x20;
    CopyText(text, sizeof text, StatusTextOf(86));
  }
  if (Bit(s1, 3)) {
    flags |= 8;
    CopyText(text, sizeof text, StatusTextOf(88));
  }
  if (Bit(s4, 2)) {
    flags |= 1;
    CopyText(text, sizeof text, StatusTextOf(81));
  }
  // These two conditions change the flags but leave the text chosen above.
  if (Bit(s4, 3)) flags |= 0x10;
  if (Bit(s4, 1)) flags |= 0x40;

  int64_t now = ClockSeconds();
  uint8_t pattern = static_cast<uint8_t>(flags);
  int r = DebounceStatus(VarkoPending(slot), &pattern, 1, d->StatusByte == flags, now, INI.System.DelayOfAlarm);
  if (r == kDebounceCommit) {
    CommitSlotStatus(slot, pattern, text);
    // Read after the commit, so the copies below follow the word as CommitSlotStatus left it.
    uint16_t w = d->StatusWord;
    dd.StatusBits = static_cast<uint16_t>(w & 0xFF);
    dd.StatusFlags[2] = Bit(w, 9) ? 1 : 0;
    dd.StatusFlags[3] = Bit(w, 2) ? 1 : 0;
    dd.StatusFlags[4] = Bit(w, 1) ? 1 : 0;
    dd.StatusFlags[7] = Bit(w, 0) ? 1 : 0;
  }
  // Runs even without a commit above. It writes StatusFlags 0, 1, 5 and 6, the commit 2, 3, 4 and
  // 7, so neither disturbs the other.
  DebounceAlarmFlags(slot, dd, now);
}

int VARKO_DecodeAnswer(int slot, SMDevice* d, const uint8_t* answer, size_t n, int64_t now) {
  if (d == nullptr || answer == nullptr) return kDecodeRejected;
  return DecodeVarkoAnswer(slot, d, answer, n, now);
}
