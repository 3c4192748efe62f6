// Decoding of PLOXA answers (device type 14) into the DeviceData of a slot:
// the request variant for the next polls, the measures, the nominal data and
// family code, and the status and alarm bytes, committed only after they stayed
// unchanged for DelayOfAlarm seconds.
#pragma once
#include <cstddef>
#include <cstdint>

struct SMDevice;

constexpr size_t kPloxaShortAnswer = 103;  // header 0xC0/0xF0 + address, 0x67
constexpr size_t kPloxaLongAnswer = 164;   // header 0xB0 0xA4

// slot: index 0..15; d: the slot to write, or nullptr for SM_DEV[slot].
// 0 decoded; 1 refused (no slot, answer shorter than its kind).
int DecodeDeviceDataC0(int slot, const uint8_t* answer, size_t n, SMDevice* d = nullptr);
int DecodeDeviceDataB0(int slot, const uint8_t* answer, size_t n, SMDevice* d = nullptr);

enum PloxaAnswerKindCode { kPloxaNone = 0, kPloxaShort = 1, kPloxaLong = 2 };
// Which decoder takes an answer of n bytes for a device at this address.
int PloxaAnswerKind(uint8_t address, const uint8_t* answer, size_t n);

// Runs the decoder that fits the answer's header under the slot's decode
// guard: 0 decoded; 1 no decoder takes this header; 2 the guard was held.
int COM_DecodeBinaryAnswer(int slot, const uint8_t* answer, size_t n);
