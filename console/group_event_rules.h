// What the conditions of a group event mean on the screens, and the check of
// group events imported from a file. Types and quantities come from group files
// and imports, so every value is range-checked before it picks a language text.
#pragma once
#include <cstddef>
#include <cstdint>

struct GroupEventRecord;

constexpr uint16_t kLastDeviceEventType = 22;   // types 1 to 22: device events 0 to 21
constexpr uint16_t kTypeRedundancyLost = 23;    // the group's redundancy is overloaded
constexpr uint16_t kTypeRedundancyKept = 24;    // it is not
constexpr uint16_t kLastEventType = 24;
constexpr uint16_t kQuantityAtLeast = 100;      // 100 + n: at least n members
constexpr uint16_t kQuantityAllButOne = 254;
constexpr uint16_t kQuantityAll = 255;
constexpr uint16_t kMaxCount = 8;               // counts and redundancy levels: 0 to 8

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

// Checks the table read from a group-events file: the used events stand first,
// each with known types and quantities in range, and nothing but cleared
// records follows them. Texts that fill their field without a terminator are
// cut to the field, and the bytes after a text's end are cleared. Returns the
// number of events, or -1 when the table is no set of group events (it may
// then be partly changed).
int PrepareImportedEvents(GroupEventRecord* table, int slots);
