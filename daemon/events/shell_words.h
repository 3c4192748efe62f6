// Macro values in a command line the administrator wrote: the quoting that is
// open where a value lands decides how it is made one literal piece, so no
// value can end the administrator's quotes or start a command of its own.
#pragma once
#include <cstddef>
#include <cstdint>

// The quoting open at a point of the command line, followed over its text.
struct ShellScan {
  static constexpr int kDepth = 8;
  uint8_t open[kDepth];  // innermost last
  int depth;
  bool escaped;   // the previous character was an unquoted backslash
  bool unknown;   // nested deeper than followed: values are cut down to plain characters
};

void ShellScanStart(ShellScan* s);
// Follows one character of the administrator's text; next is the one after
// it (0 at the end). Returns how many characters were taken (1 or 2).
int ShellScanChar(ShellScan* s, char c, char next);

// Writes value into out so that, at the scanned point, the shell reads it as
// literal text; control characters become blanks. 0, or 1 when out is too small.
int ShellQuoteHere(const ShellScan& s, char* out, size_t outSize, const char* value);

// Makes a macro value harmless on any command line, however often the line
// is parsed again (sh -c, eval, su -c, ssh): letters, digits, bytes of 0x80
// and above, blank and . _ , : @ + / - stay, every other byte becomes '_';
// so do control characters of the C1 range (as bytes of Latin text or in
// UTF-8) and a '-' that begins the value or a word of it, which the called
// program would take for an option.
void CommandLineValue(char* value);
