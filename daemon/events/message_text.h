// The text of an event's actions: an optional "name: " prefix, then the job's
// Message or the event's default language text, with the $ macros replaced by
// current values ($NAME, $SHUTTIME, $REMTIME ...).
#pragma once
#include <cstddef>
#include <cstdint>

// Room of every action text, terminator included.
constexpr size_t kMessageTextSize = 500;

// The text of event e. device: slot 0..15 or 0xFFFF; group: 0..9 or 0xFFFF (a
// group wins over a device); system selects the modular-system job file. The
// result is always terminated and cut to outSize.
void BuildMessageText(char* out, size_t outSize, const char* name, int event, int prefix,
                      uint16_t device, uint16_t group, int system);

// Expands the macros of a caller's text (the Execute parameter) into out.
// With quoteForShell every macro value is quoted for the shell, and a value
// that does not fit whole ends the text there, so no cut can leave a quote
// open. Returns 0, or 1 when the text was cut.
int ExpandMacros(char* out, size_t outSize, const char* source, const char* name,
                 uint16_t device, int quoteForShell);
