// PLOXA devices: one-byte or five-byte polls answered by a 103- or 164-byte
// binary block, and five-byte commands answered by one byte.
#pragma once
#include "sim_device.h"

// Highest addresses whose poll byte still fits: 0xC0 + address, 0xF0 + address.
constexpr unsigned kPloxaMaxAddr = 63;
constexpr unsigned kPloxaVariant1MaxAddr = 15;

// Takes one request from the front of buf, whose first byte is 0xB0 or above.
// quiet: no byte has arrived for the framing gap, so a lone byte can no longer
// be the start of a five-byte command and counts as a one-byte poll.
SimTake PloxaTake(const uint8_t* buf, size_t len, bool quiet, const SimDevice* devs, size_t count,
                  SimAnswer* out);
