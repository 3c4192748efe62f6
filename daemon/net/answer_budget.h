// No amplifier for strangers: an answer larger than its request goes to one
// source address at most kLargerAnswersPerSecond times in any second, and the
// browse answers (one datagram per device) once per source in
// kBrowseSpacingMs. Beyond that the request is dropped unanswered, so a forged
// source address cannot turn the daemon into a multiplier against it. Sources
// beyond the table's size share one budget; a source's limit is never
// forgotten while it still holds.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kLargerAnswersPerSecond = 64;
constexpr int64_t kBrowseSpacingMs = 10000;

// Whether an answer of answerLength to a request of requestLength from the
// address (network order) may go out now; counts it when it may.
bool AnswerWithinBudget(uint32_t address, size_t requestLength, size_t answerLength, int64_t nowMs);
// Whether a browse request from the address is answered now; counts it when it is.
bool BrowseWithinBudget(uint32_t address, int64_t nowMs);
// Forgets every source (start-up, tests).
void AnswerBudgetReset();
