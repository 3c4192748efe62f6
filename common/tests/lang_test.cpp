/*
 * Checks how numbered texts are read from langnew_NN.ini files and how values are filled into a
 * text pattern. The Lang tests share one global string table, allocated before each test and freed
 * after it. They place ini files in a temporary program directory, load the section belonging to a
 * program kind, and read the table back through LangText. A load writes over the existing table,
 * so texts from an earlier load can show through a later one. FillTextValues is tested on its own,
 * without the table.
 */
#include <gtest/gtest.h>

#include <string>

#include "lang.h"
#include "lang_format.h"
#include "testing/test_support.h"

namespace {

// Both ends are included. The key is padded to three digits but the value is not, so Lines(0, 0)
// gives String000="T0". A line over 63 bytes would be cut and lose its line end, so keep the
// prefix short.
std::string Lines(int from, int to, const char* prefix = "T", const char* eol = "\n") {
  std::string s;
  char buf[64];
  for (int n = from; n <= to; ++n) {
    snprintf(buf, sizeof buf, "String%03d=\"%s%d\"%s", n, prefix, n, eol);
    s += buf;
  }
  return s;
}

class Lang : public ::testing::Test {
 protected:
  // A failed assertion here skips the test body, but TearDown still runs.
  void SetUp() override { ASSERT_EQ(AllocLanguageStrings(), 0); }
  void TearDown() override { FreeLanguageStrings(); }
  TempProgramDir dir;
};

TEST_F(Lang, PlaceholdersBeforeLoading) {
  EXPECT_STREQ(LangText(7), "Text 007");
  EXPECT_STREQ(LangText(kLanguageTexts - 1), ("Text " + std::to_string(kLanguageTexts - 1)).c_str());
  EXPECT_STREQ(LangText(kLanguageTexts), "");
  EXPECT_STREQ(LangText(-1), "");
}

TEST_F(Lang, SectionLoading) {
  struct Case {
    const char* name;
    std::string file;
    // 0 means loaded, 1 that the file is absent, 2 that the file lacks the program's section.
    int result;
    std::vector<std::pair<int, std::string>> texts;
  } cases[] = {
      {"texts 0..9, placeholders after", "[KORVanix]\n" + Lines(0, 9), 0,
       {{0, "T0"}, {9, "T9"}, {10, "Text 010"}}},
      {"a gap stops reading", "[KORVanix]\n" + Lines(0, 0) + Lines(2, 3), 0,
       {{0, "T0"}, {1, "Text 001"}, {2, "Text 002"}}},
      {"CR LF line ends", "x\r\n[KORVanix]\r\n" + Lines(0, 2, "T", "\r\n"), 0, {{2, "T2"}}},
      {"no closing quote, no final line end", "[KORVanix]\nString000=\"open", 0, {{0, "open"}}},
      {"empty text", "[KORVanix]\nString000=\n", 0, {{0, ""}}},
      {"long text is cut to 200", "[KORVanix]\nString000=\"" + std::string(250, 'y') + "\"\n", 0,
       {{0, std::string(200, 'y')}}},
      {"other sections before ours", "[MERIlon]\n" + Lines(0, 1, "V") + "[KORVanix]\n" + Lines(0, 1), 0,
       {{1, "T1"}}},
      {"missing section", "[MERIlon]\n" + Lines(0, 1), 2, {{0, "Text 000"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case from placeholders. Without this, the gap case would still find T1 from the
    // case before it instead of "Text 001".
    ASSERT_EQ(AllocLanguageStrings(), 0);
    dir.Write("langnew_03.ini", c.file);
    EXPECT_EQ(LoadLanguageStrings(kLangDaemon, 3), c.result);
    for (const auto& t : c.texts) EXPECT_EQ(LangText(t.first), t.second) << t.first;
  }
  EXPECT_EQ(LoadLanguageStrings(kLangDaemon, 4), 1);  // no file
}

TEST_F(Lang, VersionAndStatusTexts) {
  dir.Write("langnew_07.ini", "English\nVersion: 6.1.2-abcdefghijklmnopqrstuvwxyz\n[MERIlon]\n" +
                                  Lines(0, 600, "V") + "[KORVanix]\n" + Lines(0, 120));
  ASSERT_EQ(LoadLanguageStrings(kLangDaemon, 7), 0);
  // The version is cut to 20 characters: "6.1.2-" and the first 14 letters.
  EXPECT_STREQ(LanguageVersion, "6.1.2-abcdefghijklmn");
  // For the daemon, status text i is language text 80 + i, so index 19 is text 99.
  EXPECT_STREQ(StatusTexts[0], "T80");
  EXPECT_STREQ(StatusTexts[19], "T99");
  ASSERT_EQ(LoadLanguageStrings(kLangViewer, 7), 0);
  // The viewer reads the other section and starts at text 528, so that section must reach at least
  // text 547.
  EXPECT_STREQ(StatusTexts[0], "V528");
  EXPECT_STREQ(StatusTexts[19], "V547");
}

TEST_F(Lang, ReloadOnLanguageSwitch) {
  dir.Write("langnew_00.ini", "[Brennet]\n" + Lines(0, 5, "en"));
  // String003 is missing, so reading stops there and String004 is never stored.
  dir.Write("langnew_01.ini", "[Brennet]\n" + Lines(0, 2, "de") + "String004=\"skipped\"\n");
  dir.Write("langnew_02.ini", "[Brennet]\n" + Lines(0, 1, "fr"));
  ASSERT_EQ(LoadLanguageStrings(kLangConfigurator, 0), 0);
  // A gap: texts after it keep what they held.
  ASSERT_EQ(LoadLanguageStrings(kLangConfigurator, 1), 0);
  EXPECT_STREQ(LangText(2), "de2");
  EXPECT_STREQ(LangText(3), "en3");
  // The file ends: the remaining texts become placeholders.
  ASSERT_EQ(LoadLanguageStrings(kLangConfigurator, 2), 0);
  EXPECT_STREQ(LangText(1), "fr1");
  EXPECT_STREQ(LangText(3), "Text 003");
  // A failed switch changes nothing.
  EXPECT_EQ(LoadLanguageStrings(kLangConfigurator, 9), 1);
  EXPECT_STREQ(LangText(1), "fr1");
}

TEST_F(Lang, ShippedDaemonTextsLoad) {
  dir.CopyLanguage();
  ASSERT_EQ(LoadLanguageStrings(kLangDaemon, 0), 0);
  // The daemon's texts are contiguous up to the highest it uses.
  EXPECT_STRNE(LangText(101), "Text 101");
  // Reading stops at the first gap, so a loaded text 267 shows that all texts before it are
  // present too.
  EXPECT_STRNE(LangText(267), "Text 267");
}


// A language text is data: whatever conversions it holds, each only takes the
// next value as text, so a damaged or edited file can never read past them.
TEST(LangFormat, ValuesFillTheConversionsInOrder) {
  const char* two[] = {"/dev/ttyS0", "Input/output error"};
  const struct {
    const char* pattern;
    int count;
    // Counts the terminating NUL: size 9 leaves 8 bytes, "Port " and three bytes of the value.
    size_t size;
    const char* expected;
  } cases[] = {
      {"Serial port %s lost: %s", 2, 64, "Serial port /dev/ttyS0 lost: Input/output error"},
      {"%s에서 %s", 2, 64, "/dev/ttyS0에서 Input/output error"},
      {"Group event %02d, 100%% %-5.3lu", 2, 64, "Group event /dev/ttyS0, 100% Input/output error"},
      {"%s %s %s %n", 2, 64, "/dev/ttyS0 Input/output error  "},  // more conversions than values
      {"a % b %", 2, 64, "a % b %"},                              // no conversion letter
      {"%s", 0, 64, ""},
      {"Port %s", 2, 9, "Port /de"},
      {"포트 %s", 2, 8, "포트 "},  // 7 bytes fit, the second character does not: cut before it
      {"포트 %s", 2, 6, "포"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    char out[64];
    size_t n = FillTextValues(out, c.size, c.pattern, two, c.count);
    EXPECT_STREQ(out, c.expected);
    // The result is the length actually stored, not the untruncated length that snprintf would
    // return.
    EXPECT_EQ(n, strlen(c.expected));
  }
}

}  // namespace
