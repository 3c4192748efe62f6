// Decoding of VARKO answers (device types 21, 30, 31) into the DeviceData of
// a slot.
#pragma once
#include <cstddef>
#include <cstdint>

#include "comm_codes.h"

struct SMDevice;

// Decodes a checked VARKO answer of n bytes for slot (its record d) by the
// command the answer carries; the slot's answer time and CS 0 on success.
// kDecodeDone, or kDecodeRejected leaving the slot untouched (too short, not
// a VARKO frame).
int VARKO_DecodeAnswer(int slot, SMDevice* d, const uint8_t* answer, size_t n, int64_t now);

// Derives the status flags and text of a type-21 slot from its RS status
// characters and commits them after DelayOfAlarm seconds without change.
void DecodeVarkoStatus(int slot);

// The number of data characters a VARKO answer needs for a command (1..5) on a
// device type, from its length field L and identification; -1 when unknown.
// Exposed for tests of short answers.
int VarkoNeededChars(uint8_t type, uint8_t command, unsigned L);
