// The configurators' trace: DebugMessage (trace.h) with the two switches set by
// the program's options, the trace file "debugs.log", and the protocol log of
// the test e-mail, "debugmail.log", both in the program directory.
#pragma once
#include <cstdint>

constexpr const char* kConfigTraceFile = "debugs.log";
constexpr const char* kMailLogFile = "debugmail.log";

// Sets the two switches of DebugMessage: echo to standard output, and append to
// "debugs.log" of the program directory. Call after the program directory is set.
void ConfigTraceStart(uint8_t echo, uint8_t toFile);

// Appends text unchanged to "debugs.log", whatever the switches.
void WriteDebugFile(const char* text);

// The test e-mail's protocol trace: echoed when the echo switch is on, and
// always appended to "debugmail.log", each line beginning with its local time
// ("dd.mm.yyyy hh:mm:ss "). The SMTP client masks the credential lines before
// they get here.
void WriteMailLog(const char* text);
