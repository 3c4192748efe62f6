#include "net/answer_budget.h"

#include <cstring>

namespace {

// Touched only by the receive path, which one thread runs at a time. Each
// source keeps the times of its last 64 larger answers, so the limit holds in
// every second, not only in whole seconds of a counter.
constexpr int kSources = 128;

struct Source {
  uint32_t address;  // network order; lastUse 0: free
  int64_t lastUse;
  int64_t sent[kLargerAnswersPerSecond];  // ring of answer times (ms)
  int next;
  int64_t lastBrowse;  // 0: none yet
};

Source gSources[kSources];

// The source's entry; a new one takes a free entry or the longest unused.
Source& Find(uint32_t address, int64_t nowMs) {
  Source* oldest = &gSources[0];
  for (Source& s : gSources) {
    if (s.lastUse != 0 && s.address == address) {
      s.lastUse = nowMs;
      return s;
    }
    if (s.lastUse < oldest->lastUse) oldest = &s;
  }
  memset(oldest, 0, sizeof *oldest);
  oldest->address = address;
  oldest->lastUse = nowMs != 0 ? nowMs : 1;
  return *oldest;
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
