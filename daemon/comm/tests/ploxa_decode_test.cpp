// PLOXA answers: status patterns and what they commit, measures, debounce.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "comm_test_support.h"
#include "ini/ini_image.h"
#include "ploxa_decode.h"
#include "slot_status.h"
#include "status_word.h"

namespace {

// Two PLOXA slots at addresses 2 and 3, whose short answers start with 0xC2 and 0xC3. Time moves
// by clock.Advance alone, so the debounce can be tested to the second without waiting.
class PloxaDecode : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadDaemonTexts();
    ResetSlotStatus();
    INI.System.DelayOfAlarm = 5;
    SetUpSlot(&slots[0], "UPS A", 14, 2);
    SetUpSlot(&slots[1], "UPS B", 14, 3);
  }
  // The same answer twice, further apart than DelayOfAlarm: it commits.
  void DecodeSettled(int slot, const Bytes& a) {
    // The first answer merely starts the wait for a changed pattern. An ASSERT that fails in this
    // helper leaves the helper, not the test that called it.
    ASSERT_EQ(DecodeDeviceDataC0(slot, a.data(), a.size()), 0);
    // The delay must be exceeded, not just reached: with DelayOfAlarm at 5 the second answer comes
    // after 6 seconds.
    clock.Advance(INI.System.DelayOfAlarm + 1);
    ASSERT_EQ(DecodeDeviceDataC0(slot, a.data(), a.size()), 0);
  }
  std::string Text(int slot) { return slots[slot].StatusText; }

  ManualClock clock;
  LocalSlots slots;
};

// One row of the status table: the bytes put into the answer and what the slot must show after the
// commit. An empty {} for a byte array stands for all zeros.
struct StatusCase {
  const char* name;
  uint8_t status;     // A[31]
  uint8_t alarm[3];   // A[32..34]
  uint8_t bytes19[12];
  const char* text;
  uint16_t wordBits;  // bits that must be set in the status word
  // anyAlarm follows the status and alarm bytes, anyStatus the twelve bytes from A[19]. The
  // "status bytes only" row sets the second without the first.
  uint8_t anyAlarm, anyStatus;
};

// GoogleTest finds this by the type of its argument, so it must stay in the same namespace as
// StatusCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class PloxaStatus : public PloxaDecode, public ::testing::WithParamInterface<StatusCase> {};

// The lambda that fills the answer captures nothing, so it reaches the current row through this
// pointer. It must be set before PloxaShortAnswer is called.
const StatusCase* gCase = nullptr;

TEST_P(PloxaStatus, CommitsTextAndStatusWord) {
  gCase = &GetParam();
  // The copies fill A[32..34] and A[19..30], which ends just below the status byte at A[31].
  Bytes a = PloxaShortAnswer(0xC2, [](uint8_t* p) {
    p[6] = 30;  // autonomy
    p[31] = gCase->status;
    memcpy(p + 32, gCase->alarm, 3);
    memcpy(p + 19, gCase->bytes19, 12);
  });
  DecodeSettled(0, a);
  const StatusCase& c = GetParam();
  EXPECT_EQ(Text(0), c.text);
  EXPECT_EQ(std::string(slots[0].Data.StatusTextCopy), c.text);
  EXPECT_EQ(slots[0].StatusByte, c.status);
  // Masked, so extra bits in the word do not fail a row, and a row with wordBits 0 makes no demand
  // on it.
  EXPECT_EQ(slots[0].StatusWord & c.wordBits, c.wordBits) << std::hex << slots[0].StatusWord;
  EXPECT_EQ(slots[0].Data.AnyAlarm, c.anyAlarm);
  EXPECT_EQ(slots[0].Data.AnyStatus, c.anyStatus);
  // Flag k mirrors bit k of the status byte: 0x18 sets flags 3 and 4 and clears the other six.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(slots[0].Data.StatusFlags[k], (c.status >> k) & 1);
}

