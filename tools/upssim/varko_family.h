// VARKO devices: ASCII request frames STX ... ETX, each answered by one ASCII
// frame with a byte-sum or CRC check.
#pragma once
#include "sim_device.h"

// Highest address whose address byte (address + 0x21) fits in a byte.
constexpr unsigned kVarkoMaxAddr = 222;

// Takes one request from the front of buf, whose first byte is STX.
SimTake VarkoTake(const uint8_t* buf, size_t len, const SimDevice* devs, size_t count, SimAnswer* out);
