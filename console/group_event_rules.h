// What the conditions of a group event mean on the screens. Types and
// quantities come from group files and imports, so every value is
// range-checked before it picks a language text.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ini/group_events_file.h"

struct GroupEventRecord;

// The language text naming event type t: 335 for an empty slot, the device
// event's text, 303 or 304 for the group kinds, 278 for a type no table knows.
int EventTypeText(uint16_t type);

// The one-line text of condition slot k (0 to 5) of an event.
void FormatEventType(const GroupEventRecord& event, int k, char* out, size_t size);

// The quantity rule of a device-event condition: "Exactly [n]", "At least [n]",
// all but one, all; the text of 278 for a value no rule knows.
void FormatQuantity(uint16_t quantity, char* out, size_t size);

// The member count a quantity value holds (0 for the rules without a count).
uint16_t QuantityCount(uint16_t quantity);
