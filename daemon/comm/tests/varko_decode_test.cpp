// VARKO answers: status characters and what they commit, the measures of each
// command, short answers, and the order of the commands.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "command_sequence.h"
#include "comm_test_support.h"
#include "frame_layer.h"
#include "ini/ini_image.h"
#include "poll_engine.h"
#include "slot_status.h"
#include "status_word.h"
#include "varko_decode.h"

namespace {

constexpr uint8_t kAddr = 1;

// RS data of a type-21 device: status characters, then the measures.
std::string Rs21(const std::string& status, unsigned autonomy = 30, bool threePhase = false) {
  std::string s = status + "00000" + Nibbles(500, 3) + Nibbles(230, 3) + Nibbles(500, 3) + Nibbles(231, 3) +
                  Nibbles(35, 2) + Nibbles(499, 3) + Nibbles(229, 3) + Nibbles(816, 4) + Nibbles(100, 2) +
                  Nibbles(autonomy, 3) + Nibbles(25, 2);
  // The first two values are input phases 2 and 3 and take the count from 36 to 42. The next six
  // are output voltage, load and bypass voltage for phases 2 and 3, another 16 characters, which
  // makes 58.
  if (threePhase) {
    s += Nibbles(232, 3) + Nibbles(233, 3);
    s += Nibbles(234, 3) + Nibbles(36, 2) + Nibbles(235, 3) + Nibbles(236, 3) + Nibbles(37, 2) + Nibbles(237, 3);
  }
  return s;
}

// The fields are padded to fixed widths of 16, 16, 12 and 12, which add up to the 56 characters
// (0x38) passed as L. Changing a text's length would shift the fields after it. Character 0 of the
// last field selects the unit of the nominal power, character 4 the check mode.
std::string Gi(char crcFlag, char vaFlag = '1') {
  std::string id = "SIM21-001       ";
  std::string model = "SimUPS 3000VA   ";
  std::string version = "V1.00       ";
  std::string config = "110000160100";
  config[0] = vaFlag;
  config[4] = crcFlag;
  return id + model + version + config;
}

class VarkoDecode : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadDaemonTexts();
    ResetSlotStatus();
    ResetSkipCounts();
    // A changed status is committed once it has lasted longer than this delay. The waits in the
    // tests, 4 s and 6 s, are chosen around the 5 and must move with it.
    INI.System.DelayOfAlarm = 5;
    SetUpSlot(&slots[0], "UPS V", 21, kAddr);
  }
  // Opens an exchange with the type and address the slot has at this moment, so a test that
  // changes DeviceType gets its answer decoded as that device. The frame layer's outcome is passed
  // in as good; the tests of other outcomes call the decoder directly.
  int Decode(const Bytes& f, int slot = 0) {
    ExchangeSpec s{};
    s.Type = slots[slot].DeviceType;
    s.Address = slots[slot].SerialAddress;
    FL_BeginExchange(s);
    return COM_DecodeAnswer(slot, kAnswerGood, f.data(), f.size());
  }
  // The first decode makes the new status pending, the clock then moves 6 s past it, one more than
  // the delay, and the second decode commits it. A failed ASSERT leaves this helper but not the
  // calling test, which goes on to its own checks.
  void DecodeSettled(const Bytes& f) {
    ASSERT_EQ(Decode(f), kDecodeDone);
    clock.Advance(INI.System.DelayOfAlarm + 1);
    ASSERT_EQ(Decode(f), kDecodeDone);
  }
  ManualClock clock;
  LocalSlots slots;
};

