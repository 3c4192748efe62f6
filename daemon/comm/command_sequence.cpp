/*
 * Walks each device slot through the command list of its type, and translates VARKO commands to
 * and from their two letters and index. SequenceCommand reads the command at a step, and
 * AdvanceStep moves the slot's NP on. A step is passed over while its counter in gSkip is not
 * zero: SkipCountAdd starts that counter, and AdvanceStep runs it on and clears it.
 */
#include "command_sequence.h"

#include "shm/shm_layout.h"

uint8_t CurrentCommand = 0;

namespace {

struct Sequence {
  uint8_t Type;
  int Count;
  uint16_t Commands[kSequenceSteps];
};

const Sequence kSequences[] = {
    {14, 1, {kCmdPloxaPoll}},
    {21, 5, {kCmdGI, kCmdGN, kCmdRS, kCmdRE, kCmdRC}},
    {30, 4, {kCmdGI, kCmdGN, kCmdRS, kCmdRE}},
    {31, 4, {kCmdGI, kCmdGN, kCmdRS, kCmdRE}},
};

struct Letters {
  uint16_t Command;
  const char* Text;
  uint8_t Index;
};

const Letters kLetters[] = {
    {kCmdGI, "GI", 1}, {kCmdGN, "GN", 2}, {kCmdRS, "RS", 3}, {kCmdRE, "RE", 4}, {kCmdRC, "RC", 5},
};

// Passes are skipped until the counter, once started, reaches this value.
constexpr uint16_t kSkipWrap = 10;
uint16_t gSkip[kDeviceSlots][kSequenceSteps];

const Sequence* Find(uint8_t type) {
  for (const Sequence& s : kSequences)
    if (s.Type == type) return &s;
  return nullptr;
}

}  // namespace

int SequenceLength(uint8_t type) {
  const Sequence* s = Find(type);
  return s ? s->Count : 0;
}

uint16_t SequenceCommand(uint8_t type, int step) {
  const Sequence* s = Find(type);
  // The failure value cannot be 0, since kCmdPloxaPoll is 0 and a valid command.
  if (s == nullptr || step < 0 || step >= s->Count) return 0xFFFF;
  return s->Commands[step];
}

const char* VarkoLetters(uint16_t command) {
  for (const Letters& l : kLetters)
    if (l.Command == command) return l.Text;
  return nullptr;
}

uint8_t VarkoCommandIndex(uint16_t command) {
  for (const Letters& l : kLetters)
    if (l.Command == command) return l.Index;
  return 0;
}

uint8_t VarkoIndexOfLetters(uint8_t first, uint8_t second) {
  for (const Letters& l : kLetters)
    if (l.Text[0] == first && l.Text[1] == second) return l.Index;
  return 0;
}

void SkipCountAdd(int slot, int step) {
  if (slot < 0 || slot >= kDeviceSlots || step < 0 || step >= kSequenceSteps) return;
  ++gSkip[slot][step];
}

void AdvanceStep(int slot, SMDevice* d) {
  if (d == nullptr || slot < 0 || slot >= kDeviceSlots) return;
  int count = SequenceLength(d->DeviceType);
  if (count <= 0) {
    d->NP = 0;
    return;
  }
  int np = (d->NP + 1) % count;
  // At most one full round: a counter that runs is advanced and passed over.
  for (int guard = 0; guard < count && gSkip[slot][np] != 0; ++guard) {
    // A counter set to 1 reaches 10 on the ninth visit and wraps to 0, but that visit is still
    // passed over; the tenth sends the step.
    if (++gSkip[slot][np] >= kSkipWrap) gSkip[slot][np] = 0;
    np = (np + 1) % count;
  }
  // If every counter was running, np has come full circle and the step after the old NP is taken
  // anyway.
  d->NP = static_cast<uint8_t>(np);
}

void ResetSkipCounts() {
  for (auto& row : gSkip)
    for (uint16_t& c : row) c = 0;
}
