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
constexpr int kNamedSources = 8;  // addresses named in a spray's line
constexpr int kKnownPeers = 16;
// Sources counted one by one; when all are in use, further strangers share
// the last row's budget, and no row in use is ever taken over.
constexpr int kSourceRows = 64;

// Doubling from a minute reaches the hour's cap long before this.
constexpr int kLongestLevel = 16;

struct Budget {
  int64_t windowStart;  // first wrong try of the current window
  int tries;            // wrong tries in the window
  int64_t heldUntil;    // held back until then
  int64_t lastHoldEnd;  // when the last back-off ended or ends (0: none yet)
  int level;            // back-offs in a row, each begun within the hour after the one before
};

struct Source {
  uint32_t address;  // network order; lastUse 0: free
  int64_t lastUse;
  Budget budget;
};

// Known by address alone: a peer that restarts takes a new port the kernel
// picks and must not become a stranger for that.
struct Peer {
  uint32_t address;  // network order; lastUse 0 = free entry
  int64_t lastUse;
};

Source gSources[kSourceRows];
Budget gSpray;  // every source together: a spray holds back strangers
uint32_t gSpraySeen[kNamedSources];
int gSpraySeenCount = 0;
Peer gKnown[kKnownPeers];

bool Held(const Budget& b, int64_t now) { return now < b.heldUntil; }

// A row is in use while its window or its back-off lasts, and for the hour
// after its last back-off, which the next one doubles.
bool InUse(const Source& s, int64_t now) {
  return s.lastUse != 0 && (Held(s.budget, now) || now - s.budget.windowStart < kPasswordWindowSeconds ||
                            (s.budget.lastHoldEnd != 0 && now - s.budget.lastHoldEnd < kPasswordEscalationSeconds));
}

Source& FindSource(uint32_t address, int64_t now) {
  Source* free = nullptr;
  for (Source& s : gSources) {
    if (s.lastUse != 0 && s.address == address) return s;
    if (free == nullptr && !InUse(s, now) && &s != &gSources[kSourceRows - 1]) free = &s;
  }
  if (free == nullptr) return gSources[kSourceRows - 1];  // shared by the strangers beyond the table
  *free = Source{address, now != 0 ? now : 1, Budget{}};
  return *free;
}

// Counts one wrong try against the budget: true when it is spent now, and
// the back-off begins: twice the last one when that ended within the hour.
bool Spend(Budget& b, int limit, int64_t now) {
  if (now - b.windowStart >= kPasswordWindowSeconds || (b.heldUntil != 0 && !Held(b, now))) {
    b.windowStart = now;
    b.tries = 0;
    b.heldUntil = 0;
  }
  if (++b.tries <= limit) return false;
  const bool again = b.lastHoldEnd != 0 && now - b.lastHoldEnd < kPasswordEscalationSeconds;
  b.level = again ? (b.level < kLongestLevel ? b.level + 1 : kLongestLevel) : 0;
  b.heldUntil = now + PasswordBackoffSeconds(b.level);
  b.lastHoldEnd = b.heldUntil;
  return true;
}

void NoteSpraySource(uint32_t address) {
  for (int i = 0; i < gSpraySeenCount; ++i)
    if (gSpraySeen[i] == address) return;
  if (gSpraySeenCount < kNamedSources) gSpraySeen[gSpraySeenCount++] = address;
}

void LogEpisode(const uint32_t* addresses, int count, int64_t holdSeconds) {
  char sources[kNamedSources * 18] = "";
  size_t used = 0;
  for (int i = 0; i < count && used < sizeof sources; ++i) {
    in_addr a{};
    a.s_addr = addresses[i];
    int n = snprintf(sources + used, sizeof sources - used, "%s%s", i > 0 ? ", " : "", IP_ToText(a));
    if (n < 0) break;
    used += static_cast<size_t>(n);
  }
  char seconds[12], text[kLanguageTextSize + sizeof sources];
  snprintf(seconds, sizeof seconds, "%d", static_cast<int>(holdSeconds));
  LangFormat(text, sizeof text, kTextPasswordBackoff, sources, seconds);
  DebugPrintf("\n\r%s ", text);
  WriteEventLog(text, 99, 0);
}

