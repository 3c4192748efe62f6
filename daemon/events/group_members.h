// The members of a parallel group and the quantifiers that count them.
#pragma once
#include <cstdint>

// Device slot (0..15) of member entry m (0..7) of group g (0..9), or -1 when
// the entry is empty, names no slot (0, or beyond the 16 slots) or names a
// slot without a configured device: such entries are never read.
int GroupMemberDevice(int g, int m);

// Number of member entries of group g that name a configured device.
int GroupMemberCount(int g);

// Whether k members of n fulfil quantifier q: 0..99 exactly q, 100..253 at
// least q - 100, 254 all but one or all, 255 all; any other value never.
bool QuantifierHolds(uint16_t q, int n, int k);
