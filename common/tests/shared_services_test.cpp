#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bounded_text.h"
#include "ini/ini_image.h"
#include "serial_trace.h"
#include "shm/shm.h"
#include "startup_report.h"
#include "string_sum.h"
#include "testing/test_support.h"
#include "trace.h"

namespace {

TEST(StringSum, SignedCharacterSum) {
  EXPECT_EQ(StringSum("abc"), 294);
  EXPECT_EQ(StringSum(""), 0);
  EXPECT_EQ(StringSum("a\xE9"), static_cast<uint16_t>(97 - 23));
  EXPECT_EQ(StringSum(nullptr), 0);
}

class TraceFile : public ::testing::Test {
 protected:
  void SetUp() override {
    DM = 0;
    DL = 1;
    TraceLevel = 3;
    TraceSetFile(dir.path().c_str(), "debug.log");
  }
  void TearDown() override {
    DL = 0;
    TraceLevel = 0;
    TraceSetFile(nullptr, nullptr);
  }
  TempProgramDir dir;
};

TEST_F(TraceFile, SerialBytesInLinesOf17) {
  for (int b = 1; b <= 18; ++b) TraceSerialByte(static_cast<uint8_t>(b), kTraceReceived);
  std::string want;
  for (int b = 1; b <= 17; ++b) {
    char item[8];
    snprintf(item, sizeof item, "<-%02X", b);
    want += item;
  }
  want += "\n\r";
  EXPECT_EQ(dir.Read("debug.log"), want);
  TraceSerialByte(0, kTraceFlush);  // the 18th byte started a new line
  want += "<-12\n\r";
  for (int b = 0; b < 3; ++b) TraceSerialByte(static_cast<uint8_t>(0xA0 + b), kTraceSent);
  TraceSerialByte(0, kTraceFlushCut);
  want += "->A0->A1->A2 ...\n\r";
  EXPECT_EQ(dir.Read("debug.log"), want);

  // Level 2: nothing written, but the buffer still empties every 17 bytes.
  TraceLevel = 2;
  for (int b = 0; b < 20; ++b) TraceSerialByte(1, kTraceReceived);
  TraceLevel = 3;
  TraceSerialByte(0, kTraceFlush);
  want += "<-01<-01<-01\n\r";
  EXPECT_EQ(dir.Read("debug.log"), want);
}

// A trace that would pass its limit starts again from empty, the previous
// one kept as .old (replacing an older .old); nothing is lost in between.
TEST_F(TraceFile, FullTraceStartsAgainKeepingThePreviousAsOld) {
  dir.Write("debug.log.old", "older\n");
  DebugMessage("first\n");
  ASSERT_EQ(truncate(dir.file("debug.log").c_str(), kTraceFileLimit - 4), 0);
  DebugMessage("abc");  // fits: 1 byte to spare
  EXPECT_EQ(dir.Read("debug.log.old"), "older\n");
  DebugMessage("next\n");
  EXPECT_EQ(dir.Read("debug.log"), "next\n");
  const std::string old = dir.Read("debug.log.old");
  EXPECT_EQ(old.size(), static_cast<size_t>(kTraceFileLimit - 1));
  EXPECT_EQ(old.substr(0, 6), "first\n");
  EXPECT_EQ(old.substr(old.size() - 3), "abc");
}

// Control characters of texts from outside become blanks: C0, DEL and C1, the
// latter as a Latin byte and as U+0080..U+009F in UTF-8 (one blank for its two
// bytes); other UTF-8 characters, and Latin letters, stay.
TEST(BoundedText, ControlCharactersBlanked) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"a\nb\rc\x7F" "d", "a b c d"},
      {"x\x9B" "2J", "x 2J"},
      {"x\xC2\x9B" "2J\xC2\x80" "y", "x 2J y"},
      {"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\x8B", "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\x8B"},
      {"Caf\xE9 \xC2", "Caf\xE9 \xC2"},  // Latin-1 letters, a lone lead byte
      {"\xE2\x82", "\xE2 "},              // a cut UTF-8 character: its 0x82 is C1
  };
  for (const auto& c : cases) {
    std::string text = c.in;
    BlankControlChars(&text[0]);
    EXPECT_EQ(std::string(text.c_str()), c.out) << c.in;
  }
  // A fixed field without terminator: shortened, NUL at its end, never past it.
  char field[8] = {'A', 'B', '\xC2', '\x85', 'C', 'D', 'E', 'F'};
  BlankFieldControlChars(field, sizeof field);
  EXPECT_EQ(std::string(field, sizeof field), std::string("AB CDEF\0", 8));
}

