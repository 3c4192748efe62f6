// Check values of the two UPS protocol families, written independently of the
// daemon's codec so that each can catch the other's mistakes.
#pragma once
#include <cstddef>
#include <cstdint>

// 16-bit sum of the bytes (PLOXA answers, and VARKO frames in sum mode).
uint16_t CheckSum16(const uint8_t* bytes, size_t len);

// CRC-16 of VARKO frames in CRC mode: polynomial 0x1021 taken least significant
// bit first (0x8408), register preset 0x554D, no final XOR. "123456789" gives 0x63D0.
uint16_t CheckCrc16(const uint8_t* bytes, size_t len);

// VARKO writes a check value as four characters, one nibble each, most
// significant first, as nibble + '0' (so 10..15 become ':' .. '?').
void PutCheckChars(uint16_t value, uint8_t out[4]);

// Reads four check characters back; false when one is outside '0'..'?'.
bool ReadCheckChars(const uint8_t in[4], uint16_t* value);
