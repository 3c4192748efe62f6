/*
 * Runs line-based console dialogues: prints prompts, rules and titles, reads texts, numbers and
 * keys, and pads text to a width. Input passes through ConsoleGetByte, which flushes the output
 * first and remembers the end of input; ReadLine and ReadWord collect its bytes, and the public
 * readers interpret them. The streams, the end mark and two result buffers are shared, unlocked
 * state, so the dialogue belongs to one thread. After the end of input, readers return a fallback
 * or leave the field alone until ConsoleClearInputEnd is called.
 */
#include "console_input.h"

#include <poll.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "bounded_text.h"
#include "clock.h"

namespace {

constexpr int kEsc = 27;
constexpr int kRuleWidth = 70;
// The title width plus a border of four stars on each side gives kRuleWidth: 4 + 62 + 4 = 70.
constexpr int kTitleWidth = 62;
constexpr size_t kNumberChars = 200;  // characters of a number entry that count
constexpr size_t kKeyChars = 10;
constexpr unsigned kRefusalPauseMs = 2000;
constexpr const char* kBoldCyan = "\x1b[1;36m";
constexpr const char* kBoldWhite = "\x1b[1;37m";

FILE* gIn = nullptr;
FILE* gOut = nullptr;
bool gInputEnded = false;
// Result buffers of FormatChoicePrompt and PickText; each call that formats or copies a new text
// overwrites what earlier returned pointers show.
char gChoiceHint[64] = "";
char gPick[20] = "";

FILE* In() { return gIn ? gIn : stdin; }

// One UTF-8 character at text: its code point and length; a byte that does not
// begin a well-formed sequence stands for itself (length 1).
uint32_t DecodeCharacter(const unsigned char* text, int* length) {
  const unsigned char lead = text[0];
  int more = lead >= 0xF0 && lead <= 0xF4 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : 0;
  // The chain above gives leads from F5 up two continuation bytes, through its E0 test; they begin
  // no valid character, so they are reset to stand alone.
  if (lead >= 0xF5) more = 0;
  uint32_t code = more == 3 ? lead & 0x07u : more == 2 ? lead & 0x0Fu : more == 1 ? lead & 0x1Fu : lead;
  for (int i = 1; i <= more; ++i) {
    // The terminating NUL fails this test as well, so a character cut off at the end of the string
    // is never read past its terminator.
    if ((text[i] & 0xC0) != 0x80) {
      *length = 1;
      return lead;
    }
    code = (code << 6) | (text[i] & 0x3Fu);
  }
  *length = more + 1;
  // For E4 BD A0 the lead leaves 4, then the continuation bytes give 0x13D and 0x4F60, with length
  // 3.
  return code;
}

// East Asian wide and full-width characters take two terminal columns.
bool IsWide(uint32_t c) {
  static const uint32_t kWide[][2] = {{0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF},
                                      {0x4E00, 0x9FFF}, {0xA000, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
                                      {0xFE30, 0xFE4F}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0x20000, 0x3FFFD}};
  for (const auto& range : kWide)
    if (c >= range[0] && c <= range[1]) return true;
  return false;
}

bool IsLineEnd(int c) { return c == '\n' || c == '\r'; }
bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Reads one line up to its LF or CR. Keeps at most keep characters in buf
// (terminated; buf holds keep + 1 bytes) and counts the others in *dropped.
// False when the input ended before any character of the line arrived.
bool ReadLine(char* buf, size_t keep, size_t* dropped) {
  size_t kept = 0;
  size_t extra = 0;
  bool any = false;
  for (;;) {
    int c = ConsoleGetByte();
    if (c < 0) break;
    any = true;
    if (IsLineEnd(c)) break;
    if (kept < keep)
      buf[kept++] = static_cast<char>(c);
    else
      ++extra;
  }
  buf[kept] = '\0';
  if (dropped) *dropped = extra;
  return any;
}

// Reads one blank-separated word (leading blanks and line ends skipped) of at
// most keep characters; the rest of a longer word is dropped. False at end of
// input with no word.
bool ReadWord(char* buf, size_t keep) {
  // The single blank or line end that closes the word is consumed too, so a word ended by a line
  // end leaves nothing of that line for the next read.
  int c = ConsoleGetByte();
  while (c >= 0 && IsBlank(c)) c = ConsoleGetByte();
  size_t kept = 0;
  while (c >= 0 && !IsBlank(c)) {
    if (kept < keep) buf[kept++] = static_cast<char>(c);
    c = ConsoleGetByte();
  }
  buf[kept] = '\0';
  return kept > 0;
}

// A whole decimal number, blanks around it allowed. Large values saturate far
// above 65535, so they stay out of every 16-bit range.
bool ParseDecimal(const char* s, uint64_t* value) {
  while (*s == ' ' || *s == '\t') ++s;
  if (!isdigit(static_cast<unsigned char>(*s))) return false;
  uint64_t v = 0;
  while (isdigit(static_cast<unsigned char>(*s))) {
    // Digits stop counting once v has reached 1000000000, so v never exceeds 9999999999 and cannot
    // wrap round into a valid range, however long the entry is.
    if (v < 1000000000ULL) v = v * 10 + static_cast<uint64_t>(*s - '0');
    ++s;
  }
  while (*s == ' ' || *s == '\t') ++s;
  if (*s != '\0') return false;
  *value = v;
  return true;
}

// Shared by the text prompts. An empty line or one starting with Esc leaves the field as it was;
// with repeatUntilKept an empty line is asked for again, while Esc still ends the entry.
void ReadIntoField(char* field, int width, bool repeatUntilKept) {
  if (field == nullptr || width < 1) return;
  // Two bytes of the width are held back, so a field of 10 takes at most 8 bytes and StoreField
  // leaves it terminated.
  size_t keep = width > 2 ? static_cast<size_t>(width - 2) : 0;
  char line[512];
  if (keep > sizeof line - 1) keep = sizeof line - 1;
  for (;;) {
    size_t dropped = 0;
    bool any = ReadLine(line, keep, &dropped);
    FILE* out = ConsoleOut();
    // One bell sounds for each byte that did not fit.
    for (size_t i = 0; i < dropped; ++i) fputc('\a', out);
    // A line cut at the field's width ends at a whole character.
    if (dropped > 0) line[Utf8WholeLength(line, strlen(line))] = '\0';
    if (line[0] != '\0') {
      if (line[0] != kEsc) StoreField(field, static_cast<size_t>(width), line);
      return;
    }
    // Without the end-of-input tests a repeating read would spin forever, since ConsoleGetByte
    // returns -1 at once after the end.
    if (!repeatUntilKept || !any || ConsoleInputEnded()) return;
  }
}

}  // namespace

