/*
 * Sends the client's messages to the configured trace function, or to DebugMessage when there is
 * none. The function is looked up for each message, so a change by SmtpConfigure applies from the
 * next one.
 */
#include "mail/smtp_trace.h"

#include <cstdarg>
#include <cstdio>

#include "mail/smtp_settings.h"
#include "trace.h"

namespace {

void Emit(const char* text) {
  void (*sink)(const char*) = SmtpCurrentOptions().trace;
  if (sink != nullptr)
    sink(text);
  else
    DebugMessage(text);
}

void EmitV(const char* format, va_list ap) {
  char buf[1200];
  // Longer messages are cut to 1199 bytes plus the terminator.
  vsnprintf(buf, sizeof buf, format, ap);
  Emit(buf);
}

}  // namespace

void SmtpTrace(const char* text) { Emit(text); }

void SmtpTracef(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  EmitV(format, ap);
  va_end(ap);
}

bool SmtpDetail() { return SmtpCurrentOptions().traceEverything != 0 || TraceLevel > 4; }

void SmtpTraceDetail(const char* text) {
  if (SmtpDetail()) Emit(text);
}

void SmtpTraceDetailf(const char* format, ...) {
  if (!SmtpDetail()) return;
  va_list ap;
  va_start(ap, format);
  EmitV(format, ap);
  va_end(ap);
}
