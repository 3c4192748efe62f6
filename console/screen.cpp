/*
 * Draws the console's screens and reads its keys and entries. Text goes through Out, which blanks
 * control characters in the inserted values, while PutTermCode and OutText write their bytes
 * unchanged. An entry shows its screen, switches to line mode to read one line, then returns to
 * raw mode with the cursor hidden and bold white set, ready for the next menu key. The modes are
 * set by running stty as a child process. GuardTerminal saves the modes once for the signal
 * handler, so it has to run before the first mode change.
 */
#include "screen.h"

#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "bounded_text.h"
#include "clock.h"
#include "console_input.h"
#include "lang.h"
#include "string_sum.h"

namespace {

// Length byte, then up to ten bytes of the sequence.
struct TermSequence {
  uint8_t length;
  // No terminator is stored: the longest sequences fill all ten bytes, so a reader goes by length.
  char bytes[10];
};
// Indexed by the TermCode values, so these rows and that enum must keep the same order;
// PutTermCode checks its index against the same count of ten.
const TermSequence kTermCodes[10] = {
    {4, {27, '[', '2', 'J'}},
    {6, {27, '[', '?', '2', '5', 'l'}},
    {6, {27, '[', '?', '2', '5', 'h'}},
    {5, {27, '[', '4', '0', 'm'}},
    {7, {27, '[', '1', ';', '3', '7', 'm'}},
    {10, {27, '[', '0', ';', '3', '7', ';', '4', '0', 'm'}},
    {7, {27, '[', '1', ';', '3', '6', 'm'}},
    {7, {27, '[', '1', ';', '3', '2', 'm'}},
    {7, {27, '[', '1', ';', '3', '1', 'm'}},
    {10, {27, '[', '0', ';', '3', '1', ';', '4', '0', 'm'}},
};

constexpr unsigned kRefusalPauseMs = 2000;
constexpr size_t kLineSize = 260;

// stty is started directly, from its usual places, never through a shell or
// the search path; it works on our standard input, the terminal.
void Stty(const char* a, const char* b) {
  if (!isatty(STDIN_FILENO)) return;
  // Buffered output goes out under the old mode, and the child inherits no pending copy of it.
  fflush(ConsoleOut());
  static const char* const kStty[] = {"/bin/stty", "/usr/bin/stty"};
  pid_t pid = fork();
  if (pid == 0) {
    char* argv[] = {const_cast<char*>("stty"), const_cast<char*>(a), const_cast<char*>(b),
                    nullptr};
    for (const char* path : kStty) execv(path, argv);
    // Reached only when both paths failed. _exit skips the exit handlers and stdio buffers copied
    // from the parent, which exit would run and flush a second time.
    _exit(127);
  }
  if (pid < 0) return;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

termios gSavedModes{};
bool gModesSaved = false;

// Only async-signal-safe calls: the terminal as it was, then the signal's own end.
void RestoreTerminalAndEnd(int sig) {
  if (gModesSaved) tcsetattr(STDIN_FILENO, TCSANOW, &gSavedModes);
  static const char kReset[] = "\x1b[0m\x1b[?25h\r\n";
  ssize_t ignored = write(STDOUT_FILENO, kReset, sizeof kReset - 1);
  (void)ignored;
  // The signal is blocked while its handler runs, so the raised one takes effect when the handler
  // returns; with the default action back in place, the parent process sees an end by that signal.
  signal(sig, SIG_DFL);
  raise(sig);
}

// Blanks what a terminal would take as a command: C0 controls and DEL, the
// C1 controls as single bytes (0x9B is CSI to an 8-bit terminal) and as UTF-8
// (U+0080..U+009F, one blank for the two bytes). Other UTF-8 stays whole.
void BlankTerminalControls(char* text) {
  // Works in place: out never passes in, since each step writes at most as many bytes as it reads.
  size_t out = 0;
  for (size_t in = 0; text[in] != '\0';) {
    const unsigned char c = static_cast<unsigned char>(text[in]);
    // The lead byte gives the expected length; a missing continuation byte drops it to 1, and the
    // byte is then judged singly. So C3 A4 is copied whole, C2 9B becomes one blank, and a lone 9B
    // becomes one too.
    size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 1;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[in + k]) & 0xC0) != 0x80) length = 1;  // stops at the NUL too
    if (length == 1) {
      text[out++] = (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)) ? ' ' : text[in];
      ++in;
    } else if (c == 0xC2 && static_cast<unsigned char>(text[in + 1]) <= 0x9F) {
      text[out++] = ' ';
      in += 2;
    } else {
      for (size_t k = 0; k < length; ++k) text[out++] = text[in++];
    }
  }
  text[out] = '\0';
}

}  // namespace