void ConsoleSetStreams(FILE* in, FILE* out) {
  // Buffering is turned off because poll in ConsoleGetByteWithin sees only the descriptor: bytes
  // already taken into a stdio buffer would look like no input. The end mark is not reset here, so
  // a new stream after an ended one needs ConsoleClearInputEnd.
  if (in != nullptr) setvbuf(in, nullptr, _IONBF, 0);
  gIn = in;
  gOut = out;
}

FILE* ConsoleOut() { return gOut ? gOut : stdout; }

int ConsoleGetByte() {
  // Prompts often end without a newline, so they are pushed out before the read can block.
  fflush(ConsoleOut());
  if (gInputEnded) return -1;
  int c = fgetc(In());
  if (c == EOF) {
    gInputEnded = true;
    return -1;
  }
  return c;
}

int ConsoleGetByteWithin(int ms) {
  fflush(ConsoleOut());
  if (gInputEnded) return -1;
  const int fd = fileno(In());
  // A stream without a descriptor cannot be polled and is read directly, which ignores ms.
  if (fd >= 0) {
    struct pollfd p = {fd, POLLIN, 0};
    int r;
    do {
      // An interrupted wait starts again with the full ms, so signals can lengthen it; a negative
      // ms waits without limit.
      r = poll(&p, 1, ms);
    } while (r < 0 && errno == EINTR);
    // Only a timeout gives kConsoleNoByte. Readiness, hang-up and poll errors go on to the read,
    // which tells a byte from the end of input.
    if (r == 0) return kConsoleNoByte;
  }
  return ConsoleGetByte();
}

void ConsoleUngetByte(int c) {
  if (c >= 0) ungetc(c, In());
}

void ConsoleUnbufferedInput() { setvbuf(In(), nullptr, _IONBF, 0); }

bool ConsoleInputEnded() { return gInputEnded; }
void ConsoleClearInputEnd() { gInputEnded = false; }

