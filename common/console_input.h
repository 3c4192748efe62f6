// Text-screen drawing and keyboard entry of the console configurator: frames and
// titles of its screens on an ANSI terminal, and the readers of texts, numbers,
// single keys and yes/no answers.
//
// Lines start with "\n\r" because the terminal may be in raw mode. A typed line
// ends at the first LF or CR; an entry whose first character is ESC counts as no
// entry. End of input (a closed terminal) is remembered, so every caller can
// leave instead of waiting for keys that will never come.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Streams of the console: standard input and output unless a test sets others.
void ConsoleSetStreams(FILE* in, FILE* out);
FILE* ConsoleOut();

// Next input byte, or -1 at end of input (pending output is flushed first).
int ConsoleGetByte();
// The same, or kConsoleNoByte when no byte comes within ms milliseconds (a
// stream without a descriptor never waits).
constexpr int kConsoleNoByte = -2;
int ConsoleGetByteWithin(int ms);
// Puts one byte read back, to be read next.
void ConsoleUngetByte(int c);
// Input read one byte at a time, so that a wait for the next byte sees what
// the terminal sent (Brennet calls it before its first read).
void ConsoleUnbufferedInput();
// True once the input has ended; it never comes back.
bool ConsoleInputEnded();
// Forgets an earlier end of input (tests reuse the process).
void ConsoleClearInputEnd();

// A 70-column rule: 0 '-', 1 and 4 '*', 2 '#', 3 "****" 62 blanks "****".
// Every type but 4 starts a new line first; other types print the new line only.
void PrintLine(unsigned type);
// "****", text centred in 62 columns, "****" on a new line.
void PrintTitle(const char* text);

// Text entry into a fixed field of width bytes. At most width - 2 characters are
// kept (each further one rings the bell); a line with a kept character that does
// not start with ESC replaces the field, otherwise the field stays as it was.
// The Color form prints "\n<prompt>\t" and switches to bold cyan (left set);
// ReadText prints "\n<prompt>: "; ReadTextNonEmpty reads again until a line
// keeps a character (or the input ends).
void ReadTextColor(char* field, int width, const char* prompt);
void ReadText(char* field, int width, const char* prompt);
void ReadTextNonEmpty(char* field, int width, const char* prompt);

// Number entry. A number is taken in full before its range is checked, so a
// value that does not fit 16 bits is out of range, never cut to its low bits;
// a text that is not a decimal number is refused the same way.
// ReadNumber asks until a word within [minimum, maximum] is typed (ESC repeats
// the previous value, at first 0); at end of input it gives the minimum.
uint16_t ReadNumber(uint16_t minimum, uint16_t maximum, const char* prompt, const char* error);
// One line: empty or ESC gives the default; out of range (or not a number)
// prints "\a\n<error>\n", waits 2 seconds and gives the default. Sets bold white.
uint16_t ReadNumberDefault(uint16_t minimum, uint16_t maximum, uint16_t defaultValue,
                           const char* unused, const char* error);

// One word of at most 10 characters; its first character upper-cased, 0 at end
// of input.
char ReadKey();

// "[y=Yes,n=No]" from the two words in a static buffer of 64 characters; a
// missing word leaves the previous hint.
// The key that answers a choice: the first letter of its text, or the
// fallback where that text does not start with a Latin letter.
char ChoiceKey(const char* text, char fallback);
const char* FormatChoicePrompt(const char* first, const char* second);
// Asks "<question> <hint> : " and tells whether the answer starts like first.
bool AskChoice(const char* first, const char* second, const char* question);

// Terminal columns of a UTF-8 text: one a character, two for East Asian wide
// ones; a byte that is not part of a well-formed sequence takes one.
int TextColumns(const char* text);
// Appends fill until text takes width columns, never beyond size - 1 bytes of
// the caller's array; returns text.
char* PadRight(char* text, size_t size, int width, const char* fill);
// Centres text in width characters with fill on both sides (an odd rest goes to
// the right), within size - 1 bytes; a width of 200 or more, or a text not
// shorter than width, stays as it is.
char* CenterText(char* text, size_t size, unsigned width, const char* fill);

// Reads the leading decimal digits of text into *value (wrapping past 65535);
// returns how many digits were read (0 stores 0).
int ParseShort(const char* text, uint16_t* value);

// Copies (up to 19 characters) the first text when flag is not 0, else the
// second, into a static 20-character buffer and returns it; a missing text
// leaves the buffer as it was.
const char* PickText(int flag, const char* first, const char* second);
