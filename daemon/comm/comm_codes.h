// Codes and limits shared by the modules of the UPS port: open results,
// communication status values of a device slot, control characters.
#pragma once
#include <cstddef>
#include <cstdint>

#include "check_value.h"  // kTypeRawVarko, IsVarkoType
#include "ini/device_type.h"

// Result of COM_OpenPort.
enum ComOpenResult {
  kComOpenOk = 0,          // opened, or nothing to open ([Serial] Device empty)
  kComOpenNoLine = 1,      // no device on a serial or modem line
  kComOpenFailed = 20,     // the port could not be opened or configured
};

// Communication status (CS) of a device slot. Above 200 = communication lost.
enum CommStatus : uint8_t {
  kCsOk = 0,
  kCsBadCheck = 1,
  kCsNak = 2,
  kCsRefused = 3,  // the check value was right, but the answer was short or malformed
  kCsWrongPassword = 251,  // UDP client
  kCsBadBeyondLimit = 253,  // NAK or bad check beyond the retry limit
  kCsTimeout = 254,
  kCsGeneralError = 255,
};

// The command mailbox's lock and status values are in shm/mailbox.h.
constexpr uint16_t kRawCommandA = 3001;
constexpr uint16_t kRawCommandB = 3002;

constexpr uint8_t kStx = 0x02;
constexpr uint8_t kEtx = 0x03;
constexpr uint8_t kNak = 0x15;

constexpr int kRetryLimitSerial = 5;
constexpr int kRetryLimitAdapter = 8;

// Result of decoding an answer (COM_DecodeAnswer and the family decoders).
enum DecodeResult {
  kDecodeDone = 0,
  kDecodeNak = 2,
  kDecodeBadCheck = 3,
  kDecodeRejected = 4,   // not for a device of the line of that type
  kDecodeShort = 5,      // fewer characters than its length field or its command needs
  kDecodeMalformed = 6,  // no answer frame, or a length its command cannot have
};

