// Terminal primitives and the conventions every menu of the console
// configurator shares: escape codes, cursor placement, raw and line mode, the
// "-->" marker and its key loop, switches and values, and the field screen of
// a single entry.
#pragma once
#include <cstddef>
#include <cstdint>

enum TermCode {
  kTermClear = 0,
  kTermHideCursor = 1,
  kTermShowCursor = 2,
  kTermBlackBackground = 3,
  kTermBoldWhite = 4,   // normal menu text
  kTermPlainWhite = 5,  // rows shown but not selectable
  kTermBoldCyan = 6,    // current values
  kTermBoldGreen = 7,   // a switch that is on
  kTermBoldRed = 8,     // a switch that is off
  kTermRedOff = 9,      // an action letter that is off
};

// Language text n of the "[Brennet]" section.
const char* T(int n);

// printf to the console. The values put into the format are shown with their
// control characters as blanks; the format's own text goes out as written.
void Out(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The program's own text (a row head with its line end) as it is.
void OutText(const char* text);

void PutTermCode(int index);
// ESC [ rr ; cc H with row + rowOffset and column, two digits each.
void GotoXY(unsigned row, unsigned column, unsigned rowOffset);

// Keyboard modes, set through stty on the terminal of standard input (nothing
// happens when standard input is no terminal).
void TermRawMode();         // keys one by one, no echo
void TermLineMode();        // whole lines with echo
void TermLineModeNoEcho();  // whole lines without echo (passwords)
// Remembers the terminal's modes as they are now; an interrupt, quit, hang-up
// or termination signal then puts them back, with the cursor shown and the
// colours reset, before the program ends by that signal.
void GuardTerminal();

enum MenuKey { kKeyUp, kKeyDown, kKeyEnter, kKeyEnd, kKeyBack };
// Waits for an arrow key, Enter or a lone Esc (kKeyBack: no further byte of an
// escape sequence follows within a short time), ignoring every other byte;
// kKeyEnd when the input ended.
MenuKey ReadMenuKey();

// The marker "-->" in column 3 of screen row pos + offset.
void DrawMarker(int pos, int offset);
// Moves the marker to the next (Down) or previous (Up) of the stops, which are
// in ascending order; it does not wrap. Redraws only the marker.
void MoveMarker(MenuKey key, const int* stops, int count, int* pos, int offset);

// "     <text>" or "     <number>" in bold cyan, then bold white.
void ShowValue(const char* text);
void ShowNumber(unsigned value);
// A text field's value as ShowValue shows it.
void ShowField(const char* field, size_t width);
// A row shown but not selectable: head, caption and tail in plain white.
void PlainRow(const char* head, const char* caption, const char* tail);
// The word of a switch in green (on) or red (off), then bold white and "]".
void ShowSwitch(bool on, int onText = 316, int offText = 317);

// A refused entry: bell, "\a\n<text>\n", two seconds of pause.
void Refuse(const char* text);

// The field screen of one entry, left in bold cyan for the current value.
void ShowFieldHeader(const char* caption);
// Field screen with the current value, bold white, a rule and a new line.
void BeginEntry(const char* caption, const char* value);
void BeginNumberEntry(const char* caption, unsigned value);

enum PromptStyle { kPromptTab, kPromptColon };
// Number entry after BeginNumberEntry: range prompt, ReadNumberDefault in line
// mode with the current value as default; returns the value, always in range.
uint16_t ReadEntryNumber(uint16_t current, uint16_t minimum, uint16_t maximum,
                         PromptStyle style = kPromptTab);
// Text entry after BeginEntry, in line mode: ReadTextColor into field. The INI
// format cannot hold a double quote (a value ends at it), so typed quotes are
// dropped with a bell; a line left empty keeps the field.
void ReadEntryText(char* field, int width);
// The password screen: one line without echo; returns the StringSum of the
// text, 0 for an empty line. The text itself is not kept.
uint16_t PasswordEntry(int width);

// The whole entry of a number or a text, from the field screen to raw mode.
uint16_t EditNumber(const char* caption, uint16_t current, uint16_t minimum, uint16_t maximum,
                    PromptStyle style = kPromptTab);
void EditText(const char* caption, char* field, int width);

enum FrameStyle {
  kFrameDouble = 0,  // rules 1 and 3, title, rules 3 and 1
  kFrameSingle = 1,  // rule 1, title, rule 1
  kFrameList = 2,    // rule 4, title, rule 1: long lists from the top row
};
// The title block of every screen: clear, GotoXY(row, column), then the title
// between its rules; a subtitle follows the title under a rule of type 3.
void MenuFrame(unsigned row, unsigned column, const char* title, FrameStyle style = kFrameDouble,
               const char* subtitle = nullptr);
