/*
 * Records for each slot when its status was last read and whether the newest status answer was
 * refused. StatusAnswerRead and StatusAnswerRefused switch a slot between the two states, and the
 * getters return 0, false or an empty text for a slot out of range.
 */
#include "status_answer.h"

#include <atomic>

#include "bounded_text.h"
#include "check_value.h"
#include "command_sequence.h"
#include "ini/device_type.h"
#include "shm/shm_layout.h"

namespace {

constexpr size_t kCommTextWidth = sizeof(SMDevice::CommText);

// Read and written under the engine's lock, except the two flags, which the
// main loop reads to decide whether a data-log record holds current values.
struct StatusAnswer {
  int64_t ReadAt = 0;
  uint8_t RefusalStatus = 0;
  char RefusalText[kCommTextWidth + 1] = "";
  std::atomic<bool> Pending{false};
  std::atomic<bool> Measured{false};
};

StatusAnswer gStatus[kDeviceSlots];

bool ValidSlot(int slot) { return slot >= 0 && slot < kDeviceSlots; }

}  // namespace

bool IsStatusRequest(uint8_t type, uint8_t command) {
  if (type == kDevPloxa) return true;
  return IsVarkoType(type) && command == VarkoCommandIndex(kCmdRS);
}

const char* StatusAnswerName(uint8_t type) { return IsVarkoType(type) ? VarkoLetters(kCmdRS) : nullptr; }

void StatusAnswersReset(int64_t now) {
  for (StatusAnswer& s : gStatus) {
    // Starting from now instead of 0 keeps a device from looking long silent right after a reset.
    s.ReadAt = now;
    s.RefusalStatus = 0;
    s.RefusalText[0] = '\0';
    s.Pending.store(false);
  }
}

void StatusAnswerRead(int slot, int64_t now) {
  if (!ValidSlot(slot)) return;
  StatusAnswer& s = gStatus[slot];
  s.ReadAt = now;
  // The refusal status and text stay in the record; Pending alone tells whether they still apply.
  s.Pending.store(false);
  s.Measured.store(true);
}

// ReadAt is left as it was, so repeated refusals do not put off the moment the device counts as
// lost.
void StatusAnswerRefused(int slot, uint8_t cs, const char* commText) {
  if (!ValidSlot(slot)) return;
  StatusAnswer& s = gStatus[slot];
  s.RefusalStatus = cs;
  CopyText(s.RefusalText, sizeof s.RefusalText, commText ? commText : "");
  s.Pending.store(true);
}

int64_t StatusAnswerReadAt(int slot) { return ValidSlot(slot) ? gStatus[slot].ReadAt : 0; }

bool StatusAnswerPending(int slot) { return ValidSlot(slot) && gStatus[slot].Pending.load(); }

uint8_t StatusRefusalStatus(int slot) { return ValidSlot(slot) ? gStatus[slot].RefusalStatus : 0; }

const char* StatusRefusalText(int slot) { return ValidSlot(slot) ? gStatus[slot].RefusalText : ""; }

bool StatusAnswerMeasured(int slot) { return ValidSlot(slot) && gStatus[slot].Measured.load(); }
