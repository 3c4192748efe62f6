/*
 * Holds a changed status back until it has lasted, then writes it into the device slot and the
 * copies inside DeviceData. DebounceStatus works on a pending record that the caller fetches for
 * its slot, and a kDebounceCommit result is the cue to call CommitSlotStatus. The commit copies
 * the CS, communication text and answer time already in the slot, so these have to be set before
 * it.
 */
#include "slot_status.h"

#include <cstring>
#include <ctime>

#include "bounded_text.h"
#include "lang.h"
#include "shm/shm.h"
#include "status_word.h"
#include "wake.h"

namespace {

PendingStatus gPloxa[kDeviceSlots];
PendingStatus gVarko[kDeviceSlots];
PendingStatus gAlarmFlags[kDeviceSlots];
constexpr size_t kStatusTextWidth = sizeof(SMDevice::StatusText);
char gCommitted[kDeviceSlots][kStatusTextWidth];
// Tells a slot whose committed text is empty from one that never committed.
bool gHaveCommitted[kDeviceSlots];

bool ValidSlot(int slot) { return slot >= 0 && slot < kDeviceSlots; }

}  // namespace

// With delaySeconds 2, a pattern first seen at 100 still waits at 102 (102 - 100 <= 2) and commits
// at 103. Another pattern restarts the time.
int DebounceStatus(PendingStatus* p, const uint8_t* pattern, size_t n, bool equalsCommitted,
                   int64_t now, unsigned delaySeconds) {
  if (n > sizeof p->Pattern) n = sizeof p->Pattern;
  if (equalsCommitted) {
    p->Active = false;
    return kDebounceSame;
  }
  if (p->Active && memcmp(p->Pattern, pattern, n) == 0) {
    if (now - p->Since <= static_cast<int64_t>(delaySeconds)) return kDebounceWaiting;
    // If equalsCommitted is still false at the next call, the same pattern waits the full delay
    // again.
    p->Active = false;
    // The caller commits under the device lock, which the supervisor waits for.
    NotifyStatusCommitted();
    return kDebounceCommit;
  }
  p->Active = true;
  p->Since = now;
  memset(p->Pattern, 0, sizeof p->Pattern);
  memcpy(p->Pattern, pattern, n);
  return kDebounceWaiting;
}

PendingStatus* PloxaPending(int slot) { return ValidSlot(slot) ? &gPloxa[slot] : nullptr; }
PendingStatus* VarkoPending(int slot) { return ValidSlot(slot) ? &gVarko[slot] : nullptr; }
PendingStatus* AlarmFlagPending(int slot) { return ValidSlot(slot) ? &gAlarmFlags[slot] : nullptr; }

void ResetSlotStatus() {
  for (int i = 0; i < kDeviceSlots; ++i) {
    gPloxa[i] = PendingStatus{};
    gVarko[i] = PendingStatus{};
    gAlarmFlags[i] = PendingStatus{};
    gCommitted[i][0] = '\0';
    gHaveCommitted[i] = false;
  }
}

// Texts are numbered from 80, so 83 reads StatusTexts[3].
const char* StatusTextOf(int n) {
  if (n < 80 || n >= 80 + kStatusTexts) return "";
  return StatusTexts[n - 80];
}

void SetCommStatus(SMDevice* d, uint8_t cs, const char* text) {
  if (d == nullptr) return;
  d->CS = cs;
  CopyText(d->CommText, sizeof d->CommText, text);
  d->Data.CommStatusCopy = cs;
  FieldToString(d->CommText, sizeof d->CommText, d->Data.CommTextCopy, sizeof d->Data.CommTextCopy);
}

// Leaves gCommitted alone, so CommittedStatusText still returns the decoder's text while the slot
// shows another one.
void SetStatusText(SMDevice* d, const char* text) {
  if (d == nullptr) return;
  CopyText(d->StatusText, sizeof d->StatusText, text);
  FieldToString(d->StatusText, sizeof d->StatusText, d->Data.StatusTextCopy, sizeof d->Data.StatusTextCopy);
}

void SetAnswerTime(SMDevice* d, int64_t now) {
  if (d == nullptr) return;
  d->LastAnswerTime = now;
  time_t t = static_cast<time_t>(now);
  char text[64] = "";
  if (ctime_r(&t, text) != nullptr) {
    size_t len = strlen(text);
    // ctime_r ends its text with a newline, which must not reach the slot's text.
    if (len > 0 && text[len - 1] == '\n') text[len - 1] = '\0';
  }
  CopyText(d->LastAnswerText, sizeof d->LastAnswerText, text);
}

void CommitSlotStatus(int slot, uint8_t statusByte, const char* text) {
  if (!ValidSlot(slot) || SM_DEV[slot] == nullptr) return;
  SMDevice* d = SM_DEV[slot];
  DeviceData& dd = d->Data;
  d->StatusByte = statusByte;
  CopyText(d->StatusText, sizeof d->StatusText, text);
  // Read back from the slot, so the remembered text has the same cut as the one shown.
  FieldToString(d->StatusText, sizeof d->StatusText, gCommitted[slot], kStatusTextWidth);
  gHaveCommitted[slot] = true;
  dd.StatusByteCopy = d->StatusByte;
  FieldToString(d->StatusText, sizeof d->StatusText, dd.StatusTextCopy, sizeof dd.StatusTextCopy);
  dd.CommStatusCopy = d->CS;
  FieldToString(d->CommText, sizeof d->CommText, dd.CommTextCopy, sizeof dd.CommTextCopy);
  dd.LastAnswerTime = static_cast<uint32_t>(d->LastAnswerTime);
  FieldToString(d->LastAnswerText, sizeof d->LastAnswerText, dd.LastAnswerTimeText, sizeof dd.LastAnswerTimeText);
  CalcStatusWord(d);
}

// The pointer leads into a static buffer that the slot's next commit overwrites.
const char* CommittedStatusText(int slot) {
  if (!ValidSlot(slot) || !gHaveCommitted[slot]) return nullptr;
  return gCommitted[slot];
}
