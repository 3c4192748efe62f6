// Guessing the UDP password is slowed where it comes from. Wrong passwords are
// counted per source address: a source beyond a small budget a minute is held
// back for a while (its requests that need the password are dropped unheard),
// and only that source. A spray from many sources together, beyond a larger
// budget, holds back strangers, never a known peer: one whose address
// presented the right password within the last ten minutes (from any port,
// so a peer that restarts on a new port is no stranger). Each new back-off
// within the hour after the one before lasts twice as long, up to an hour, so
// that nobody keeps guessing at the budget's pace for days. A wrong
// password ends no standing, so one forged datagram locks no peer out; while
// a known peer's own address is held back it is still answered when its
// password is right, but no command of it is carried out, so blind guesses
// under its forged source can do nothing. Each episode is one event-log line
// naming the sources seen. The wire format stays as it is.
#pragma once
#include <netinet/in.h>

#include <cstdint>

constexpr int kPasswordFreeTries = 5;         // wrong passwords a source may send per window
constexpr int kPasswordSprayTries = 20;       // ... and all sources together
constexpr int64_t kPasswordWindowSeconds = 60;
constexpr int64_t kPasswordBackoffSeconds = 60;           // the first back-off
constexpr int64_t kPasswordLongestBackoffSeconds = 3600;   // doubled up to this
constexpr int64_t kPasswordEscalationSeconds = 3600;       // a back-off within this after the last doubles
constexpr int64_t kKnownPeerSeconds = 600;  // a known peer unused this long is forgotten

// A wrong password from the source: true when its request is dropped unanswered
// (while the source is held back, and from the try that spends a budget on).
bool PasswordFailed(const sockaddr_in& source, int64_t now);
// The right password from the source: true when it is answered. commanding:
// the request would act (a UPS command, a raw request).
bool PasswordAccepted(const sockaddr_in& source, int64_t now, bool commanding);
// Forgets every source and ends every back-off (start-up, tests).
void PasswordGuardReset();
// The length of the back-off after `level` others in a row within the hour.
int64_t PasswordBackoffSeconds(int level);
// When the spray's back-off, or the source address's own, ends (seconds of
// the daemon's clock; in the past or 0: none).
int64_t PasswordSprayHeldUntil();
int64_t PasswordSourceHeldUntil(const sockaddr_in& source);
