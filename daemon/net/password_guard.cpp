#include "net/password_guard.h"

#include <cstdio>
#include <cstring>

#include "lang.h"
#include "lang_format.h"
#include "logs/event_log.h"
#include "net/udp_socket.h"
#include "trace.h"

namespace {

// "Wrong UDP passwords from %s - password requests are dropped for %d s"
constexpr int kTextPasswordBackoff = 54;

// Touched only by the receive path, which one thread runs at a time.
constexpr int kNamedSources = 8;  // addresses named in the episode's line
constexpr int kKnownPeers = 16;

struct Guard {
  int64_t windowStart;  // first wrong try of the current window
  int tries;            // wrong tries in the window, every source together
  int64_t heldUntil;    // wrong and unknown requests dropped until then
  uint32_t seen[kNamedSources];  // distinct sources of the window (network order)
  int seenCount;
};
// Every try of a window is counted before the back-off, so all its sources fit.
static_assert(kPasswordFreeTries + 1 <= kNamedSources, "the episode's line names every source");

struct Peer {
  uint32_t address;  // network order; 0 with port 0 = free entry
  uint16_t port;
  int64_t lastUse;
};

Guard gGuard;
Peer gKnown[kKnownPeers];

void NoteSource(uint32_t address) {
  for (int i = 0; i < gGuard.seenCount; ++i)
    if (gGuard.seen[i] == address) return;
  if (gGuard.seenCount < kNamedSources) gGuard.seen[gGuard.seenCount++] = address;
}

void LogEpisode() {
  char sources[kNamedSources * 18] = "";
  size_t used = 0;
  for (int i = 0; i < gGuard.seenCount && used < sizeof sources; ++i) {
    in_addr a{};
    a.s_addr = gGuard.seen[i];
    int n = snprintf(sources + used, sizeof sources - used, "%s%s", i > 0 ? ", " : "", IP_ToText(a));
    if (n < 0) break;
    used += static_cast<size_t>(n);
  }
  char seconds[12], text[kLanguageTextSize + sizeof sources];
  snprintf(seconds, sizeof seconds, "%d", static_cast<int>(kPasswordBackoffSeconds));
  LangFormat(text, sizeof text, kTextPasswordBackoff, sources, seconds);
  DebugPrintf("\n\r%s ", text);
  WriteEventLog(text, 99, 0);
}

// A known peer unused for a while is a stranger again: whoever binds its
// address and port later has not shown the password.
Peer* FindKnown(const sockaddr_in& source, int64_t now) {
  for (Peer& p : gKnown)
    if ((p.address != 0 || p.port != 0) && p.address == source.sin_addr.s_addr && p.port == source.sin_port)
      return now - p.lastUse <= kKnownPeerSeconds ? &p : nullptr;
  return nullptr;
}

void RememberKnown(const sockaddr_in& source, int64_t now) {
  Peer* p = FindKnown(source, now);
  if (p == nullptr) {
    p = &gKnown[0];
    for (Peer& q : gKnown)
      if (q.lastUse < p->lastUse) p = &q;
    p->address = source.sin_addr.s_addr;
    p->port = source.sin_port;
  }
  p->lastUse = now;
}

}  // namespace

bool PasswordFailed(const sockaddr_in& source, int64_t now) {
  // A wrong password ends the standing of a known peer: it may be someone
  // else on that address and port now.
  if (Peer* p = FindKnown(source, now)) *p = Peer{};
  if (now < gGuard.heldUntil) return true;
  if (now - gGuard.windowStart >= kPasswordWindowSeconds || gGuard.heldUntil != 0) {
    gGuard = Guard{};
    gGuard.windowStart = now;
  }
  NoteSource(source.sin_addr.s_addr);
  if (++gGuard.tries <= kPasswordFreeTries) return false;
  gGuard.heldUntil = now + kPasswordBackoffSeconds;
  LogEpisode();
  return true;
}

bool PasswordAccepted(const sockaddr_in& source, int64_t now) {
  if (now < gGuard.heldUntil) {
    Peer* p = FindKnown(source, now);
    if (p == nullptr) return false;
    p->lastUse = now;
    return true;
  }
  RememberKnown(source, now);
  return true;
}

void PasswordGuardReset() {
  gGuard = Guard{};
  memset(gKnown, 0, sizeof gKnown);
}
