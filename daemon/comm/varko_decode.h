// Decoding of VARKO answers (device types 21, 30, 31) into the DeviceData of
// a slot, and the outcome of every answer on the port for the polling engine.
#pragma once
#include <cstddef>
#include <cstdint>

#include "frame_layer.h"

// Result of VARKO_Decode.
enum DecodeResult {
  kDecodeDone = 0,
  kDecodeNak = 2,
  kDecodeBadCheck = 3,
  kDecodeRejected = 4,  // not for this slot, or too short for its command
};

// Consumes a complete answer of n bytes for the polled slot: the outcome for
// the engine, the slot's answer time and CS 0, and the decoding (PLOXA through
// COM_DecodeBinaryAnswer, VARKO by the command the answer carries). Nothing
// of the slot changes unless the result is kDecodeDone.
int VARKO_Decode(int slot, AnswerOutcome outcome, const uint8_t* answer, size_t n);

// Derives the status flags and text of a type-21 slot from its RS status
// characters and commits them after DelayOfAlarm seconds without change.
void DecodeVarkoStatus(int slot);

// The number of data characters a VARKO answer needs for a command (1..5) on a
// device type, from its length field L and identification; -1 when unknown.
// Exposed for tests of short answers.
int VarkoNeededChars(uint8_t type, uint8_t command, unsigned L);