void PrintLine(unsigned type) {
  FILE* out = ConsoleOut();
  // Type 4 is the star rule of type 1 without the line break before it; an unknown type prints
  // just the break.
  if (type != 4) fputs("\n\r", out);
  switch (type) {
    case 0:
      for (int i = 0; i < kRuleWidth; ++i) fputc('-', out);
      break;
    case 1:
    case 4:
      for (int i = 0; i < kRuleWidth; ++i) fputc('*', out);
      break;
    case 2:
      for (int i = 0; i < kRuleWidth; ++i) fputc('#', out);
      break;
    case 3:
      fprintf(out, "****%*s****", kTitleWidth, "");
      break;
    default:
      break;
  }
}

int TextColumns(const char* text) {
  if (text == nullptr) return 0;
  int columns = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0;) {
    int length = 1;
    // length is at least 1 even for a malformed byte, so the loop moves on; such a byte counts as
    // one column.
    columns += IsWide(DecodeCharacter(p, &length)) ? 2 : 1;
    p += length;
  }
  return columns;
}

void PrintTitle(const char* text) {
  if (text == nullptr) text = "";
  int len = TextColumns(text);
  // An odd remainder goes to the right: a title of 11 columns leaves 51, split into 25 before and
  // 26 after. A title of 62 columns or more gets no padding and is printed whole.
  int before = len < kTitleWidth ? (kTitleWidth - len) / 2 : 0;
  int after = len < kTitleWidth ? kTitleWidth - len - before : 0;
  fprintf(ConsoleOut(), "\n\r****%*s%s%*s****", before, "", text, after, "");
}

void ReadTextColor(char* field, int width, const char* prompt) {
  fprintf(ConsoleOut(), "\n%s\t%s", prompt ? prompt : "", kBoldCyan);
  ReadIntoField(field, width, false);
}

void ReadText(char* field, int width, const char* prompt) {
  fprintf(ConsoleOut(), "\n%s: ", prompt ? prompt : "");
  ReadIntoField(field, width, false);
}

void ReadTextNonEmpty(char* field, int width, const char* prompt) {
  fprintf(ConsoleOut(), "\n%s: ", prompt ? prompt : "");
  ReadIntoField(field, width, true);
}

uint16_t ReadNumber(uint16_t minimum, uint16_t maximum, const char* prompt, const char* error) {
  uint64_t number = 0;
  char word[kNumberChars + 1];
  for (;;) {
    if (prompt != nullptr) fputs(prompt, ConsoleOut());
    if (!ReadWord(word, kNumberChars)) return minimum;  // input ended
    bool valid = true;
    // Esc skips the parsing, so number keeps its starting 0 or the last refused value and meets
    // the same range check as a typed number.
    if (word[0] != kEsc) valid = ParseDecimal(word, &number);
    // The comparison is made in 64 bits before narrowing; otherwise 65536 would turn into 0 and
    // could pass.
    if (valid && number >= minimum && number <= maximum) return static_cast<uint16_t>(number);
    fprintf(ConsoleOut(), "\a\n%s\n", error ? error : "");
  }
}

uint16_t ReadNumberDefault(uint16_t minimum, uint16_t maximum, uint16_t defaultValue,
                           const char* /*unused*/, const char* error) {
  char line[kNumberChars + 1];
  // The result is not needed: at the end of input the line is empty, which selects the default
  // just as a bare line end or Esc does.
  ReadLine(line, kNumberChars, nullptr);
  uint64_t value = defaultValue;
  bool valid = true;
  if (line[0] != '\0' && line[0] != kEsc) valid = ParseDecimal(line, &value);
  fputs(kBoldWhite, ConsoleOut());
  if (!valid || value < minimum || value > maximum) {
    fprintf(ConsoleOut(), "\a\n%s\n", error ? error : "");
    fflush(ConsoleOut());
    SleepMs(kRefusalPauseMs);
    // There is no second try here, unlike ReadNumber: a refused entry yields the default after the
    // message and the pause.
    return defaultValue;
  }
  return static_cast<uint16_t>(value);
}

// Returns the first byte of the next word in upper case, or 0 at the end of input; the rest of the
// word is consumed. ChoiceKey gives lower case, so the two cannot be compared directly.
char ReadKey() {
  char word[kKeyChars + 1];
  if (!ReadWord(word, kKeyChars)) return 0;
  return static_cast<char>(toupper(static_cast<unsigned char>(word[0])));
}