void GuardTerminal() {
  // Saved before the handlers are installed, so a signal cannot find the copy half written.
  // Without a terminal the handlers are still installed but leave the modes alone.
  gModesSaved = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &gSavedModes) == 0;
  struct sigaction sa {};
  sa.sa_handler = RestoreTerminalAndEnd;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) sigaction(sig, &sa, nullptr);
}

const char* T(int n) { return LangText(n); }

// The format's own text (escape sequences included) goes out as written; every
// value put into it (names, language texts) is shown with its control
// characters as blanks, so a text stored in a file can neither move the
// cursor nor drive the terminal.
void Out(const char* format, ...) {
  FILE* out = ConsoleOut();
  va_list args;
  va_start(args, format);
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      fputc(*p, out);
      continue;
    }
    // One conversion: flags, width and precision (perhaps '*'), then its letter.
    char spec[16];
    size_t n = 0;
    int stars[2];
    int starCount = 0;
    spec[n++] = *p++;
    // Room is kept in spec for the conversion letter and the terminator. Length modifiers such as
    // l are not among the accepted characters, so integer arguments have to be of int size.
    while (*p != '\0' && strchr("-+ #0123456789.*", *p) != nullptr && n + 2 < sizeof spec) {
      if (*p == '*' && starCount < 2) stars[starCount++] = va_arg(args, int);
      spec[n++] = *p++;
    }
    if (*p == '\0') break;
    spec[n++] = *p;
    spec[n] = '\0';
    char piece[1024];
    piece[0] = '\0';
    // spec is one conversion of Out's own format, which the compiler checked.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    switch (*p) {
      case 's': {
        const char* text = va_arg(args, const char*);
        if (starCount == 1)
          snprintf(piece, sizeof piece, spec, stars[0], text);
        else if (starCount == 2)
          snprintf(piece, sizeof piece, spec, stars[0], stars[1], text);
        else
          snprintf(piece, sizeof piece, spec, text);
        break;
      }
      case 'c': case 'd': case 'i': case 'u': case 'x': case 'X':
        snprintf(piece, sizeof piece, spec, va_arg(args, int));
        break;
      case '%': CopyText(piece, sizeof piece, "%"); break;
      default: break;  // no other conversion is used
    }
#pragma GCC diagnostic pop
    BlankTerminalControls(piece);
    fputs(piece, out);
  }
  va_end(args);
}

void OutText(const char* text) { fputs(text != nullptr ? text : "", ConsoleOut()); }

void PutTermCode(int index) {
  if (index < 0 || index >= 10) return;
  const TermSequence& code = kTermCodes[index];
  for (int i = 0; i < code.length; ++i) fputc(code.bytes[i], ConsoleOut());
}

void GotoXY(unsigned row, unsigned column, unsigned rowOffset) {
  // The remainder keeps the row to two digits; marker position 4 with offset 9 gives row 13.
  unsigned r = (row + rowOffset) % 100;
  Out("\x1b[%02u;%02uH", r, column % 100);
}

void TermRawMode() { Stty("-echo", "-icanon"); }
void TermLineMode() { Stty("echo", "icanon"); }
void TermLineModeNoEcho() { Stty("-echo", "icanon"); }