// A text cut to a fixed room ends on a whole UTF-8 character, whichever copy
// cuts it: a terminated string, a fixed field, a field read into a string.
TEST(BoundedText, CutsAtAWholeCharacter) {
  const std::string cyrillic = "\xD0\x98\xD0\x91\xD0\x9F \xD0\xA1\xD0\xB5\xD1\x80\xD0\xB2\xD0\xB5\xD1\x80"
                               "\xD0\xBD\xD0\xB0\xD1\x8F";  // 25 bytes
  const std::string chinese = "\xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99\xA8\xE6\x9C\xBA\xE6\x88\xBF\xE7\x94\xB5"
                              "\xE6\xBA\x90";  // 21 bytes
  const struct {
    std::string text;
    size_t room;
    size_t kept;  // bytes of text that survive the cut
  } cases[] = {
      {"abc", 2, 2},                                   // 1-byte characters
      {"a\xC3\xA9", 2, 1}, {"a\xC3\xA9", 3, 3},       // 2-byte
      {"a\xE2\x82\xAC", 2, 1}, {"a\xE2\x82\xAC", 3, 1}, {"a\xE2\x82\xAC", 4, 4},  // 3-byte
      {"a\xF0\x9F\x94\x8B", 2, 1}, {"a\xF0\x9F\x94\x8B", 4, 1}, {"a\xF0\x9F\x94\x8B", 5, 5},  // 4-byte
      {"a\xF0\x9F\x94\x8B" "b", 5, 5},              // the cut right after a whole character
      {cyrillic, 16, 15}, {cyrillic, 20, 19}, {cyrillic, 31, 25},
      {chinese, 16, 15}, {chinese, 20, 18}, {chinese, 21, 21},
  };
  for (const auto& c : cases) {
    const std::string want = c.text.substr(0, c.kept);
    EXPECT_EQ(Utf8WholeLength(c.text.data(), c.room < c.text.size() ? c.room : c.text.size()), c.kept) << c.text;
    char out[40];
    CopyText(out, c.room + 1, c.text.c_str());
    EXPECT_EQ(std::string(out), want) << c.text << " room " << c.room;
    char field[40];
    memset(field, 'x', sizeof field);
    StoreFieldN(field, c.room, c.text.data(), c.text.size());
    EXPECT_EQ(std::string(field, c.room), want + std::string(c.room - c.kept, '\0')) << c.text;
    char whole[40] = {};
    memcpy(whole, c.text.data(), c.text.size());
    FieldToString(whole, sizeof whole, out, c.room + 1);
    EXPECT_EQ(std::string(out), want) << c.text;
  }
}

TEST_F(TraceFile, UnwritableTraceFileIsSilent) {
  TraceSetFile("/nonexistent-dir/", "debug.log");
  DM = 1;
  testing::internal::CaptureStdout();
  DebugMessage("still on the console");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "still on the console");
  DM = 0;
  DL = 0;
  DebugMessage("nowhere");
  EXPECT_FALSE(dir.Exists("debug.log"));
}

TEST_F(TraceFile, StartupReportRecordsTraceSettings) {
  DL = 0;
  TraceLevel = 0;
  EXPECT_EQ(StartupReport(BuildOptions{true, true, true, true, true, false}), 1);  // no header
  EXPECT_STREQ(ProgramTitle, "DRAVEL - Version 6.1.2");
  EXPECT_EQ(std::string(SystemText).rfind("Unix S:", 0), 0u);

  INI.Network.Port = TestPort(11);
  SM_Remove(INI.Network.Port);
  ASSERT_EQ(SM_Open(), kSmOk);
  StoreField(SMHeader->ProgramDir, sizeof SMHeader->ProgramDir, dir.path().c_str());
  INI.System.DebugMode = 4;
  INI.System.DebugLog = 1;
  DM = 1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(StartupReport(BuildOptions{true, true, true, true, false, false}), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(DL, 1);
  EXPECT_EQ(SMHeader->DL, 1);
  EXPECT_EQ(SMHeader->TraceLevel, 4);
  EXPECT_NE(out.find("Dir: " + dir.path() + " \n"), std::string::npos);
  EXPECT_NE(out.find("\n USB support: No"), std::string::npos);
  EXPECT_NE(out.find("\n Thread support: Yes"), std::string::npos);
  // The daemon's report at trace level 0 (DM set 4 into the header only).
  for (const char* absent : {"Modem support", "WAP support", "Byte order"})
    EXPECT_EQ(out.find(absent), std::string::npos) << absent;

  // The viewer's: every build line in its order and the byte order at level 0.
  testing::internal::CaptureStdout();
  EXPECT_EQ(StartupReport(BuildOptions{true, true, true, false, false, true}), 0);
  out = testing::internal::GetCapturedStdout();
  const std::string order = IsBigEndian() ? "BIG ENDIAN" : "LITTLE ENDIAN";
  EXPECT_NE(out.find("\n Byte order : " + order + " \n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n Modem support: Yes\n SNMP support: Yes\n HTTP support: Yes\n GSM support: Yes"
                     "\n WAP support: Yes\n Thread support: No\n USB support: No"
                     "\n Type of serial port control: Standard UNIX\n USLEEP used: Yes\n"),
            std::string::npos)
      << out;
  DM = 0;
  INI.System = SystemBlock{};
  SM_Close();
  SM_Remove(INI.Network.Port);
}

}  // namespace
