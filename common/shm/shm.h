// Creating, checking, attaching and leaving the shared-memory segment.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shm/shm_layout.h"

enum SmResult {
  kSmOk = 0,
  kSmNotOpen = 1,     // SM_Close: never opened
  kSmNoMapping = 2,   // header or slot could not be mapped
  kSmNoSegment = 3,   // existing segment could not be obtained
  kSmNoAttach = 4,    // segment could not be attached
  kSmWrongSize = 5,   // the stored size differs from ours: another layout
  kSmForeign = 6,     // another user controls the segment under the key
};

extern SM_HEADER* SMHeader;             // nullptr while not attached
extern SMDevice* SM_DEV[kDeviceSlots];  // the 16 slots inside the segment
// The operators' segment (nullptr while not attached): the command mailboxes
// the viewer writes. Beside the device data, never inside it.
extern OperatorArea* SMOperator;

// Creates or attaches the two segments: the device data, whose key is the
// [Network] Port of INI (33000 when 0), and the operators' mailboxes at
// kOperatorKeyBase + Port. The creator gives them the group of the program
// directory: mode 0640 for the device data, which only the daemon writes and
// operators read, 0660 for the mailboxes, the one place operators write.
int SM_Open();
// The same for the daemon, which must control the segment it runs on: an
// existing segment that another user created or owns, or that is open wider
// than 0660, is removed and made anew: by root whoever is attached, by
// another user only when nobody is; else it is refused with kSmForeign.
int SM_OpenOwned();
// After SM_OpenOwned: whether it removed such a segment, and (into out) its
// key, owner, creator and mode.
bool SM_ReplacedForeign(char* out, size_t outSize);
// Whether that segment was this user's own, removed only for its mode.
bool SM_ReplacedForMode();
// After kSmWrongSize: the size found at the key and the program's own.
void SM_WrongSize(int64_t* found, int64_t* own);
// The same for the other programs, which must use only the daemon's segment:
// an existing one made or owned by a user other than root, their own user or
// the owner of the program directory, or open wider than 0660, is refused with
// kSmForeign and left alone. The device data is attached read-only; the
// operators' segment is taken only when it is there (never made here).
int SM_OpenTrusted();
// For the viewer, once per poll: when the daemon removed a segment it is
// attached to (or the operators' segment has appeared), attaches to the one
// now at the key (if trusted, as SM_OpenTrusted). 1 when it attached anew to
// the device data, else 0. The old mapping stays readable until the next
// change, the close or SM_DropRetired.
int SM_Reattach();
// Detaches the mapping SM_Reattach left behind, so the removed segment is
// freed; called by the thread that reads the segment, between its reads.
void SM_DropRetired();
// Why the last segment was refused with kSmForeign: pattern (a language text;
// nullptr: English) filled with key, owner, creator and mode.
void SM_ForeignReason(char* out, size_t outSize, const char* pattern);
// Leaves the segment; the last program attached removes it. 0, or 1 when it was
// never opened.
int SM_Close();

// kind 0: the header; kind 1: slot index 0..15; anything else: nullptr.
void* SM_GetObject(int kind, int index);
// Nothing to release per object: the segment is released whole.
void SM_FreeObject(void* object);

// Removes the segment of a key whatever its attach count ("-clear"). 0 when a
// segment was removed, 1 when there was none or it could not be removed.
int SM_Remove(uint16_t key);

// Byte order of UDP device data on big-endian hosts.
int IsBigEndian();
uint16_t SwapWord(uint16_t v);
uint32_t SwapDword(uint32_t v);
// Converts a device-data block between host order and little-endian wire order;
// nothing to do on a little-endian host.
void SwapDeviceData(uint8_t deviceType, DeviceData* data);
// The conversion itself, on any host (applying it twice restores the block).
void SwapDeviceDataFields(DeviceData* data);
