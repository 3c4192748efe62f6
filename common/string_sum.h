// The 16-bit character sum that stands for a password in the configuration, the
// device slots and the UDP header.
#pragma once
#include <cstdint>

uint16_t StringSum(const char* text);
