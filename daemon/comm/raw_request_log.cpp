/*
 * Tells plain read requests from other raw frames, and turns a raw request into one line of log
 * text. The read test picks a matcher by the device type of the slot and of the mailbox, then
 * compares the frame with what that slot's address would produce. Logging does not call the read
 * test itself, so leaving reads out is up to the caller.
 */
#include "raw_request_log.h"

#include <cstdio>
#include <cstring>

#include "check_value.h"
#include "comm_codes.h"
#include "ini/device_type.h"
#include "ini/ini_image.h"
#include "lang.h"
#include "lang_format.h"
#include "logs/event_log.h"
#include "trace.h"

namespace {

constexpr int kTextRawSent = 313;     // "Raw request sent to the UPS: %s"
constexpr int kTextRawRefused = 314;  // "Raw request for the UPS refused: %s"
constexpr int kTextFromPeer = 309;    // "from the network peer %s"
constexpr unsigned kCommandLineCode = 98;
// Bytes shown in hex; a longer frame is cut, the line stays one line.
constexpr size_t kShownBytes = 64;

bool IsVarkoFamily(uint8_t type) { return type == kDevVarko || type == kDevSts || type == kDevKzd; }

// The length picks the form: the five-byte request carries no slot address and matches for every
// slot, while the one-byte forms add the address, so address 2 accepts 0xC2 or 0xF2.
bool IsPloxaRead(const SMDevice& slot, const uint8_t* f, size_t n) {
  static const uint8_t kLongRequest[5] = {0xB0, 0x67, 0x01, 0x00, 0x18};
  if (n == sizeof kLongRequest) return memcmp(f, kLongRequest, n) == 0;
  if (n != 1) return false;
  return f[0] == static_cast<uint8_t>(0xC0 + slot.SerialAddress) ||
         f[0] == static_cast<uint8_t>(0xF0 + slot.SerialAddress);
}

// STX, 0x20, address + 0x21, two letters, "00", four check characters, ETX.
bool IsVarkoRead(const SMDevice& slot, const uint8_t* f, size_t n) {
  // The length is tested first, which keeps every fixed index below inside the frame.
  if (n != 12 || f[0] != kStx || f[1] != 0x20 || f[2] != static_cast<uint8_t>(slot.SerialAddress + 0x21) ||
      f[5] != '0' || f[6] != '0' || f[11] != kEtx)
    return false;
  static const char* const kReads[] = {"GI", "GN", "RS", "RE", "RC"};
  bool read = false;
  for (const char* letters : kReads) read = read || (f[3] == letters[0] && f[4] == letters[1]);
  if (!read) return false;
  // Both checks cover the six bytes from 0x20 to the second '0', without STX; a frame passes with
  // either the sum or the CRC.
  uint8_t sum[4], crc[4];
  EncodeCheckChars(ByteSum16(f + 1, 6), sum);
  EncodeCheckChars(VarkoCrc16(f + 1, 6), crc);
  return memcmp(f + 7, sum, 4) == 0 || memcmp(f + 7, crc, 4) == 0;
}

}  // namespace

// Both types must agree: an STS slot accepts a mailbox marked VARKO or STS, but not KZD. Any other
// pairing returns false, so the frame does not count as a read.
bool IsFamilyReadRequest(const SMDevice& slot, uint8_t mailboxType, const uint8_t* frame, size_t length) {
  if (frame == nullptr || length == 0) return false;
  if (slot.DeviceType == kDevPloxa && mailboxType == kDevPloxa) return IsPloxaRead(slot, frame, length);
  if (IsVarkoFamily(slot.DeviceType) && (mailboxType == kDevVarko || mailboxType == slot.DeviceType))
    return IsVarkoRead(slot, frame, length);
  return false;
}

size_t RawRequestText(const uint8_t* frame, size_t length, const CommandSource& source, bool refused, char* out,
                      size_t outSize) {
  if (out == nullptr || outSize == 0) return 0;
  // Sized for the longest case: 64 bytes take 64 * 3 - 1 = 191 characters, " ..." makes 195, and
  // the terminator fills the 196th.
  char hex[kShownBytes * 3 + 4] = "";
  size_t used = 0;
  const size_t shown = length < kShownBytes ? length : kShownBytes;
  // A null frame skips the loop, leaving the hex text without any bytes.
  for (size_t i = 0; frame != nullptr && i < shown; ++i) {
    int n = snprintf(hex + used, sizeof hex - used, "%s%02X", i > 0 ? " " : "", frame[i]);
    if (n < 0 || static_cast<size_t>(n) >= sizeof hex - used) break;
    used += static_cast<size_t>(n);
  }
  if (shown < length && used + 4 < sizeof hex) snprintf(hex + used, sizeof hex - used, " ...");
  char what[kLanguageTextSize + sizeof hex], from[kLanguageTextSize + sizeof source.peer];
  LangFormat(what, sizeof what, refused ? kTextRawRefused : kTextRawSent, hex);
  LangFormat(from, sizeof from, kTextFromPeer, source.peer);
  snprintf(out, outSize, "%s - %s", what, from);
  // Measures what was stored, since snprintf would return the uncut length when the line does not
  // fit.
  return strlen(out);
}

void LogRawRequest(int device, const uint8_t* frame, size_t length, const CommandSource& source, bool refused) {
  char line[kEventLogTextMax];
  RawRequestText(frame, length, source, refused, line, sizeof line);
  // The trace comes before the checks, so it is made even when the event log is off or the device
  // is outside 0..15.
  DebugPrintf("\n\rRaw request [%d]: %s", device, line);
  if (INI.System.EventLog == 0 || device < 0 || device > 15) return;
  EventLogWrite(kEventLogFileName, line, kEventLogLimit, static_cast<unsigned>(device), kCommandLineCode, 0xFFFF, 0);
}
