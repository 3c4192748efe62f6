// Guessing the UDP password is slowed and seen: a source that earns more than
// a few wrong-password answers a minute gets no answer at all for a while,
// and each such episode is one event-log line with its address. The wire
// format stays as it is.
#pragma once
#include <netinet/in.h>

#include <cstdint>

constexpr int kPasswordFreeTries = 3;  // wrong-password answers a source gets per window
constexpr int64_t kPasswordWindowSeconds = 60;
constexpr int64_t kPasswordBackoffSeconds = 60;

// True while requests of this source that need the password are dropped.
bool PasswordHeldBack(const in_addr& source, int64_t now);
// Counts a wrong password of the source; true when its answer is dropped
// (the back-off starts with the try beyond the free ones).
bool PasswordFailed(const in_addr& source, int64_t now);
// Forgets every source (start-up, tests).
void PasswordGuardReset();
