#include "check_values.h"

uint16_t CheckSum16(const uint8_t* bytes, size_t len) {
  uint16_t sum = 0;
  for (size_t i = 0; i < len; ++i) sum = static_cast<uint16_t>(sum + bytes[i]);
  return sum;
}

uint16_t CheckCrc16(const uint8_t* bytes, size_t len) {
  // Bit by bit on purpose: the daemon uses the folded per-byte formula, and the
  // two forms only agree when both are right.
  uint16_t reg = 0x554D;
  for (size_t i = 0; i < len; ++i) {
    reg ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) {
      const bool low = (reg & 1u) != 0;
      reg = static_cast<uint16_t>(reg >> 1);
      if (low) reg ^= 0x8408;
    }
  }
  return reg;
}

void PutCheckChars(uint16_t value, uint8_t out[4]) {
  for (int i = 0; i < 4; ++i) {
    out[i] = static_cast<uint8_t>('0' + ((value >> (12 - 4 * i)) & 0x0Fu));
  }
}

bool ReadCheckChars(const uint8_t in[4], uint16_t* value) {
  uint16_t v = 0;
  for (int i = 0; i < 4; ++i) {
    if (in[i] < '0' || in[i] > '?') return false;
    v = static_cast<uint16_t>((v << 4) | static_cast<uint16_t>(in[i] - '0'));
  }
  *value = v;
  return true;
}
