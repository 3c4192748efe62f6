/*
 * Checks CalcStatusWord, SetBit and GetBit against fixed expected values. The device tests start
 * from a new SMDevice, set its input fields, run CalcStatusWord and compare the fields it leaves
 * behind. The battery tests call it several times on one slot, so their steps depend on order:
 * each call sees what the one before stored. Time comes from the global Now, which the timing test
 * sets by hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "clock.h"
#include "shm/shm_layout.h"
#include "status_word.h"

namespace {

struct Case {
  const char* name;
  uint8_t type;
  // Runs after DeviceType is set and just before the calculation; fields it leaves alone keep
  // their initial values.
  std::function<void(SMDevice&)> setup;
  uint16_t word;
};

TEST(StatusWord, PerDeviceType) {
  const Case cases[] = {
      {"lost keeps the other bits", 14, [](SMDevice& s) { s.CS = 255; s.StatusWord = 0x0003; }, 0x8003},
      {"CS 200 is still up", 14, [](SMDevice& s) { s.CS = 200; }, 0x0000},
      {"PLOXA s=0x18", 14, [](SMDevice& s) { s.Data.StatusBits = 0x18; }, 0x0006},
      {"PLOXA s bit 1 with a2 bit 3", 14,
       [](SMDevice& s) { s.Data.StatusBits = 0x02; s.Data.AlarmBytes[2] = 0x08; }, 0x0820},
      {"PLOXA byte 419 = 3", 14, [](SMDevice& s) { s.Data.StatusBytes[3] = 3; }, 0x0420},
      {"PLOXA byte 419 = 4", 14, [](SMDevice& s) { s.Data.StatusBytes[3] = 4; }, 0x0080},
      {"PLOXA alarm byte 400 > 3", 14, [](SMDevice& s) { s.Data.AlarmBytes[0] = 4; }, 0x0010},
      {"PLOXA alarm bit 16", 14, [](SMDevice& s) { s.Data.AlarmBytes[2] = 0x01; }, 0x0040},
      {"PLOXA s bits 6, 7, 2", 14, [](SMDevice& s) { s.Data.StatusBits = 0xC4; }, 0x0301},
      {"VARKO all zero", 21, [](SMDevice&) {}, 0x0020},
      {"VARKO on battery", 21,
       [](SMDevice& s) { s.Data.StatusBytes[0] = 8; s.Data.StatusByteCopy = 4; }, 0x0004},
      {"VARKO st bit 7 dropped", 24, [](SMDevice& s) { s.Data.StatusBytes[0] = 8; s.Data.StatusByteCopy = 0x81; }, 0x0001},
      {"VARKO status characters", 21,
       [](SMDevice& s) {
         // The rows with 8 here lack the 0x0020 that the all-zero row expects. The bits named
         // below add up to 0x1000 + 0x0300 + 0x2800 + 0x0050 = 0x3B50.
         s.Data.StatusBytes[0] = 8;
         s.Data.StatusBytes[1] = 0x0C;  // bit 12
         s.Data.StatusBytes[2] = 0x09;  // bits 8, 9
         s.Data.StatusBytes[3] = 0x06;  // bits 11, 13
         s.Data.StatusBytes[4] = 0x0A;  // bits 4, 6
       },
       0x3B50},
      {"STS has no word", 30, [](SMDevice& s) { s.Data.StatusBits = 0xFF; s.Data.StatusByteCopy = 0xFF; }, 0},
      {"communication back clears bit 15", 21,
       [](SMDevice& s) { s.StatusWord = 0x8000; s.Data.StatusBytes[0] = 8; }, 0x0000},
  };
  for (const Case& c : cases) {
    auto slot = std::make_unique<SMDevice>();
    slot->DeviceType = c.type;
    c.setup(*slot);
    CalcStatusWord(slot.get());
    // The name tells which row failed; EXPECT lets the remaining rows run.
    EXPECT_EQ(slot->StatusWord, c.word) << c.name;
  }
}

TEST(StatusWord, BatteryValues) {
  auto slot = std::make_unique<SMDevice>();
  slot->DeviceType = 14;
  slot->Data.NominalCode = 3105;
  slot->Data.BatteryCharge = 300;
  slot->Data.Autonomy = 42;
  // Filled without a terminator, so the '\0' expected at index 29 must come from the call.
  memset(slot->StatusText, 'x', sizeof slot->StatusText);
  CalcStatusWord(slot.get());
  EXPECT_EQ(slot->Data.NominalPower, 10);
  // A charge of 300 is expected as 0xFFFF, while 254 further down passes through unchanged.
  EXPECT_EQ(slot->BatteryPercent, 0xFFFF);
  EXPECT_EQ(slot->BatteryMinutes, 42);
  EXPECT_EQ(slot->StatusText[29], '\0');
  // A power already set must survive the next call, even with a different NominalCode.
  slot->Data.NominalPower = 7;
  slot->Data.BatteryCharge = 254;
  slot->Data.NominalCode = 105;
  CalcStatusWord(slot.get());
  EXPECT_EQ(slot->Data.NominalPower, 7);
  EXPECT_EQ(slot->BatteryPercent, 254);
  slot->CS = 254;
  CalcStatusWord(slot.get());
  // Data still holds 254 and 42, yet a lost device must show neither: 255 for percent, 0xFFFF for
  // minutes.
  EXPECT_EQ(slot->BatteryPercent, 255);
  EXPECT_EQ(slot->BatteryMinutes, 0xFFFF);
}

TEST(StatusWord, OnBatteryTiming) {
  auto slot = std::make_unique<SMDevice>();
  slot->DeviceType = 14;
  slot->Data.StatusBits = 0x08;  // on battery
  Now = 1000;
  CalcStatusWord(slot.get());
  EXPECT_EQ(slot->BatteryStartTime, 1000u);
  Now = 1100;
  CalcStatusWord(slot.get());
  EXPECT_EQ(slot->BatterySeconds, 100);
  // The second call continues the same operation: 1100 - 1000 gives 100 seconds, and the count
  // stays at 1.
  EXPECT_EQ(slot->BatteryOperations, 1);
  slot->CS = 254;  // lost: timing reset
  CalcStatusWord(slot.get());
  EXPECT_EQ(slot->BatteryStartTime, 0u);
  slot->CS = 0;  // back, still on battery: a new operation
  Now = 1200;
  CalcStatusWord(slot.get());
  EXPECT_EQ(slot->BatteryOperations, 2);
  // The new operation starts at 1200, so none of the earlier 100 seconds carry over.
  EXPECT_EQ(slot->BatterySeconds, 0);
  slot->Data.StatusBits = 0;
  CalcStatusWord(slot.get());
  EXPECT_EQ(slot->BatteryStartTime, 0u);
  EXPECT_EQ(slot->BatterySeconds, 0);
}

TEST(StatusWord, Bits) {
  uint8_t bytes[3] = {0, 0, 0};
  // Bit 17 lies in byte 17 / 8 = 2 at position 17 % 8 = 1, hence the mask 0x02.
  SetBit(bytes, 17, 1);
  EXPECT_EQ(bytes[2], 0x02);
  EXPECT_EQ(GetBit(bytes, 17), 1);
  SetBit(bytes, 17, 0);
  EXPECT_EQ(bytes[2], 0);
  EXPECT_EQ(GetBit(nullptr, 3), 0);
}

}  // namespace
