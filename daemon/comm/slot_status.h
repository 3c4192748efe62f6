// What the decoders and the polling engine write into a device slot besides
// the measures: the debounced status, its texts and the copies inside
// DeviceData that travel with the block.
#pragma once
#include <cstddef>
#include <cstdint>

struct SMDevice;

// A status change waiting to be committed. Kept per slot, so that one steady
// device on the line never discards another device's pending change.
struct PendingStatus {
  bool Active = false;
  int64_t Since = 0;
  uint8_t Pattern[16] = {};
};

enum DebounceResult {
  kDebounceSame = 0,     // equals the committed state; nothing pending
  kDebounceWaiting = 1,  // new or still too young
  kDebounceCommit = 2,   // unchanged for longer than the delay: commit now
};

// One step of the debounce of a status pattern of n (<= 16) bytes.
int DebounceStatus(PendingStatus* p, const uint8_t* pattern, size_t n, bool equalsCommitted,
                   int64_t now, unsigned delaySeconds);

// The pending records of every slot.
PendingStatus* PloxaPending(int slot);
PendingStatus* VarkoPending(int slot);
PendingStatus* AlarmFlagPending(int slot);
// Forgets every pending change and every committed text (port reset).
void ResetSlotStatus();

// Language status text n (80..99), "" otherwise.
const char* StatusTextOf(int n);

// Commits a decoded status: status byte and text of the slot, then the copies
// in DeviceData (status byte, status text, CS, communication text, last answer
// time and its text) and the status word. The text is remembered as the one
// the decoder set for the slot.
void CommitSlotStatus(int slot, uint8_t statusByte, const char* text);
// The status text the decoder last committed for the slot, or nullptr.
const char* CommittedStatusText(int slot);

// The slot's communication status and text, and their copies in DeviceData.
void SetCommStatus(SMDevice* d, uint8_t cs, const char* text);
// The slot's status text and its copy in DeviceData.
void SetStatusText(SMDevice* d, const char* text);
// Last answer time (and its local-time text) of the slot.
void SetAnswerTime(SMDevice* d, int64_t now);
