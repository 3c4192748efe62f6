// The state picture of a local list row, chosen from its device slot by the
// device family: one table over the device types, each with its rule.
#pragma once

#include <cstdint>
#include <string>

#include "shm/shm_layout.h"

// slotTable: the 16 device slots (an entry may be nullptr). slot: the row's slot.
// groupMember: the row stands for a member of a parallel group.
// cabinets: for a modular system its four cabinet keys (slot + 1, 0 none),
// else nullptr. Returns the picture path, or "" to keep the row's picture.
std::string ChooseListIcon(const SMDevice *const *slotTable, int slot, bool groupMember, const uint16_t *cabinets);

// A cabinet key of modular.ini (slot + 1) as a slot index, or -1 when it names
// no slot (0, or beyond the 16 slots).
int CabinetSlot(uint16_t key);
