#include "net/answer_budget.h"

#include <cstring>

namespace {

// Touched only by the receive path, which one thread runs at a time. Each
// source keeps the times of its last 64 larger answers, so the limit holds in
// every second, not only in whole seconds of a counter.
constexpr int kSources = 128;  // the last one: the shared budget of strangers beyond the table

struct Source {
  uint32_t address;  // network order; lastUse 0: free
  int64_t lastUse;
  int64_t sent[kLargerAnswersPerSecond];  // ring of answer times (ms)
  int next;
  int64_t lastBrowse;  // 0: none yet
};

Source gSources[kSources];

// Whether the entry still limits its source: an answer within the last
// second or a browse within the browse spacing. Such an entry is never taken
// over, or a round-robin over more sources than entries would start each of
// them afresh.
bool Live(const Source& s, int64_t nowMs) {
  if (s.lastUse == 0) return false;
  if (s.lastBrowse != 0 && nowMs - s.lastBrowse < kBrowseSpacingMs && nowMs >= s.lastBrowse) return true;
  const int64_t newest = s.sent[(s.next + kLargerAnswersPerSecond - 1) % kLargerAnswersPerSecond];
  return newest != 0 && nowMs - newest < 1000 && nowMs >= newest;
}

// The source's entry; a new one takes an entry no longer live. With every
// entry live, the strangers beyond them share one budget, the last entry's.
Source& Find(uint32_t address, int64_t nowMs) {
  Source* free = nullptr;
  Source& shared = gSources[kSources - 1];
  for (Source& s : gSources) {
    if (s.lastUse != 0 && s.address == address && &s != &shared) {
      s.lastUse = nowMs;
      return s;
    }
    if (free == nullptr && &s != &shared && !Live(s, nowMs)) free = &s;
  }
  if (free == nullptr) {
    shared.lastUse = nowMs != 0 ? nowMs : 1;
    return shared;
  }
  memset(free, 0, sizeof *free);
  free->address = address;
  free->lastUse = nowMs != 0 ? nowMs : 1;
  return *free;
}

}  // namespace

bool AnswerWithinBudget(uint32_t address, size_t requestLength, size_t answerLength, int64_t nowMs) {
  if (answerLength <= requestLength) return true;
  Source& s = Find(address, nowMs);
  const int64_t oldest = s.sent[s.next];
  if (oldest != 0 && nowMs - oldest < 1000 && nowMs >= oldest) return false;
  s.sent[s.next] = nowMs != 0 ? nowMs : 1;
  s.next = (s.next + 1) % kLargerAnswersPerSecond;
  return true;
}

bool BrowseWithinBudget(uint32_t address, int64_t nowMs) {
  Source& s = Find(address, nowMs);
  if (s.lastBrowse != 0 && nowMs - s.lastBrowse < kBrowseSpacingMs && nowMs >= s.lastBrowse) return false;
  s.lastBrowse = nowMs != 0 ? nowMs : 1;
  return true;
}

void AnswerBudgetReset() { memset(gSources, 0, sizeof gSources); }
