// Decoding of VARKO answers (device types 21, 30, 31) into the DeviceData of
// a slot.
#pragma once
#include <cstddef>
#include <cstdint>

#include "comm_codes.h"

struct SMDevice;

// Decodes a checked VARKO answer of n bytes for slot (its record d) by the
// command the answer carries; the slot's answer time and CS 0 on success.
// kDecodeDone; kDecodeShort or kDecodeMalformed leave the slot untouched.
int VARKO_DecodeAnswer(int slot, SMDevice* d, const uint8_t* answer, size_t n, int64_t now);

// Derives the status flags and text of a type-21 slot from its RS status
// characters and commits them after DelayOfAlarm seconds without change.
void DecodeVarkoStatus(int slot);

// How an RS answer lays out its data characters, told by their number against
// its length field L: L counts every data character, so the values follow the
// status characters at once; devices that send as many characters again after
// the status characters (counted outside L) are read past them. Any other
// number is a short or malformed answer.
enum VarkoRsLayout { kRsStatusThenValues = 0, kRsStatusRepeated = 1, kRsMalformed = 2 };
int VarkoRsLayoutOf(uint8_t type, unsigned L, size_t dataChars);
// Status characters of an RS answer: 5 for a UPS (type 21), 12 for types 30, 31.
size_t VarkoStatusChars(uint8_t type);
