// What a parallel group can still carry: the battery time left at the
// redundancy level, and whether the load would overload the units that remain
// after losing the largest ones.
#pragma once
#include <cstdint>

// Battery minutes of the member at position RedundancyLevel (0 based) when the
// members on battery are ordered by battery time, shortest first (equal times
// keep their member order; unknown times are left out). 0xFFFF when the level
// is above 7, fewer members are on battery, or g is out of range.
uint16_t GroupRuntimeOrder(int g);

// Redundancy overload of group g for condition slot (0..5) of group event e:
// the Priority of that slot is the number of units the group must be able to
// lose. 1 when the load of any phase exceeds 90 % of the nominal power left
// after losing that many of the largest units, else 0. Only PLOXA and VARKO
// UPS members can be judged: any other member type, a member without a
// nominal power, or indexes out of range give 0.
int CalculateRedundancyOverload(int g, int e, int slot);