// One row of the status table: the characters received and what the slot must hold after the
// delay. wordBits are bits that must be set in the status word; further bits may be set as well.
struct RsCase {
  const char* name;
  const char* status;
  unsigned autonomy;
  uint8_t flags;  // committed status byte
  const char* text;
  uint16_t wordBits;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RsCase. Without it a failure would print the raw bytes of the row.
void PrintTo(const RsCase& c, std::ostream* os) { *os << c.name; }

class VarkoStatus : public VarkoDecode, public ::testing::WithParamInterface<RsCase> {};

TEST_P(VarkoStatus, CommitsFlagsTextAndStatusWord) {
  const RsCase& c = GetParam();
  DecodeSettled(VarkoAnswer(kAddr, "RS", 0x24, Rs21(c.status, c.autonomy)));
  EXPECT_EQ(slots[0].StatusByte, c.flags);
  EXPECT_STREQ(slots[0].StatusText, c.text);
  EXPECT_STREQ(slots[0].Data.StatusTextCopy, c.text);
  // Tests for a subset, so other bits of the word do not fail the row; the message shows the whole
  // word in hex.
  EXPECT_EQ(slots[0].StatusWord & c.wordBits, c.wordBits) << std::hex << slots[0].StatusWord;
  // Both fields are derived from the status word: the low byte as a whole, and bit 2 as a flag of
  // its own. A word with 0x0006 set must therefore give StatusFlags[3] = 1.
  EXPECT_EQ(slots[0].Data.StatusBits, slots[0].StatusWord & 0xFF);
  EXPECT_EQ(slots[0].Data.StatusFlags[3], (slots[0].StatusWord >> 2) & 1);
}

// ':' and ';' follow '9' in ASCII, so their low nibbles are 10 and 11. Compared with the '8' of
// normal operation, the added 2 goes with flag 0x04 and the further 1 with 0x02, while '0' lacks
// the 8 and gives output off, 0x20. In ";8004" the flags add up to 0x0F, but the fault supplies
// the text.
INSTANTIATE_TEST_SUITE_P(
    Table, VarkoStatus,
    ::testing::Values(RsCase{"on battery", ":0000", 30, 0x04, "On battery - backup 30 min", kStatusOnBattery},
                      RsCase{"on battery without autonomy", ":0000", 0xFFF, 0x04, "On battery", kStatusOnBattery},
                      RsCase{"battery low", ";0000", 2, 0x06, "Battery low", 0x0006},
                      RsCase{"output off", "00000", 40, 0x20, "UPS output off", 0x0020},
                      RsCase{"bypass", "88000", 40, 0x08, "Load on bypass", 0x0008},
                      RsCase{"fault wins", ";8004", 40, 0x0F, "UPS fault", 0x0001},
                      RsCase{"flags without text", "8000:", 40, 0x50, "Normal operation", 0x0050}),
    [](const ::testing::TestParamInfo<RsCase>& info) {
      std::string n = info.param.name;
      // Test names may hold only letters, digits and underscores, so "on battery" becomes
      // "on_battery". The cast matters because isalnum is undefined for negative char values.
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// "80000" yields flags 0, which is what the reset slot already holds, so there is no change to
// commit and the text stays empty even after the delay. The text "Normal operation" in the table
// comes from a row whose flags do change.
TEST_F(VarkoDecode, NormalStatusNeverCommits) {
  DecodeSettled(VarkoAnswer(kAddr, "RS", 0x24, Rs21("80000")));
  EXPECT_EQ(slots[0].StatusByte, 0);
  EXPECT_STREQ(slots[0].StatusText, "");
}

// Battery is seen at 0 s, normal at 4 s and battery again at 8 s. Measured from the first sighting
// the delay of 5 s would be over, but the return to normal dropped the pending change, so the wait
// starts anew at 8 s and the commit comes at 14 s.
TEST_F(VarkoDecode, ReturnToTheCommittedFlagsCancels) {
  Bytes battery = VarkoAnswer(kAddr, "RS", 0x24, Rs21(":0000"));
  Bytes normal = VarkoAnswer(kAddr, "RS", 0x24, Rs21("80000"));
  Decode(battery);
  clock.Advance(4);
  Decode(normal);
  clock.Advance(4);
  Decode(battery);
  EXPECT_EQ(slots[0].StatusByte, 0);
  clock.Advance(6);
  Decode(battery);
  EXPECT_EQ(slots[0].StatusByte, 4);
}

TEST_F(VarkoDecode, IdentificationSetsTheDevicesCheckMode) {
  ASSERT_EQ(Decode(VarkoAnswer(kAddr, "GI", 0x38, Gi('1'))), kDecodeDone);
  const DeviceData& d = slots[0].Data;
  EXPECT_STREQ(d.IdCode, "SIM21-001       ");
  EXPECT_STREQ(d.Model, "SimUPS 3000VA  ") << "the 16th character gives way to the terminator";
  EXPECT_STREQ(d.SoftwareVersion, "V1.00       ");
  // Eleven of the twelve configuration characters are kept; as with the model, the last one makes
  // room for the terminator.
  EXPECT_STREQ(d.GiChars, "11001016010");
  EXPECT_EQ(d.GiChars[4], '1');
  EXPECT_EQ(d.BatteryCount, 6);
}

// The GI answer must be decoded before GN, because its first configuration character decides how
// GN's power values are stored. With '1' 3000 stays 3000; with '0' the same GN answer is stored in
// hundreds, 3000 as 30 and 2700 as 27.
TEST_F(VarkoDecode, NominalPowerInVaOrHundreds) {
  std::string gn = Nibbles(3000, 5) + Nibbles(2700, 5) + Nibbles(72, 3) + Nibbles(9, 3) + Nibbles(230, 3) +
                   Nibbles(50, 3);
  Decode(VarkoAnswer(kAddr, "GI", 0x38, Gi('0', '1')));
  Decode(VarkoAnswer(kAddr, "GN", 0x16, gn));
  EXPECT_EQ(slots[0].Data.NominalPower, 3000);
  EXPECT_EQ(slots[0].Data.NominalActivePower, 2700);
  EXPECT_EQ(slots[0].Data.NominalVBatt, 72);
  EXPECT_EQ(slots[0].Data.GnValue3, 50);
  Decode(VarkoAnswer(kAddr, "GI", 0x38, Gi('0', '0')));
  Decode(VarkoAnswer(kAddr, "GN", 0x16, gn));
  EXPECT_EQ(slots[0].Data.NominalPower, 30);
  EXPECT_EQ(slots[0].Data.NominalActivePower, 27);
}

// The first 16 characters are zeros, yet the input currents must read 0xFFFF, so that an
// unavailable measure is not taken for a current of 0. The output currents come from the last
// three groups of four characters.
TEST_F(VarkoDecode, ReMarksInputCurrentsUnavailable) {
  Decode(VarkoAnswer(kAddr, "RE", 0x1C, std::string(16, '0') + Nibbles(46, 4) + Nibbles(0, 4) + Nibbles(1, 4)));
  const DeviceData& d = slots[0].Data;
  EXPECT_EQ(d.Iin[0], 0xFFFF);
  EXPECT_EQ(d.Ipkout[2], 0xFFFF);
  EXPECT_EQ(d.Iout[0], 46);
  EXPECT_EQ(d.Iout[2], 1);
}

TEST_F(VarkoDecode, RcFillsTwentyTwoBytes) {
  std::string rc;
  // Steps of 11 give 22 different values, up to 21 * 11 = 231, which still fits a byte. At two
  // characters each they fill the 44 (0x2C) of L.
  for (int j = 0; j < 22; ++j) rc += Nibbles(static_cast<unsigned>(j * 11), 2);
  Decode(VarkoAnswer(kAddr, "RC", 0x2C, rc));
  const uint8_t* b = reinterpret_cast<const uint8_t*>(slots[0].Data.StatusBytesText);
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(b[21], 231);
}

// RS answers built from the answer layout alone: L is the number of data
// characters; the status characters (5 for a UPS, 12 for a switch or a
// multi-module device) come first, then the values in their order and widths.
// Devices that repeat the status count in characters after the status
// characters (outside L) are read past them. Each value is distinct, so a
// value read from the wrong place shows.
struct RsValue {
  int width;
  unsigned value;
  size_t offset;  // in DeviceData
};

// A macro because offsetof needs a member's name, which a function cannot take.
#define RS_AT(member) offsetof(DeviceData, member)

// Serves both sides of the layout tests: BuildRs writes the values in this order, and the test
// reads them back at the same offsets. The order and the widths are therefore the expected wire
// layout, and a change here changes the sent answer and the expectation together.
std::vector<RsValue> RsValues(uint8_t type, int phases) {
  std::vector<RsValue> v;
  unsigned next = 0x101;
  auto add = [&](int width, size_t offset) {
    // Cuts the running number to what the width can carry: 0x545 becomes 0x45 in two characters,
    // and 0x1100 becomes 0x100 in three. The step of 0x111 changes every digit, so the cut values
    // still differ from one another.
    unsigned value = next & ((1u << (4 * width)) - 1);
    if (value == 0xFFF) value = 0xFFE;  // an autonomy of 0xFFF means none
    v.push_back({width, value, offset});
    next += 0x111;
  };
  const size_t word = sizeof(uint16_t);
  add(3, RS_AT(Fin));
  add(3, RS_AT(Vin));
  // This type has a list of its own and returns early, so the phase count has no effect on it.
  if (type == kDevKzd) {
    add(3, RS_AT(Iin));
    for (size_t k = 0; k < 3; ++k) add(3, RS_AT(Iout) + k * word);
    for (size_t k = 0; k < 3; ++k) add(3, RS_AT(Ipkout) + k * word);
    add(3, RS_AT(Vbat));
    add(3, RS_AT(Ibat));
    add(2, RS_AT(SystemTemp));
    return v;
  }
  add(3, RS_AT(Fout));
  add(3, RS_AT(Vout));
  add(2, RS_AT(Load));
  add(3, RS_AT(Fbypass));
  add(3, RS_AT(Vbypass));
  if (type == kDevVarko) {
    add(4, RS_AT(Vbat));
    add(2, RS_AT(BatteryCharge));
    add(3, RS_AT(Autonomy));
  } else {
    add(2, RS_AT(RawByte49));
  }
  add(2, RS_AT(SystemTemp));
  if (phases >= 2) {
    add(3, RS_AT(Vin) + word);
    add(3, RS_AT(Vin) + 2 * word);
  }
  if (phases >= 3) {
    for (size_t k = 1; k < 3; ++k) {
      add(3, RS_AT(Vout) + k * word);
      add(2, RS_AT(Load) + k * word);
      add(3, RS_AT(Vbypass) + k * word);
    }
  }
  return v;
}

// Reads two bytes at the offset, so an entry of RsValues must name a 16-bit member or array
// element. memcpy avoids reading the struct through a pointer of another type.
uint16_t WordAt(const DeviceData& d, size_t offset) {
  uint16_t w;
  memcpy(&w, reinterpret_cast<const uint8_t*>(&d) + offset, sizeof w);
  return w;
}

// L is the count announced in the frame and may be less than data.size(): with the status count
// repeated, a type-21 answer for one phase has L 36 and 41 characters of data.
struct RsFrame {
  unsigned L;
  std::string data;
};

// The status characters: output on for a UPS; the load on source 1 for a
// switch; a multi-module device with an input fault.
RsFrame BuildRs(uint8_t type, int phases, bool statusRepeated) {
  const std::string status = type == kDevVarko ? "80000" : (type == kDevSts ? "200000000000" : "100011111111");
  std::string values;
  for (const RsValue& v : RsValues(type, phases)) values += Nibbles(v.value, v.width);
  RsFrame f{static_cast<unsigned>(status.size() + values.size()), status};
  // Added after L was computed, which keeps the repeat outside the count. The zeros differ from
  // the status characters.
  if (statusRepeated) f.data += std::string(status.size(), '0');
  f.data += values;
  return f;
}

struct LayoutCase {
  uint8_t type;
  int phases;  // 1; 2 for 3/1 (input phases 2 and 3); 3 for 3/3
  bool statusRepeated;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << int(c.type) << " phases " << c.phases << (c.statusRepeated ? " status repeated" : " L counts all");
}

class VarkoRsLayout : public VarkoDecode, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(VarkoRsLayout, SameStatusAndValuesEitherLayoutAndTruncatedRefused) {
  const LayoutCase& c = GetParam();
  slots[0].DeviceType = c.type;
  const RsFrame f = BuildRs(c.type, c.phases, c.statusRepeated);
  // The phase thresholds of L: above 36 the input phases, above 42 the outputs.
  if (c.type != kDevKzd) {
    // Both kinds reach the same counts: 5 status and 31 value characters, or 12 and 24, make 36.
    // Input phases 2 and 3 add 6, the output and bypass values another 16.
    EXPECT_EQ(f.L, c.phases == 1 ? 36u : (c.phases == 2 ? 42u : 58u));
  }
  // Fills the fields with a non-zero pattern, so the zeros expected below for absent phases must
  // have been written by the decoder.
  memset(slots[0].Data.Vin, 0x77, sizeof slots[0].Data.Vin);
  memset(slots[0].Data.Vbypass, 0x77, sizeof slots[0].Data.Vbypass);

  // Cut by one character, or longer by one: refused, the slot untouched. Cut
  // below L it is short; otherwise its count fits neither layout.
  const struct {
    std::string data;
    int result;
  } wrong[] = {{f.data.substr(0, f.data.size() - 1), c.statusRepeated ? kDecodeMalformed : kDecodeShort},
               {f.data + "0", kDecodeMalformed}};
  // The refused answers go before the good one, because a successful decode sets LastAnswerTime
  // and the check for 0 would no longer hold. With L at 36 and no repeat, 35 characters are short;
  // with the repeat, 40 are still more than L and so malformed.
  for (const auto& w : wrong) {
    const DeviceData before = slots[0].Data;
    EXPECT_EQ(Decode(VarkoAnswer(kAddr, "RS", f.L, w.data)), w.result) << w.data.size();
    EXPECT_EQ(0, memcmp(&before, &slots[0].Data, sizeof before));
    EXPECT_EQ(slots[0].LastAnswerTime, 0);
  }

  ASSERT_EQ(Decode(VarkoAnswer(kAddr, "RS", f.L, f.data)), kDecodeDone);
  const DeviceData& d = slots[0].Data;
  const size_t statusCount = c.type == kDevVarko ? 5 : 12;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.StatusBytes), statusCount), f.data.substr(0, statusCount));
  for (const RsValue& v : RsValues(c.type, c.phases))
    EXPECT_EQ(WordAt(d, v.offset), v.value) << "at " << v.offset;
  if (c.type == kDevKzd) return;
  if (c.phases < 2) {
    // The OR is zero only if both phases are, so one comparison covers them.
    EXPECT_EQ(d.Vin[1] | d.Vin[2], 0);
  }
  if (c.phases < 3) {
    EXPECT_EQ(d.Vout[1] | d.Vout[2] | d.Load[1] | d.Load[2] | d.Vbypass[1] | d.Vbypass[2], 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, VarkoRsLayout,
    ::testing::Values(LayoutCase{21, 1, false}, LayoutCase{21, 2, false}, LayoutCase{21, 3, false},
                      LayoutCase{21, 1, true}, LayoutCase{21, 2, true}, LayoutCase{21, 3, true},
                      LayoutCase{30, 1, false}, LayoutCase{30, 2, false}, LayoutCase{30, 3, false},
                      LayoutCase{30, 1, true}, LayoutCase{30, 2, true}, LayoutCase{30, 3, true},
                      LayoutCase{31, 1, false}, LayoutCase{31, 1, true}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) {
      return "Type" + std::to_string(info.param.type) + "Phases" + std::to_string(info.param.phases) +
             (info.param.statusRepeated ? "StatusRepeated" : "LCountsAll");
    });

// Status answers whose check value is right but which cannot be read, built
// from the same field list: the status count repeated after the status
// characters with L counting it as well (the skip read word for word, the
// length of the other layout), cut answers, no frame at all. Each is refused
// as short or malformed and leaves the slot as it was.
TEST_F(VarkoDecode, UnreadableStatusAnswersAreShortOrMalformed) {
  for (uint8_t type : {kDevVarko, kDevSts}) {
    for (int phases : {1, 2}) {
      SCOPED_TRACE(std::to_string(type) + " phases " + std::to_string(phases));
      slots[0].DeviceType = type;
      const RsFrame repeated = BuildRs(type, phases, true);
      const RsFrame plain = BuildRs(type, phases, false);
      // Counts the repeat too, 41 instead of 36 for type 21 with one phase, so the values no
      // longer start where an L of that size puts them.
      const unsigned all = static_cast<unsigned>(repeated.data.size());
      Bytes noStx = VarkoAnswer(kAddr, "RS", plain.L, plain.data);
      // Replaces the start character 0x02 and leaves the rest of the frame as built, so the start
      // alone causes the refusal.
      noStx[0] = 0x01;
      const struct {
        const char* what;
        Bytes frame;
        int result;
      } cases[] = {
          {"word for word, L counting all", VarkoAnswer(kAddr, "RS", all, repeated.data), kDecodeMalformed},
          {"cut after the status", VarkoAnswer(kAddr, "RS", plain.L, plain.data.substr(0, 20)), kDecodeShort},
          {"status only", VarkoAnswer(kAddr, "RS", plain.L, plain.data.substr(0, VarkoStatusChars(type))),
           kDecodeShort},
          {"no STX", noStx, kDecodeMalformed},
          {"less than a frame", Bytes{0x02, 0x22, 0x20, 'R', 'S', '0', '0', 0x03}, kDecodeShort},
      };
      for (const auto& c : cases) {
        const DeviceData before = slots[0].Data;
        EXPECT_EQ(Decode(c.frame), c.result) << c.what;
        EXPECT_EQ(0, memcmp(&before, &slots[0].Data, sizeof before)) << c.what;
        EXPECT_EQ(slots[0].LastAnswerTime, 0) << c.what;
      }
    }
  }
}

TEST_F(VarkoDecode, StatusOfRsInTheLayoutOfL) {
  // On battery, from an answer whose L counts every data character.
  std::string rs = Rs21(":0000");
  // Removes the repeated status count, which brings the 41 characters down to the 36 that L
  // announces.
  rs.erase(5, 5);
  DecodeSettled(VarkoAnswer(kAddr, "RS", 0x24, rs));
  EXPECT_EQ(slots[0].StatusByte, 0x04);
  EXPECT_EQ(slots[0].StatusWord & kStatusOnBattery, kStatusOnBattery);
  EXPECT_EQ(slots[0].Data.Autonomy, 30);
}

TEST_F(VarkoDecode, ShortIdentificationIsRejected) {
  // One character less than the 56 that L announces.
  EXPECT_EQ(Decode(VarkoAnswer(kAddr, "GI", 0x38, Gi('0').substr(0, 55))), kDecodeShort);
  EXPECT_EQ(slots[0].LastAnswerTime, 0);
}

// The data is a readable answer throughout, so the results can come only from the outcome passed
// in or, in the last call, from the slot's connection kind.
TEST_F(VarkoDecode, OutcomesOfTheFrameLayerComeFirst) {
  ExchangeSpec s{};
  s.Type = 21;
  FL_BeginExchange(s);
  Bytes f = VarkoAnswer(kAddr, "RS", 0x24, Rs21("80000"));
  EXPECT_EQ(COM_DecodeAnswer(0, kAnswerNak, f.data(), f.size()), kDecodeNak);
  EXPECT_EQ(COM_DecodeAnswer(0, kAnswerBadCheck, f.data(), f.size()), kDecodeBadCheck);
  slots[0].ConnectionKind = 3;
  EXPECT_EQ(COM_DecodeAnswer(0, kAnswerGood, f.data(), f.size()), kDecodeRejected) << "not a device of the line";
}

TEST_F(VarkoDecode, AnswerTimeAndCommunicationStatus) {
  // Starts from a non-zero value, so the 0 expected afterwards shows that a good answer resets it.
  slots[0].CS = 254;
  ASSERT_EQ(Decode(VarkoAnswer(kAddr, "RE", 0x1C, std::string(28, '0'))), kDecodeDone);
  EXPECT_EQ(slots[0].CS, 0);
  EXPECT_EQ(slots[0].LastAnswerTime, clock.Seconds());
  EXPECT_NE(slots[0].LastAnswerText[0], '\0');
}

TEST(CommandSequence, IdentificationOnceInTenPasses) {
  LocalSlots slots;
  ResetSkipCounts();
  SetUpSlot(&slots[0], "UPS", 21, 1);
  std::string sent;
  for (int pass = 0; pass < 12; ++pass) {
    for (int k = 0; k < 5 && sent.size() < 200; ++k) {
      uint16_t cmd = SequenceCommand(21, slots[0].NP);
      const char* l = VarkoLetters(cmd);
      sent += l;
      // Counts GI and GN as answered, which is what lets AdvanceStep pass over them in the next
      // passes.
      if (cmd == kCmdGI || cmd == kCmdGN) SkipCountAdd(0, slots[0].NP);
      AdvanceStep(0, &slots[0]);
      if (cmd == kCmdRC) break;
    }
    sent += "|";
  }
  EXPECT_EQ(sent.substr(0, 13), "GIGNRSRERC|RS") << sent;
  // Passes 2 to 10 leave out GI and GN; pass 11 asks again.
  size_t second = sent.find("GI", 2);
  // The first pass takes 10 letters and a bar, the nine after it "RSRERC|" with 7 characters each,
  // so the second GI must stand at 11 + 63 = 74. The search starts at 2 to miss the first one.
  EXPECT_EQ(sent.substr(0, second).size(), 10 + 1 + 9 * (6 + 1)) << sent;
}

TEST(CommandSequence, SkipCountersArePerSlot) {
  LocalSlots slots;
  ResetSkipCounts();
  SetUpSlot(&slots[0], "A", 21, 1);
  SetUpSlot(&slots[1], "B", 21, 2);
  SkipCountAdd(0, 0);  // slot 0 answered its identification and nominal data
  SkipCountAdd(0, 1);
  // Step 4 is the last of the five, so advancing wraps to 0. Slot 0 then skips steps 0 and 1 and
  // lands on 2, while slot 1 has no counts and stays at 0.
  slots[0].NP = 4;
  AdvanceStep(0, &slots[0]);
  slots[1].NP = 4;
  AdvanceStep(1, &slots[1]);
  EXPECT_EQ(slots[0].NP, 2) << "GI and GN passed over";
  EXPECT_EQ(slots[1].NP, 0) << "the other device still gets its own identification";
}

}  // namespace
