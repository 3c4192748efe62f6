/*
 * Computes, writes and tests the check values of UPS frames. The device type picks both the
 * algorithm and the bytes covered; COM_AppendCheck and COM_VerifyCheck both go through
 * COM_CheckValue, so a change there affects sending and checking together. No state is kept
 * between calls.
 */
#include "check_value.h"

#include "trace.h"

uint16_t ByteSum16(const uint8_t* bytes, size_t n) {
  uint16_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum = static_cast<uint16_t>(sum + bytes[i]);
  return sum;
}

uint16_t VarkoCrc16(const uint8_t* bytes, size_t n) {
  unsigned r = kVarkoCrcPreset;
  for (size_t i = 0; i < n; ++i) {
    // Advances the register by a whole byte, without a table or bit loop. From the preset, byte
    // 0x31 gives x = 0x7C, folded to 0xBC, and then r = 0xB9BE.
    unsigned x = (bytes[i] ^ r) & 0xFFu;
    x = (x ^ (x << 4)) & 0xFFu;
    r = ((x << 8) ^ (x << 3) ^ (x >> 4) ^ (r >> 8)) & 0xFFFFu;
  }
  return static_cast<uint16_t>(r);
}

void EncodeCheckChars(uint16_t v, uint8_t* out) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(((v >> (12 - 4 * i)) & 0x0F) + 0x30);
}

uint16_t DecodeCheckChars(const uint8_t* in) {
  unsigned v = 0;
  for (int i = 0; i < 4; ++i) v += static_cast<unsigned>(in[i] - 0x30) << (12 - 4 * i);
  return static_cast<uint16_t>(v);
}

namespace {
// The body of the 103-byte PLOXA answer: its byte 100 is outside the sum.
constexpr size_t kPloxaShortBody = 101;
constexpr size_t kPloxaSkippedByte = 100;
}  // namespace

uint16_t COM_CheckValue(uint8_t type, const uint8_t* bytes, size_t length, int crc) {
  if (bytes == nullptr) return 0;
  if (type == kDevPloxa) {
    if (length == kPloxaShortBody) return ByteSum16(bytes, kPloxaSkippedByte);
    return ByteSum16(bytes, length);
  }
  if (IsVarkoType(type) || type == kTypeRawVarko) {
    if (length < 1) return 0;
    return crc ? VarkoCrc16(bytes + 1, length - 1) : ByteSum16(bytes + 1, length - 1);
  }
  return 0;
}

int COM_AppendCheck(uint8_t type, uint8_t* frame, size_t frameSize, size_t position, int crc) {
  if (!IsVarkoType(type) && type != kTypeRawVarko) return 0;
  // Position 0 would leave no STX to skip. Only the four characters are bounded, so position =
  // frameSize - 4 passes without room for an ETX.
  if (frame == nullptr || position < 1 || position + 4 > frameSize) return 1;
  EncodeCheckChars(COM_CheckValue(type, frame, position, crc), frame + position);
  return 0;
}

namespace {
void TraceBadCheck(unsigned received, unsigned computed) {
  DebugPrintf("\n\rBAD CRC: Suma: %u[%XH]  CRC_Word: %u[%XH]  ", received, received, computed, computed);
}
}  // namespace

int COM_VerifyCheck(uint8_t type, const uint8_t* answer, size_t n, int crc) {
  if (answer == nullptr) return 1;
  if (type == kDevPloxa) {
    if (n < 3) return 1;
    unsigned received = answer[n - 2] | (answer[n - 1] << 8);
    unsigned computed = COM_CheckValue(type, answer, n - 2, 0);
    if (received == computed) return 0;
    TraceBadCheck(received, computed);
    return 1;
  }
  if (IsVarkoType(type)) {
    // STX, at least one byte, four check characters, ETX.
    if (n < 7) return 1;
    // With n = 7 the characters are bytes 2..5 and ETX is byte 6. The length n - 5 = 2 still
    // includes STX, which COM_CheckValue skips, so byte 1 alone is checked.
    unsigned received = DecodeCheckChars(answer + n - 5);
    unsigned computed = COM_CheckValue(type, answer, n - 5, crc);
    if (received == computed) return 0;
    TraceBadCheck(received, computed);
    return 1;
  }
  return 0;
}
