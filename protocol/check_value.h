// Check values of the two UPS protocol families: the 16-bit byte sum and the
// CRC-16 of the ASCII family, and the four check characters that carry them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ini/device_type.h"

// Pseudo device type of raw VARKO frames built by the UPS command senders.
constexpr uint8_t kTypeRawVarko = 99;

// The device types whose frames carry VARKO check characters.
inline bool IsVarkoType(unsigned type) { return type == kDevVarko || type == kDevSts || type == kDevKzd; }

constexpr uint16_t kVarkoCrcPreset = 0x554D;

// 16-bit sum of n bytes.
uint16_t ByteSum16(const uint8_t* bytes, size_t n);
// CRC-16 (polynomial 0x1021 taken LSB first, register preset 0x554D, no final
// XOR) of n bytes; "123456789" gives 0x63D0.
uint16_t VarkoCrc16(const uint8_t* bytes, size_t n);

// Writes v as four characters, one nibble each, most significant first, each
// nibble + 0x30 (10..15 become ':' .. '?').
void EncodeCheckChars(uint16_t v, uint8_t* out);
// Reads four such characters back into 16 bits.
uint16_t DecodeCheckChars(const uint8_t* in);

// The check value of the first length bytes of a frame of the given type:
// type 14 the byte sum (a 101-byte run, the body of the 103-byte answer, leaves
// out byte 100); types 21, 30, 31 and 99 the sum or, with crc set, the CRC, both
// taken from byte 1 on (the byte after STX). 0 for other types.
uint16_t COM_CheckValue(uint8_t type, const uint8_t* bytes, size_t length, int crc);

// Writes the four check characters of the bytes before position at
// position..position+3 (types 21, 30, 31 and 99; nothing for other types).
// frameSize bounds the write; 0 written, 1 refused (frame too small).
int COM_AppendCheck(uint8_t type, uint8_t* frame, size_t frameSize, size_t position, int crc);

// Tests the check value of a complete answer of n bytes: 0 good, 1 bad.
// Type 14: the byte sum in the last two bytes (little-endian); VARKO types: the
// four characters before the closing ETX. Other types are always good.
int COM_VerifyCheck(uint8_t type, const uint8_t* answer, size_t n, int crc);