// How long a byte may lag behind Esc and still count as part of its sequence. A shorter wait could
// split an arrow key into Esc and stray letters; a longer one delays the answer to a lone Esc.
constexpr int kEscapeSequenceMs = 50;

MenuKey ReadMenuKey() {
  for (;;) {
    int c = ConsoleGetByte();
    if (c < 0) return kKeyEnd;
    if (c == '\n') return kKeyEnter;
    if (c != 27) continue;
    // A terminal sends an escape sequence's bytes together: Esc with nothing
    // after it is the Esc key, and a key typed after it stays for the next read.
    const int lead = ConsoleGetByteWithin(kEscapeSequenceMs);
    if (lead == kConsoleNoByte) return kKeyBack;
    if (lead < 0) return kKeyEnd;
    if (lead != '[' && lead != 'O') {
      ConsoleUngetByte(lead);
      return kKeyBack;
    }
    // An unknown sequence is dropped byte by byte: for ESC [ 5 ~ the 5 is consumed here, and the ~
    // is ignored as an ordinary byte in the next round.
    int code = ConsoleGetByte();
    if (code < 0) return kKeyEnd;
    if (code == 'A') return kKeyUp;
    if (code == 'B') return kKeyDown;
  }
}

void DrawMarker(int pos, int offset) {
  GotoXY(static_cast<unsigned>(pos), 3, static_cast<unsigned>(offset));
  Out("-->");
}

// Takes the nearest stop strictly beyond the position, so gaps are skipped and the position itself
// need not be a stop. With stops 1, 2, 3, 4 and 6, Down from 4 gives 6, and Down from 6 finds none
// and draws nothing.
void MoveMarker(MenuKey key, const int* stops, int count, int* pos, int offset) {
  int next = *pos;
  if (key == kKeyDown) {
    for (int i = 0; i < count; ++i)
      if (stops[i] > *pos) {
        next = stops[i];
        break;
      }
  } else if (key == kKeyUp) {
    for (int i = count - 1; i >= 0; --i)
      if (stops[i] < *pos) {
        next = stops[i];
        break;
      }
  }
  if (next == *pos) return;
  GotoXY(static_cast<unsigned>(*pos), 3, static_cast<unsigned>(offset));
  Out("   ");
  *pos = next;
  DrawMarker(*pos, offset);
}

void ShowValue(const char* text) {
  Out("     ");
  PutTermCode(kTermBoldCyan);
  Out("%s", text);
  PutTermCode(kTermBoldWhite);
}

void ShowNumber(unsigned value) {
  Out("     ");
  PutTermCode(kTermBoldCyan);
  Out("%u", value);
  PutTermCode(kTermBoldWhite);
}

void ShowField(const char* field, size_t width) {
  char text[kLineSize];
  FieldToString(field, width, text, sizeof text);
  ShowValue(text);
}

// Head and tail go through OutText because they may hold line ends, which Out would blank inside a
// %s value.
void PlainRow(const char* head, const char* caption, const char* tail) {
  PutTermCode(kTermPlainWhite);
  OutText(head);
  Out("%s", caption);
  OutText(tail);
  PutTermCode(kTermBoldWhite);
}

void ShowSwitch(bool on, int onText, int offText) {
  PutTermCode(on ? kTermBoldGreen : kTermBoldRed);
  Out("%s", T(on ? onText : offText));
  PutTermCode(kTermBoldWhite);
  Out("]");
}

void Refuse(const char* text) {
  Out("\a\n%s\n", text);
  // Flushed before the pause so that the text is on screen while it lasts; a caller that asks
  // again may clear the screen right after.
  fflush(ConsoleOut());
  SleepMs(kRefusalPauseMs);
}

void ShowFieldHeader(const char* caption) {
  MenuFrame(7, 0, caption);
  PrintLine(0);
  Out("\n\r      %s:\t", caption);
  PutTermCode(kTermBoldCyan);
}

