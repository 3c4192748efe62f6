// The network traces: each has a minimum network trace level.
#pragma once
#include <cstddef>
#include <cstdint>

// printf-style trace written when NetTraceLevel is at least level.
// NetTraceOn asks first where an argument costs work of its own (an address
// formatted for every datagram).
bool NetTraceOn(int level);
void NetTrace(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// "<title>" and the bytes in hexadecimal: at level 3 the first 30, at level 4
// and above all of them.
void NetTraceBytes(const char* title, const uint8_t* bytes, size_t n);
