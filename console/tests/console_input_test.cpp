#include "console_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "clock.h"
#include "screen.h"

namespace {

uint64_t gSleptUs = 0;
void RecordSleep(uint64_t us) { gSleptUs += us; }

// Feeds typed input to the console routines and collects what they print.
class ConsoleInput : public ::testing::Test {
 protected:
  void SetUp() override {
    out_ = tmpfile();
    gSleptUs = 0;
    SetClockHooks(nullptr, nullptr, RecordSleep);
  }
  void TearDown() override {
    ConsoleSetStreams(nullptr, nullptr);
    ConsoleClearInputEnd();
    if (in_) fclose(in_);
    fclose(out_);
    SetClockHooks(nullptr, nullptr, nullptr);
  }
  void Type(const std::string& text) {
    if (in_) fclose(in_);
    in_ = tmpfile();
    fwrite(text.data(), 1, text.size(), in_);
    rewind(in_);
    ConsoleClearInputEnd();
    ConsoleSetStreams(in_, out_);
  }
  std::string Printed() {
    fflush(out_);
    std::string s;
    rewind(out_);
    int c;
    while ((c = fgetc(out_)) != EOF) s += static_cast<char>(c);
    return s;
  }
  static int Count(const std::string& s, char c) {
    return static_cast<int>(std::count(s.begin(), s.end(), c));
  }
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
};

// Texts stored in a file reach the screen as text: their escape sequences and
// line ends cannot set the title, clear the screen or move the cursor, while
// the program's own sequences still work.
TEST_F(ConsoleInput, StoredTextsCannotDriveTheTerminal) {
  Type("");
  Out("\x1b[%02u;%02uH%s|%.*s|%c", 7u, 3u, "n\x1b]0;owned\a\x1b[2J\r\n", 3, "ab\x1b", '\x1b');
  EXPECT_EQ(Printed(), "\x1b[07;03Hn ]0;owned  [2J  |ab | ");
}

// The 8-bit controls too: CSI as the single byte 0x9B and as UTF-8 (C2 9B),
// while letters of other scripts, whose UTF-8 bytes lie in the same range,
// stay whole.
TEST_F(ConsoleInput, EightBitControlsAreBlankedButUtf8Stays) {
  Type("");
  struct Case { const char* text; const char* shown; } cases[] = {
      {"a\x9b" "2Jb", "a 2Jb"},
      {"a\xc2\x9b" "2Jb", "a 2Jb"},
      {"\x90q\x9c", " q "},
      {"Caf\xc3\xa9 \xc4\x80 \xe6\x9c\x8d \xf0\x9f\x94\x8b", "Caf\xc3\xa9 \xc4\x80 \xe6\x9c\x8d \xf0\x9f\x94\x8b"},
      {"cut \xe6\x9c", "cut \xe6 "},
  };
  std::string expected;
  for (const Case& c : cases) {
    Out("%s|", c.text);
    expected += std::string(c.shown) + "|";
  }
  EXPECT_EQ(Printed(), expected);
}

TEST_F(ConsoleInput, RulesAndTitles) {
  Type("");
  PrintLine(3);
  PrintTitle("ABC");
  PrintLine(4);
  PrintLine(9);
  std::string expected = "\n\r****" + std::string(62, ' ') + "****";
  expected += "\n\r****" + std::string(29, ' ') + "ABC" + std::string(30, ' ') + "****";
  expected += std::string(70, '*');
  expected += "\n\r";
  EXPECT_EQ(Printed(), expected);
}

TEST_F(ConsoleInput, LongTitleHasNoBlanks) {
  Type("");
  std::string text(62, 'x');
  PrintTitle(text.c_str());
  EXPECT_EQ(Printed(), "\n\r****" + text + "****");
}

// Titles and padded columns count what the terminal shows, not bytes: a
// Cyrillic letter is one column in two bytes, a Chinese or Hangul one two
// columns in three bytes.
TEST_F(ConsoleInput, TitlesAndPaddingCountTerminalColumns) {
  const struct {
    const char* text;
    int columns;
  } cases[] = {{"", 0},
               {"ABC", 3},
               {"\xd0\xa1\xd0\xb5\xd1\x82\xd1\x8c", 4},          // Сеть
               {"\xe7\xb3\xbb\xe7\xbb\x9f", 4},                  // 系统
               {"\xec\x8b\x9c\xec\x8a\xa4\xed\x85\x9c", 6},      // 시스템
               {"\xef\xbc\x81", 2},                               // full-width !
               {"\xf0\xa0\x80\x80", 2},                           // CJK extension B
               {"\xe9t\xe9", 3},                                   // Latin-1 bytes
               {"\xe7\xb3", 2}};                                    // a cut sequence
  for (const auto& c : cases) EXPECT_EQ(TextColumns(c.text), c.columns) << c.text;

  Type("");
  PrintTitle("\xe7\xb3\xbb\xe7\xbb\x9f");  // 系统: 58 blanks around 4 columns
  EXPECT_EQ(Printed(), "\n\r****" + std::string(29, ' ') + "\xe7\xb3\xbb\xe7\xbb\x9f" + std::string(29, ' ') + "****");

  char name[48] = "\xd0\xa1\xd0\xb5\xd1\x82\xd1\x8c";  // Сеть
  EXPECT_STREQ(PadRight(name, sizeof name, 6, "."), "\xd0\xa1\xd0\xb5\xd1\x82\xd1\x8c..");
  char tight[10] = "\xe7\xb3\xbb";  // 系 in a small array: the bytes still bound it
  PadRight(tight, sizeof tight, 20, " ");
  EXPECT_EQ(strlen(tight), 9u);
}

TEST_F(ConsoleInput, TextKeepsWidthLessTwoAndRingsForTheRest) {
  char field[10] = "old";
  Type("abcdefghijk\n");
  ReadTextColor(field, sizeof field, "Prompt");
  EXPECT_STREQ(field, "abcdefgh");
  EXPECT_EQ(field[9], '\0');
  std::string printed = Printed();
  EXPECT_EQ(printed.rfind("\nPrompt\t\x1b[1;36m", 0), 0u);
  EXPECT_EQ(Count(printed, '\a'), 3);
}

// A line cut at the field's width ends at a whole character: a two-, three-
// or four-byte character that crosses the cut is left out whole.
TEST_F(ConsoleInput, TextCutAtTheWidthEndsOnACharacter) {
  const struct {
    const char* line;
    const char* kept;  // of at most 8 bytes
  } cases[] = {
      {"abcdefg\xc3\xa9\n", "abcdefg"},
      {"abcdef\xc3\xa9x\n", "abcdef\xc3\xa9"},
      {"ab\xe6\xb5\x8b\xe8\xaf\x95\n", "ab\xe6\xb5\x8b\xe8\xaf\x95"},
      {"abc\xe6\xb5\x8b\xe8\xaf\x95\n", "abc\xe6\xb5\x8b"},
      {"abcde\xf0\x9f\x94\x8b\n", "abcde"},
      {"abcdefgh\xf0\x9f\x94\x8b\n", "abcdefgh"},
  };
  for (const auto& c : cases) {
    char field[10] = "old";
    Type(c.line);
    ReadText(field, sizeof field, "P");
    EXPECT_STREQ(field, c.kept) << c.line;
  }
}

TEST_F(ConsoleInput, EmptyOrEscapeLineKeepsTheField) {
  for (const char* line : {"\n", "\x1b[Aabc\n", "\r"}) {
    char field[10] = "old";
    Type(line);
    ReadText(field, sizeof field, "P");
    EXPECT_STREQ(field, "old") << "line " << line;
  }
}

TEST_F(ConsoleInput, NonEmptyReaderSkipsEmptyLinesAndStopsAtEnd) {
  char field[16] = "old";
  Type("\n\nnew\n");
  ReadTextNonEmpty(field, sizeof field, "P");
  EXPECT_STREQ(field, "new");
  Type("\n\n");
  ReadTextNonEmpty(field, sizeof field, "P");  // returns at end of input
  EXPECT_STREQ(field, "new");
  EXPECT_TRUE(ConsoleInputEnded());
}

TEST_F(ConsoleInput, NumberWithDefaultIsCheckedInFullWidth) {
  struct Case {
    const char* line;
    uint16_t result;
    bool refused;
  };
  const Case cases[] = {
      {"\n", 60, false},        {"\x1b\n", 60, false},   {"30000\n", 30000, false},
      {"  7 \n", 7, false},     {"40000\n", 60, true},   {"0\n", 60, true},
      {"65537\n", 60, true},    {"99999999999999999999\n", 60, true},
      {"-1\n", 60, true},       {"12abc\n", 60, true},   {"abc\n", 60, true},
  };
  for (const Case& c : cases) {
    Type(c.line);
    gSleptUs = 0;
    long before = ftell(out_);
    EXPECT_EQ(ReadNumberDefault(1, 30000, 60, nullptr, "Out of range"), c.result) << c.line;
    std::string printed = Printed().substr(static_cast<size_t>(before));
    EXPECT_EQ(printed.find("\a\nOut of range\n") != std::string::npos, c.refused) << c.line;
    EXPECT_EQ(gSleptUs, c.refused ? 2000000u : 0u) << c.line;
    fseek(out_, 0, SEEK_END);
  }
}

TEST_F(ConsoleInput, PortAbove16BitsIsRefused) {
  Type("66536\n");
  EXPECT_EQ(ReadNumberDefault(1000, 65535, 33000, nullptr, "E"), 33000);
  Type("65535\n");
  EXPECT_EQ(ReadNumberDefault(1000, 65535, 33000, nullptr, "E"), 65535);
}

TEST_F(ConsoleInput, NumberAsksUntilInRange) {
  Type("0 256\n65537 255\n");
  EXPECT_EQ(ReadNumber(1, 255, "> ", "Bad"), 255);
  EXPECT_EQ(Count(Printed(), '\a'), 3);
  Type("\x1b 5");  // ESC repeats the first pass's 0, out of range
  EXPECT_EQ(ReadNumber(1, 255, nullptr, "Bad"), 5);
  Type("");
  EXPECT_EQ(ReadNumber(3, 9, nullptr, "Bad"), 3);  // end of input
}

TEST_F(ConsoleInput, KeysAndChoices) {
  Type("  yes\nno");
  EXPECT_EQ(ReadKey(), 'Y');
  EXPECT_EQ(ReadKey(), 'N');
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_STREQ(FormatChoicePrompt("Yes", "No"), "[y=Yes,n=No]");
  EXPECT_STREQ(FormatChoicePrompt(nullptr, "x"), "[y=Yes,n=No]");
  // Texts that do not start with a Latin letter are answered with y and n.
  EXPECT_STREQ(FormatChoicePrompt("\xe6\x98\xaf", "\xe5\x90\xa6"), "[y=\xe6\x98\xaf,n=\xe5\x90\xa6]");
  EXPECT_STREQ(FormatChoicePrompt("Tak", "Nie"), "[t=Tak,n=Nie]");
  Type("y\n");
  EXPECT_TRUE(AskChoice("\xe6\x98\xaf", "\xe5\x90\xa6", "Save?"));
  Type("Ja\n");
  EXPECT_TRUE(AskChoice("ja", "nein", "Save?"));
  Type("nein\n");
  EXPECT_FALSE(AskChoice("ja", "nein", "Save?"));
  EXPECT_NE(Printed().find("\nSave? [j=ja,n=nein] : "), std::string::npos);
}

TEST_F(ConsoleInput, TextHelpersStayInTheirArrays) {
  char small[8] = "ab";
  PadRight(small, sizeof small, 20, " ");
  EXPECT_STREQ(small, "ab     ");
  char name[32] = "UPS";
  EXPECT_STREQ(PadRight(name, sizeof name, 6, "."), "UPS...");
  char centred[32] = "ab";
  EXPECT_STREQ(CenterText(centred, sizeof centred, 7, "-"), "--ab---");
  char tight[6] = "ab";
  CenterText(tight, sizeof tight, 9, "-");
  EXPECT_EQ(strlen(tight), 5u);
  char wide[8] = "abc";
  EXPECT_STREQ(CenterText(wide, sizeof wide, 200, "-"), "abc");

  uint16_t v = 1;
  EXPECT_EQ(ParseShort("123abc", &v), 3);
  EXPECT_EQ(v, 123);
  EXPECT_EQ(ParseShort("x1", &v), 0);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(ParseShort("65537", &v), 5);
  EXPECT_EQ(v, 1);

  EXPECT_STREQ(PickText(1, "first text that is long", "second"), "first text that is ");
  EXPECT_STREQ(PickText(0, "first", nullptr), "first text that is ");
  EXPECT_STREQ(PickText(0, "first", "second"), "second");
}

}  // namespace
