// The normalised 16-bit status word of a device, the same bits for the same
// condition whatever the device family, and the battery timing of the slot.
#pragma once
#include <cstdint>

struct SMDevice;

enum StatusWordBit : uint16_t {
  kStatusOnBattery = 0x0004,
  kStatusCommLost = 0x8000,
};

// Bit n of a byte array (bit n % 8 of byte n / 8); 0 without an array.
int GetBit(const uint8_t* bytes, unsigned n);
void SetBit(uint8_t* bytes, unsigned n, int value);

// Recomputes StatusWord, the battery values and the on-battery timing of a slot
// against the daemon clock Now.
void CalcStatusWord(SMDevice* slot);

// The viewer's build of the rule differs in a few bits and in the "no value"
// of the battery charge; it is timed against the viewer's poll time.
enum StatusWordRules { kStatusRulesDaemon = 0, kStatusRulesViewer = 1 };
void CalcStatusWordFor(SMDevice* slot, int64_t now, StatusWordRules rules);
