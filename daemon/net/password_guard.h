// Guessing the UDP password is bounded for all sources together: beyond a
// small budget of wrong passwords a minute, counted over every source, the
// requests that need the password are dropped for a while, and each such
// episode is one event-log line naming the sources seen. During the back-off
// a right password is still answered to a peer that had presented it before
// the episode (address and port) within the last ten minutes and sent no
// wrong one since; anyone else gets silence whatever they sent, so a spray
// learns nothing from which guesses are answered, and a peer new to the
// daemon waits until the back-off ends. The wire format stays as it is.
#pragma once
#include <netinet/in.h>

#include <cstdint>

constexpr int kPasswordFreeTries = 5;  // wrong-password answers per window, all sources together
constexpr int64_t kPasswordWindowSeconds = 60;
constexpr int64_t kPasswordBackoffSeconds = 60;
constexpr int64_t kKnownPeerSeconds = 600;  // a known peer unused this long is forgotten

// A wrong password from the source: true when its request is dropped unanswered
// (during a back-off, and from the try that spends the budget on).
bool PasswordFailed(const sockaddr_in& source, int64_t now);
// The right password from the source: true when it is answered (outside a
// back-off always, during one only for a peer that presented it before).
bool PasswordAccepted(const sockaddr_in& source, int64_t now);
// Forgets every source and ends a back-off (start-up, tests).
void PasswordGuardReset();