// A known peer unused for a while is a stranger again: whoever uses its
// address later has not shown the password.
Peer* FindKnown(const sockaddr_in& source, int64_t now) {
  for (Peer& p : gKnown)
    if (p.lastUse != 0 && p.address == source.sin_addr.s_addr)
      return now - p.lastUse <= kKnownPeerSeconds ? &p : nullptr;
  return nullptr;
}

void RememberKnown(const sockaddr_in& source, int64_t now) {
  Peer* p = nullptr;
  for (Peer& q : gKnown)
    if (q.lastUse != 0 && q.address == source.sin_addr.s_addr) p = &q;
  if (p == nullptr) {
    p = &gKnown[0];
    for (Peer& q : gKnown)
      if (q.lastUse < p->lastUse) p = &q;
    p->address = source.sin_addr.s_addr;
  }
  p->lastUse = now != 0 ? now : 1;
}

}  // namespace

bool PasswordFailed(const sockaddr_in& source, int64_t now) {
  Source& s = FindSource(source.sin_addr.s_addr, now);
  s.lastUse = now != 0 ? now : 1;
  const bool known = FindKnown(source, now) != nullptr;
  // Held back already: silence, whatever was sent.
  if (Held(s.budget, now) || (!known && Held(gSpray, now))) return true;
  if (Spend(s.budget, kPasswordFreeTries, now)) {
    LogEpisode(&source.sin_addr.s_addr, 1, s.budget.heldUntil - now);
    return true;
  }
  // A known peer erring while the spray is held back: its own budget only,
  // the spray's back-off is neither renewed nor lengthened by it.
  if (Held(gSpray, now)) return false;
  // A spray below every source's own budget: strangers wait, known peers not.
  if (gSpray.tries == 0 || now - gSpray.windowStart >= kPasswordWindowSeconds) gSpraySeenCount = 0;
  NoteSpraySource(source.sin_addr.s_addr);
  if (Spend(gSpray, kPasswordSprayTries, now)) {
    LogEpisode(gSpraySeen, gSpraySeenCount, gSpray.heldUntil - now);
    gSpraySeenCount = 0;
    return !known;
  }
  return false;
}

bool PasswordAccepted(const sockaddr_in& source, int64_t now, bool commanding) {
  Peer* known = FindKnown(source, now);
  Source* s = nullptr;
  for (Source& row : gSources)
    if (row.lastUse != 0 && row.address == source.sin_addr.s_addr) s = &row;
  const bool sourceHeld = s != nullptr && Held(s->budget, now);
  if (known != nullptr) {
    known->lastUse = now != 0 ? now : 1;
    // Its address guessed beyond its budget: answers still, acts not.
    return !(sourceHeld && commanding);
  }
  if (sourceHeld || Held(gSpray, now)) return false;
  RememberKnown(source, now);
  return true;
}

int64_t PasswordBackoffSeconds(int level) {
  int64_t hold = kPasswordBackoffSeconds;
  for (int i = 0; i < level && hold < kPasswordLongestBackoffSeconds; ++i) hold *= 2;
  return hold < kPasswordLongestBackoffSeconds ? hold : kPasswordLongestBackoffSeconds;
}

int64_t PasswordSprayHeldUntil() { return gSpray.heldUntil; }

int64_t PasswordSourceHeldUntil(const sockaddr_in& source) {
  for (const Source& row : gSources)
    if (row.lastUse != 0 && row.address == source.sin_addr.s_addr) return row.budget.heldUntil;
  return 0;
}

void PasswordGuardReset() {
  memset(gSources, 0, sizeof gSources);
  gSpray = Budget{};
  gSpraySeenCount = 0;
  memset(gKnown, 0, sizeof gKnown);
}
