// The SMTP client's trace: errors always reach the trace; progress, requests
// and answers only above trace level 4, or always when the build traces
// everything (the configurator's test e-mail log).
#pragma once

void SmtpTrace(const char* text);
void SmtpTracef(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool SmtpDetail();
void SmtpTraceDetail(const char* text);
void SmtpTraceDetailf(const char* format, ...) __attribute__((format(printf, 1, 2)));
