/*
 * Both traces end in DebugMessage, and nothing is written unless the level suffices and DM or DL
 * is set.
 */
#include "net/net_trace.h"

#include <cstdarg>
#include <cstdio>

#include "trace.h"

bool NetTraceOn(int level) { return NetTraceLevel >= level && (DM || DL); }

void NetTrace(int level, const char* format, ...) {
  if (!NetTraceOn(level)) return;
  char buf[1024];
  va_list ap;
  va_start(ap, format);
  vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  DebugMessage(buf);
}

void NetTraceBytes(const char* title, const uint8_t* bytes, size_t n) {
  if (NetTraceLevel < 3 || (!DM && !DL) || bytes == nullptr) return;
  size_t shown = NetTraceLevel < 4 && n > 30 ? 30 : n;
  DebugMessage(title);
  // Sixteen bytes take 48 characters, so newline and terminator still fit; 30 bytes come out as a
  // row of 16 and one of 14.
  char line[3 * 16 + 4];
  size_t pos = 0;
  for (size_t i = 0; i < shown; ++i) {
    int w = snprintf(line + pos, sizeof line - pos, "%02X ", bytes[i]);
    if (w > 0) pos += static_cast<size_t>(w);
    if ((i + 1) % 16 == 0 || i + 1 == shown) {
      snprintf(line + pos, sizeof line - pos, "\n");
      DebugMessage(line);
      pos = 0;
    }
  }
  if (shown < n) DebugMessage(" ...\n");
}
