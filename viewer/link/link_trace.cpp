/*
 * Formats a network trace text, cut at 1023 characters, and hands it to DebugMessage if tracing is
 * on.
 */
#include "link_trace.h"

#include <cstdarg>
#include <cstdio>

#include "trace.h"

void ViewerNetTrace(int minLevel, const char* format, ...) {
  if (NetTraceLevel < minLevel || (!DM && !DL)) return;
  char buf[1024];
  va_list ap;
  va_start(ap, format);
  vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  DebugMessage(buf);
}