// The rows also fix which text wins when several bits are set. 0x18 is 0x08 with 0x10 and reads
// "Battery low"; 0x88 reads as on battery, while its word still holds the 0x0001 that the fault
// row sets. Alarm bits count across the bytes, so bit 12 is 0x10 in the second one.
INSTANTIATE_TEST_SUITE_P(
    Table, PloxaStatus,
    ::testing::Values(
        StatusCase{"fault", 0x80, {}, {}, "UPS fault", 0x0001, 1, 0},
        StatusCase{"bypass", 0x02, {}, {}, "Load on bypass", 0x0008, 1, 0},
        StatusCase{"alarm bit 0", 0x00, {0x01, 0, 0}, {}, "Load on bypass", 0x0008, 1, 0},
        StatusCase{"alarm bit 12", 0x00, {0, 0x10, 0}, {}, "Load on bypass", 0x0008, 1, 0},
        StatusCase{"alarm bit 14", 0x00, {0, 0x40, 0}, {}, "Load on bypass", 0x0008, 1, 0},
        StatusCase{"on battery", 0x08, {}, {}, "On battery - backup 30 min", kStatusOnBattery, 1, 0},
        StatusCase{"battery low", 0x18, {}, {}, "Battery low", 0x0006, 1, 0},
        StatusCase{"discharged", 0x10, {}, {}, "Battery discharged", 0x0000, 1, 0},
        StatusCase{"battery overrides fault", 0x88, {}, {}, "On battery - backup 30 min", 0x0005, 1, 0},
        StatusCase{"status bytes only", 0x00, {}, {0, 0, 0, 0x02}, "Normal operation", 0x0420, 0, 1},
        StatusCase{"bit 1 of the second byte is not counted", 0x00, {}, {0, 0x02}, "Normal operation", 0, 0, 0}),
    [](const ::testing::TestParamInfo<StatusCase>& info) {
      // GoogleTest accepts no blanks in these names, so "alarm bit 0" becomes "alarm_bit_0". Row
      // names must still differ after the replacement.
      std::string n = info.param.name;
      // The cast matters because isalnum is undefined for negative values, which a plain char can
      // hold.
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// Distinct values at both ends of each range show which byte lands where. The alarm text is A[31]
// and A[32], a dash, then A[33] and A[34]: 08 12 - 00 AB. The other text spells out A[19] to
// A[30], from the leading 01 to the closing FE.
TEST_F(PloxaDecode, CommitWritesTheRawTextsAndCopies) {
  Bytes a = PloxaShortAnswer(0xC2, [](uint8_t* p) {
    p[31] = 0x08;
    p[32] = 0x12;
    p[34] = 0xAB;
    p[19] = 0x01;
    p[30] = 0xFE;
  });
  slots[0].CS = 0;
  DecodeSettled(0, a);
  const DeviceData& d = slots[0].Data;
  EXPECT_STREQ(d.AlarmText, "a=0812-00AB");
  EXPECT_STREQ(d.StatusBytesText, "s=0100 c=0000 b=0000 r=0000-00 i=0000-FE");
  EXPECT_EQ(d.StatusBits, 0x08);
  EXPECT_EQ(d.StatusByteCopy, 0x08);
  EXPECT_EQ(d.AlarmBytes[0], 0x12);
}

// The code in A[2] and A[3] is sent low byte first: 3205 is 0x0C85, so 85 then 0C. Codes from 3000
// up put the rating in PowerText3 and leave PowerText1 empty; the lower ones do the reverse.
TEST_F(PloxaDecode, NominalDataAndRequestVariant) {
  struct Row {
    uint16_t code;
    uint8_t byte100, byte76;
    uint8_t variant;
    uint16_t power, active;
    const char* family;
    const char* text1;
    const char* text3;
  } rows[] = {
      {104, 0x00, 0x00, 1, 10, 8, "KVB", "10 kVA", ""},
      {104, 0x01, 0x00, 2, 10, 8, "KVB", "10 kVA", ""},
      {100, 0x01, 0x08, 0, 10, 9, "KVB", "10 kVA", ""},
      {3100, 0x20, 0x08, 0, 10, 9, "KWF", "", "10 kVA"},
      {3205, 0x20, 0x00, 1, 20, 20, "KWD", "", "20 kVA"},
  };
  // A static can be used in a lambda without a capture; the loop variable r could not.
  static const Row* row = nullptr;
  for (const Row& r : rows) {
    row = &r;
    Bytes a = PloxaShortAnswer(0xC2, [](uint8_t* p) {
      p[2] = static_cast<uint8_t>(row->code);
      p[3] = static_cast<uint8_t>(row->code >> 8);
      p[100] = row->byte100;
      p[76] = row->byte76;
      // 0x04D2 is 1234, shown as "12.34".
      p[4] = 0xD2;  // firmware 1234
      p[5] = 0x04;
    });
    // One answer is enough: unlike the status, nominal data are not held back by the debounce.
    ASSERT_EQ(DecodeDeviceDataC0(0, a.data(), a.size()), 0);
    const DeviceData& d = slots[0].Data;
    EXPECT_EQ(slots[0].PloxaVariant, r.variant) << r.code;
    EXPECT_EQ(d.NominalPower, r.power) << r.code;
    EXPECT_EQ(d.NominalActivePower, r.active) << r.code;
    EXPECT_STREQ(d.Model, r.family) << r.code;
    EXPECT_STREQ(d.PowerText1, r.text1) << r.code;
    EXPECT_STREQ(d.PowerText3, r.text3) << r.code;
    EXPECT_EQ(d.GiChars[0], r.code >= 3000 ? '4' : '3');
    EXPECT_STREQ(d.SoftwareVersion, "12.34");
  }
}

TEST_F(PloxaDecode, MeasuresOfTheShortAnswer) {
  Bytes a = PloxaShortAnswer(0xF0, [](uint8_t* p) {
    p[2] = 100;  // 10 kVA single-phase
    p[35] = 100;
    // The divisions are whole-number ones: 10000 / 690 is 14, 14 x 69 is 966, and a tenth of that
    // is 96. Dividing last would give 99.
    p[38] = 69;  // (10000 / 690) x 69 / 10 = 96
    p[43] = 110;
    // The smaller of 110 and 108, doubled, is the 216 expected below.
    p[44] = 108;  // 0xF0 header: battery voltage twice the smaller byte
    p[51] = 115;
    p[59] = 115;
    p[79] = 0x80;  // output voltages doubled
    p[62] = 35;
    // 10000 VA / 200 W is 50. This factor serves both output currents: 50 x 35 / 10 = 175 and, for
    // the peak, 50 x 40 / 10 = 200.
    p[73] = 200;  // W: VA / W = 50
    p[65] = 40;
    // Seconds, minutes, hours, day, month, year, the reverse of how the clock text is read.
    p[12] = 5, p[13] = 4, p[14] = 3, p[15] = 2, p[16] = 1, p[17] = 24;
  });
  ASSERT_EQ(DecodeDeviceDataC0(0, a.data(), a.size()), 0);
  const DeviceData& d = slots[0].Data;
  EXPECT_EQ(d.Vin[0], 230);
  EXPECT_EQ(d.Iin[0], 96);
  EXPECT_EQ(d.Vbat, 216);
  EXPECT_EQ(d.Vbypass[0], 230);
  EXPECT_EQ(d.Vout[0], 230);
  EXPECT_EQ(d.Load[0], 35);
  EXPECT_EQ(d.Iout[0], 50 * 35 / 10);
  EXPECT_EQ(d.Iout[1], 0);
  EXPECT_EQ(d.Ipkout[0], 50 * 40 / 10);
  EXPECT_STREQ(d.DeviceClockText, "02.01.24 03:04:05");
}

TEST_F(PloxaDecode, LoadOfTheLongAnswerIsTheLargerByte) {
  Bytes a = PloxaLongAnswer([](uint8_t* p) {
    p[2] = 100;
    // The larger byte is the second of the pair for phases 1 and 3 and the first for phase 2, so
    // taking a fixed one of the two would fail.
    p[62] = 10, p[52] = 20;
    p[63] = 30, p[54] = 5;
    p[64] = 7, p[56] = 9;
    p[117] = 0xFC, p[118] = 0x08;  // 2300 -> 230 V
  });
  ASSERT_EQ(DecodeDeviceDataB0(0, a.data(), a.size()), 0);
  const DeviceData& d = slots[0].Data;
  EXPECT_EQ(d.Load[0], 20);
  EXPECT_EQ(d.Load[1], 30);
  EXPECT_EQ(d.Load[2], 9);
  EXPECT_EQ(d.Vin[0], 230);
}

// Three separate grounds: too few bytes, a short answer given to the decoder of the long one, and
// a slot number out of range.
TEST_F(PloxaDecode, ShortInputIsRefused) {
  Bytes a = PloxaShortAnswer(0xC2);
  EXPECT_EQ(DecodeDeviceDataC0(0, a.data(), 102), 1);
  EXPECT_EQ(DecodeDeviceDataB0(0, a.data(), a.size()), 1);
  EXPECT_EQ(DecodeDeviceDataC0(16, a.data(), a.size()), 1);
}

// Both carry address 2 and so belong to slot 0. Normal has an all-zero status, the pattern a fresh
// slot counts as committed.
Bytes OnBattery() { return PloxaShortAnswer(0xC2, [](uint8_t* p) { p[31] = 0x08; }); }
Bytes Normal() { return PloxaShortAnswer(0xC2); }

TEST_F(PloxaDecode, DebounceWaitsForTheDelay) {
  Bytes a = OnBattery();
  DecodeDeviceDataC0(0, a.data(), a.size());
  // 5 is not more than 5, so the second answer changes nothing; one second later 6 is, and the
  // third commits.
  clock.Advance(5);  // not more than DelayOfAlarm
  DecodeDeviceDataC0(0, a.data(), a.size());
  EXPECT_EQ(slots[0].StatusByte, 0);
  clock.Advance(1);
  DecodeDeviceDataC0(0, a.data(), a.size());
  EXPECT_EQ(slots[0].StatusByte, 0x08);
}

TEST_F(PloxaDecode, ZeroDelayCommitsOnTheNextSecond) {
  INI.System.DelayOfAlarm = 0;
  Bytes a = OnBattery();
  DecodeDeviceDataC0(0, a.data(), a.size());
  DecodeDeviceDataC0(0, a.data(), a.size());
  // The comparison stays strict with a delay of 0: no time has passed between the two answers, so
  // the change waits for the next second.
  EXPECT_EQ(slots[0].StatusByte, 0) << "same second";
  clock.Advance(1);
  DecodeDeviceDataC0(0, a.data(), a.size());
  EXPECT_EQ(slots[0].StatusByte, 0x08);
}

TEST_F(PloxaDecode, ReturnToTheCommittedPatternCancels) {
  Bytes battery = OnBattery(), normal = Normal();
  DecodeDeviceDataC0(0, battery.data(), battery.size());
  clock.Advance(3);
  DecodeDeviceDataC0(0, normal.data(), normal.size());  // back: nothing pending
  clock.Advance(3);
  DecodeDeviceDataC0(0, battery.data(), battery.size());  // starts again
  // This is 6 seconds after the first battery answer, which would commit if the normal one between
  // them had not cancelled the wait. The new wait runs from here and ends with the answer 6
  // seconds later.
  EXPECT_EQ(slots[0].StatusByte, 0);
  clock.Advance(6);
  DecodeDeviceDataC0(0, battery.data(), battery.size());
  EXPECT_EQ(slots[0].StatusByte, 0x08);
}

// Answers come 10 seconds apart, well over the delay, but each differs from the pending pattern
// and starts the wait anew.
TEST_F(PloxaDecode, PatternChangingEveryAnswerNeverCommits) {
  Bytes battery = OnBattery();
  Bytes fault = PloxaShortAnswer(0xC2, [](uint8_t* p) { p[31] = 0x80; });
  for (int i = 0; i < 10; ++i) {
    const Bytes& a = (i % 2) ? battery : fault;
    DecodeDeviceDataC0(0, a.data(), a.size());
    clock.Advance(10);
  }
  EXPECT_EQ(slots[0].StatusByte, 0);
}

// The wait is kept per slot. Battery answers arrive at 0, 2, 4 and 6 seconds, and the last
// commits, although slot 1 reports its committed pattern after each of them. The text says 0 min
// because A[6] was left at zero.
TEST_F(PloxaDecode, SteadyDeviceDoesNotCancelAnotherDevicesChange) {
  Bytes battery = OnBattery();
  Bytes steady = PloxaShortAnswer(0xC3);  // slot 1, committed pattern (all zero)
  for (int i = 0; i < 4; ++i) {
    DecodeDeviceDataC0(0, battery.data(), battery.size());
    DecodeDeviceDataC0(1, steady.data(), steady.size());
    clock.Advance(2);
  }
  EXPECT_EQ(slots[0].StatusByte, 0x08);
  EXPECT_EQ(Text(0), "On battery - backup 0 min");
  EXPECT_EQ(slots[1].StatusByte, 0);
}

}  // namespace
