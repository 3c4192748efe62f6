#include "net/password_guard.h"

#include <cstdio>
#include <cstring>

#include "logs/event_log.h"
#include "net/udp_socket.h"
#include "trace.h"

namespace {

struct Source {
  uint32_t address;      // network order; 0 = free entry
  int64_t windowStart;   // first wrong try of the current window
  int tries;             // wrong tries in the window
  int64_t heldUntil;     // requests dropped until then
};

// Touched only by the receive path, which one thread runs at a time.
constexpr int kSources = 32;
Source gSources[kSources];

int64_t LastSeen(const Source& s) { return s.heldUntil > s.windowStart ? s.heldUntil : s.windowStart; }

// The source's entry; a new source takes a free entry, else the stalest one.
Source& Find(uint32_t address, int64_t now) {
  for (Source& s : gSources)
    if (s.address == address) return s;
  Source* pick = &gSources[0];
  for (Source& s : gSources) {
    if (s.address == 0) {
      pick = &s;
      break;
    }
    if (LastSeen(s) < LastSeen(*pick)) pick = &s;
  }
  *pick = Source{address, now, 0, 0};
  return *pick;
}

}  // namespace

bool PasswordHeldBack(const in_addr& source, int64_t now) {
  for (const Source& s : gSources)
    if (s.address == source.s_addr && s.address != 0) return now < s.heldUntil;
  return false;
}

bool PasswordFailed(const in_addr& source, int64_t now) {
  Source& s = Find(source.s_addr, now);
  if (now < s.heldUntil) return true;
  if (now - s.windowStart >= kPasswordWindowSeconds) {
    s.windowStart = now;
    s.tries = 0;
  }
  if (++s.tries <= kPasswordFreeTries) return false;
  s.heldUntil = now + kPasswordBackoffSeconds;
  s.tries = 0;
  char text[128];
  snprintf(text, sizeof text, "Wrong UDP passwords from %s - its requests are dropped for %d s",
           IP_ToText(source), static_cast<int>(kPasswordBackoffSeconds));
  DebugPrintf("\n\r%s ", text);
  WriteEventLog(text, 99, 0);
  return true;
}

void PasswordGuardReset() { memset(gSources, 0, sizeof gSources); }
