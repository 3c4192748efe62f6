// Assembly of answer frames from the bytes of the line, bad input included.
#include <gtest/gtest.h>

#include <cstring>

#include "comm_test_support.h"
#include "frame_layer.h"

namespace {

constexpr uint8_t kAddr = 2;

// The braces zero all other fields, so Crc stays 0 and the exchange expects the sum.
ExchangeSpec Varko(uint8_t type = 21) {
  ExchangeSpec s{};
  s.Type = type;
  s.Address = kAddr;
  return s;
}

ExchangeSpec Ploxa(uint8_t variant, uint8_t address = kAddr) {
  ExchangeSpec s{};
  s.Type = 14;
  s.Address = address;
  s.Variant = variant;
  return s;
}

ExchangeSpec Raw(uint8_t type, uint8_t firstByte) {
  ExchangeSpec s{};
  s.Type = type;
  s.Raw = 1;
  s.RawFirstByte = firstByte;
  s.Address = kAddr;
  return s;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// 0x24 is 36 while 41 characters follow, and the table still expects a good answer: at this level
// the end byte closes the frame, not the announced length.
const Bytes kRs = VarkoAnswer(kAddr, "RS", 0x24, std::string(41, '0'));
// Contains neither 0x02 nor 0xC2, the first bytes of the answers it is put in front of, so no
// false start arises here.
const Bytes kNoise = {0x00, 0xFF, 0x55, 0xAA, 0x13, 0x7E, 0x80, 0x20};

// Index 20 lies in the data, which begins at index 7. The early end byte closes the frame after 21
// bytes, and the characters before it are no valid check value.
Bytes EtxInData() {
  Bytes f = kRs;
  f[20] = 0x03;
  return f;
}

Bytes WrongCheck() {
  Bytes f = kRs;
  f[f.size() - 2] ^= 0x01;
  return f;
}

// The cut must not exceed the frame length. The cast keeps the iterator arithmetic signed.
Bytes Truncated(const Bytes& f, size_t cut) { return Bytes(f.begin(), f.end() - static_cast<long>(cut)); }

// 2300 data characters exceed the answer buffer, so the frame layer has to stop storing at
// kAnswerBufferSize.
Bytes Overlong() {
  Bytes f = VarkoAnswer(kAddr, "RS", 0x24, std::string(2300, '0'));
  return f;
}

Bytes NakFrame() {
  Bytes f = VarkoAnswer(kAddr, "\x15S", 0, "");
  return f;
}

Bytes PloxaC0(uint8_t address = kAddr) { return PloxaShortAnswer(static_cast<uint8_t>(0xC0 + address)); }

// Every bit of the byte is flipped and the answer still counts as good. The counterpart below
// changes one bit of byte 50, which the sum does cover.
Bytes PloxaByte100Changed() {
  Bytes a = PloxaC0();
  a[100] ^= 0xFF;
  return a;
}

Bytes PloxaBadSum() {
  Bytes a = PloxaC0();
  a[50] ^= 0x01;
  return a;
}

struct Case {
  const char* name;
  ExchangeSpec spec;
  Bytes bytes;
  AnswerOutcome outcome;  // kAnswerNone: no answer must come out
  size_t length;          // 0: the length of `expected`
  Bytes expected;         // the answer's bytes (empty: not compared)
};

// GoogleTest finds this function by the type of its argument, so it has to stay in the namespace
// of Case. Failures then show the name instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FrameAssembly : public ::testing::TestWithParam<Case> {};

TEST_P(FrameAssembly, GivesTheExpectedAnswer) {
  const Case& c = GetParam();
  // The frame layer keeps its state between calls, so each case clears what the one before left
  // behind.
  FL_Reset();
  FL_BeginExchange(c.spec);
  Feed(c.bytes);
  AnswerOutcome outcome = kAnswerNone;
  size_t n = 0;
  int ready = FL_AnswerReady(&outcome, &n);
  // Where no answer may come out, outcome and length carry no meaning, so the test ends before
  // comparing them.
  if (c.outcome == kAnswerNone) {
    EXPECT_EQ(ready, 0) << c.name;
    return;
  }
  ASSERT_EQ(ready, 1) << c.name;
  EXPECT_EQ(outcome, c.outcome) << c.name;
  size_t length = c.length ? c.length : c.expected.size();
  EXPECT_EQ(n, length) << c.name;
  // The bytes are compared only when the lengths agree, so memcmp cannot read past the shorter
  // side after a failed length check.
  if (!c.expected.empty() && n == c.expected.size()) {
    EXPECT_EQ(0, memcmp(FL_AnswerBytes(), c.expected.data(), n)) << c.name;
  }
}

const Bytes kOtherAddress = VarkoAnswer(kAddr + 1, "RS", 0x24, std::string(41, '0'));

// Raw exchanges follow rules of their own: the single byte 0x06 comes out as two bytes with a zero
// in front, and a wrong check value still gives a good answer. Cutting three bytes from a VARKO
// frame takes the end byte and two check characters, so it never completes.
INSTANTIATE_TEST_SUITE_P(
    Table, FrameAssembly,
    ::testing::Values(
        Case{"clean VARKO answer", Varko(), kRs, kAnswerGood, 0, kRs},
        Case{"noise before the answer", Varko(), Cat({kNoise, kRs}), kAnswerGood, 0, kRs},
        Case{"noise holding a false start", Varko(), Cat({{0x02, 0x41, 0x42}, kRs}), kAnswerGood, 0, kRs},
        Case{"ETX inside the data", Varko(), EtxInData(), kAnswerBadCheck, 21, {}},
        Case{"wrong check value", Varko(), WrongCheck(), kAnswerBadCheck, kRs.size(), {}},
        Case{"CRC expected, sum sent", [] { auto s = Varko(); s.Crc = 1; return s; }(), kRs, kAnswerBadCheck,
             kRs.size(), {}},
        Case{"truncated answer", Varko(), Truncated(kRs, 3), kAnswerNone, 0, {}},
        Case{"answer of another address only", Varko(), kOtherAddress, kAnswerNone, 0, {}},
        Case{"another address, then ours", Varko(), Cat({kOtherAddress, kRs}), kAnswerGood, 0, kRs},
        Case{"second frame is not taken", Varko(), Cat({kRs, NakFrame()}), kAnswerGood, 0, kRs},
        Case{"refused command", Varko(), NakFrame(), kAnswerNak, 0, NakFrame()},
        Case{"longer than the answer buffer", Varko(), Overlong(), kAnswerBadCheck, kAnswerBufferSize, {}},
        Case{"PLOXA short answer", Ploxa(0), PloxaC0(), kAnswerGood, 0, PloxaC0()},
        Case{"PLOXA byte 100 is outside the sum", Ploxa(0), PloxaByte100Changed(), kAnswerGood, 103, {}},
        Case{"PLOXA noise first", Ploxa(0), Cat({kNoise, PloxaC0()}), kAnswerGood, 0, PloxaC0()},
        Case{"PLOXA bad sum", Ploxa(0), PloxaBadSum(), kAnswerBadCheck, 103, {}},
        Case{"PLOXA truncated", Ploxa(0), Truncated(PloxaC0(), 1), kAnswerNone, 0, {}},
        Case{"PLOXA other address", Ploxa(0), PloxaC0(kAddr + 1), kAnswerNone, 0, {}},
        Case{"PLOXA variant 1 from address 5", Ploxa(1, 5), PloxaShortAnswer(0xF5), kAnswerGood, 103, {}},
        Case{"PLOXA variant 0 does not take an 0xF0 header", Ploxa(0, 5), PloxaShortAnswer(0xF5), kAnswerNone, 0,
             {}},
        Case{"PLOXA long answer of variant 2", Ploxa(2), PloxaLongAnswer(), kAnswerGood, 164, {}},
        Case{"raw one-byte PLOXA answer", Raw(14, 0xB2), {0x06}, kAnswerGood, 2, {0x00, 0x06}},
        Case{"raw VARKO answer is not checked", Raw(21, 0x02), WrongCheck(), kAnswerGood, 0, WrongCheck()},
        Case{"raw answer longer than the mailbox", Raw(21, 0x02), Overlong(), kAnswerGood, kAnswerBufferSize,
             {}},
        Case{"no frame rules for the type", Varko(24), kRs, kAnswerNone, 0, {}}),
    [](const ::testing::TestParamInfo<Case>& info) {
      // GoogleTest allows only letters, digits and underscores in these names and needs them
      // unique. Case names must therefore still differ after the replacement.
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(FrameLayer, BytesBeforeAnyRequestAreIgnored) {
  FL_Reset();
  Feed(kRs);
  // The two output pointers may be null when only the return value matters.
  EXPECT_EQ(FL_AnswerReady(nullptr, nullptr), 0);
  FL_BeginExchange(Varko());
  EXPECT_EQ(FL_AnswerReady(nullptr, nullptr), 0) << "an answer belongs to its own exchange";
  Feed(kRs);
  EXPECT_EQ(FL_AnswerReady(nullptr, nullptr), 1);
}

TEST(FrameLayer, AnAnswerEndedByTheEngineIsNotTakenLater) {
  FL_Reset();
  FL_BeginExchange(Varko());
  Feed(Truncated(kRs, 10));
  FL_EndExchange();  // time-out
  // Exactly the ten bytes cut off above. Joined with the first part they would make a complete
  // good frame, so an exchange left open would deliver an answer here.
  Feed(Bytes(kRs.end() - 10, kRs.end()));
  EXPECT_EQ(FL_AnswerReady(nullptr, nullptr), 0);
  FL_BeginExchange(Varko());
  Feed(kRs);
  EXPECT_EQ(FL_AnswerReady(nullptr, nullptr), 1) << "the next exchange starts clean";
}

}  // namespace