void BeginEntry(const char* caption, const char* value) {
  ShowFieldHeader(caption);
  Out("%s", value);
  PutTermCode(kTermBoldWhite);
  PrintLine(0);
  Out("\n\r");
}

void BeginNumberEntry(const char* caption, unsigned value) {
  ShowFieldHeader(caption);
  Out("%u", value);
  PutTermCode(kTermBoldWhite);
  PrintLine(0);
  Out("\n\r");
}

uint16_t ReadEntryNumber(uint16_t current, uint16_t minimum, uint16_t maximum, PromptStyle style) {
  PutTermCode(kTermShowCursor);
  TermLineMode();
  Out(style == kPromptTab ? "\n\r%s [%u-%u]\t" : "\n\r%s [%u-%u] : ", T(332),
      static_cast<unsigned>(minimum), static_cast<unsigned>(maximum));
  PutTermCode(kTermBoldCyan);
  uint16_t value = ReadNumberDefault(minimum, maximum, current, nullptr, T(333));
  TermRawMode();
  PutTermCode(kTermHideCursor);
  PutTermCode(kTermBoldWhite);
  return value;
}

void ReadEntryText(char* field, int width) {
  PutTermCode(kTermShowCursor);
  TermLineMode();
  char line[kLineSize];
  memset(line, 0, sizeof line);
  if (width > static_cast<int>(sizeof line)) width = sizeof line;
  ReadTextColor(line, width, T(332));
  size_t kept = 0;
  // Closes the gaps left by dropped quotes in place: "ab" typed with its quotes is stored as ab. A
  // line of quotes alone ends with kept at 0 and leaves the field as it was.
  for (size_t i = 0; line[i] != '\0'; ++i) {
    if (line[i] == '"')
      Out("\a");
    else
      line[kept++] = line[i];
  }
  line[kept] = '\0';
  if (kept > 0) StoreField(field, static_cast<size_t>(width), line);
  TermRawMode();
  PutTermCode(kTermHideCursor);
  PutTermCode(kTermBoldWhite);
}

uint16_t EditNumber(const char* caption, uint16_t current, uint16_t minimum, uint16_t maximum,
                    PromptStyle style) {
  BeginNumberEntry(caption, current);
  return ReadEntryNumber(current, minimum, maximum, style);
}

void EditText(const char* caption, char* field, int width) {
  char value[260];
  FieldToString(field, static_cast<size_t>(width), value, sizeof value);
  BeginEntry(caption, value);
  ReadEntryText(field, width);
}

uint16_t PasswordEntry(int width) {
  MenuFrame(9, 0, T(342));
  Out("\n\r");
  PutTermCode(kTermShowCursor);
  TermLineModeNoEcho();
  char text[kLineSize];
  memset(text, 0, sizeof text);
  if (width > static_cast<int>(sizeof text)) width = sizeof text;
  ReadTextColor(text, width, T(332));
  // 0 stands for no password: PasswordRow takes it as the sign to move the marker back to the
  // switch row.
  uint16_t sum = text[0] != '\0' ? StringSum(text) : 0;
  memset(text, 0, sizeof text);
  TermRawMode();
  PutTermCode(kTermHideCursor);
  PutTermCode(kTermBoldWhite);
  return sum;
}

void MenuFrame(unsigned row, unsigned column, const char* title, FrameStyle style,
               const char* subtitle) {
  PutTermCode(kTermClear);
  GotoXY(row, column, 0);
  // Style and subtitle decide how many lines the title block takes, so changing either for a menu
  // also means adjusting the offset its marker is drawn with.
  PrintLine(style == kFrameList ? 4 : 1);
  bool framed = style == kFrameDouble;
  if (framed) PrintLine(3);
  PrintTitle(title);
  if (subtitle != nullptr) {
    PrintLine(3);
    PrintTitle(subtitle);
  }
  if (framed) PrintLine(3);
  PrintLine(1);
}