char ChoiceKey(const char* text, char fallback) {
  // Texts in scripts without Latin letters cannot be typed by their first
  // byte, so such a choice is answered with the English key.
  if (text == nullptr) return fallback;
  unsigned char first = static_cast<unsigned char>(text[0]);
  // An empty text also gives the fallback, because its NUL is not a letter.
  return first < 0x80 && isalpha(first) ? static_cast<char>(tolower(first)) : fallback;
}

const char* FormatChoicePrompt(const char* first, const char* second) {
  if (first != nullptr && second != nullptr) {
    // "Yes" and "No" give "[y=Yes,n=No]". If either text is null, the previous hint is returned
    // unchanged.
    snprintf(gChoiceHint, sizeof gChoiceHint, "[%c=%s,%c=%s]", ChoiceKey(first, 'y'), first,
             ChoiceKey(second, 'n'), second);
  }
  return gChoiceHint;
}

bool AskChoice(const char* first, const char* second, const char* question) {
  if (first == nullptr || second == nullptr) return false;
  fprintf(ConsoleOut(), "\n%s %s : ", question ? question : "", FormatChoicePrompt(first, second));
  char word[kNumberChars + 1];
  if (!ReadWord(word, kNumberChars)) return false;
  // Only the first byte of the answer counts, in either case; any other key, like the end of
  // input, means the second choice.
  return tolower(static_cast<unsigned char>(word[0])) == ChoiceKey(first, 'y');
}

char* PadRight(char* text, size_t size, int width, const char* fill) {
  if (text == nullptr || size == 0 || fill == nullptr || fill[0] == '\0') return text;
  size_t len = strnlen(text, size - 1);
  text[len] = '\0';
  size_t fillLen = strlen(fill);
  int columns = TextColumns(text);
  const int fillColumns = TextColumns(fill);
  // The width is counted in terminal columns but the room in bytes, so both are tracked. A fill
  // that no longer fits whole is left out, which may leave the text short of width.
  while (columns < width && len + fillLen <= size - 1) {
    memcpy(text + len, fill, fillLen);
    len += fillLen;
    columns += fillColumns;
    text[len] = '\0';
  }
  return text;
}

// Centres by bytes, not by columns as PadRight does. With a one-byte fill, "abc" at width 10 gets
// 3 fills before and 4 after. A text already that long, or a width of 200 or more, is left
// unchanged.
char* CenterText(char* text, size_t size, unsigned width, const char* fill) {
  if (text == nullptr || size == 0 || fill == nullptr || fill[0] == '\0') return text;
  size_t len = strnlen(text, size - 1);
  if (width >= 200 || len >= width) return text;
  char result[512];
  result[0] = '\0';
  size_t fillLen = strlen(fill);
  // Every append below keeps n under cap, so the terminator fits in result and the copy back fits
  // in text.
  size_t cap = sizeof result < size ? sizeof result : size;
  size_t n = 0;
  for (unsigned i = 0; i < (width - len) / 2 && n + fillLen < cap; ++i) {
    memcpy(result + n, fill, fillLen);
    n += fillLen;
  }
  if (n + len < cap) {
    memcpy(result + n, text, len);
    n += len;
  }
  while (n < width && n + fillLen < cap) {
    memcpy(result + n, fill, fillLen);
    n += fillLen;
  }
  result[n] = '\0';
  memcpy(text, result, n + 1);
  return text;
}

int ParseShort(const char* text, uint16_t* value) {
  uint16_t v = 0;
  int digits = 0;
  if (text != nullptr) {
    while (isdigit(static_cast<unsigned char>(text[digits]))) {
      // The value wraps at 16 bits: "70000" stores 4464 and returns 5. Callers can use the digit
      // count to tell a missing number (0) from a typed zero, and to limit the length.
      v = static_cast<uint16_t>(v * 10 + (text[digits] - '0'));
      ++digits;
    }
  }
  if (value != nullptr) *value = v;
  return digits;
}

const char* PickText(int flag, const char* first, const char* second) {
  const char* chosen = flag != 0 ? first : second;
  // At most 19 bytes are kept, and a null choice leaves the previous text in place. Two calls
  // within one print statement would both show the later result.
  if (chosen != nullptr) CopyText(gPick, sizeof gPick, chosen);
  return gPick;
}
