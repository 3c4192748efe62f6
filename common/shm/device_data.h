// The decoded picture of one UPS device: the first 676 bytes of its slot in the
// shared memory, and the block the UDP device-data answer carries unchanged.
// Its layout is a wire format: every offset is fixed; numbers are little-endian.
#pragma once
#include <cstddef>
#include <cstdint>

// Packed so that no padding can creep in, and aligned so that every field
// sits at its natural alignment wherever a record is placed.
#pragma pack(push, 1)

struct JqwCabinetRecord {
  // The byte at +4 is Flags[4]; test its bit 0 before using either battery temperature of the
  // record.
  uint8_t Flags[5];     // +4 bit 0 set: temperatures not valid
  uint8_t BatteryTempA;  // +5, 0 = no value
  uint8_t Unused6;
  uint8_t BatteryTempB;  // +7, 0 = no value
  uint8_t Unused8[4];
  uint8_t Letter;  // +12
  uint8_t Unused13;
};

// Holds single bytes only, so a record looks the same on every host and needs no swapping.
struct SensorRecord {
  uint8_t Kind;       // 255 absent, 0 temperature, 1 + humidity, 2 + two inputs
  uint8_t Value;      // humidity % or input bits
  // Combine as (TempBE[0] << 8) | TempBE[1] and take the result as signed: 00 EB is 235, or 23.5
  // degC, and FF F6 is -10, or -1.0 degC. Test for 0xFFFF first, since as a signed number it would
  // read as -0.1 degC.
  uint8_t TempBE[2];  // signed 0.1 degC, big-endian in every case; 0xFFFF no value
};

// Packing alone would lower the alignment to 1; the attribute raises it to 4 again. The size of
// 676 is a multiple of 4, so the elements of an array stay aligned as well.
struct __attribute__((aligned(4))) DeviceData {
  uint8_t CommStatusCopy;  // 0
  uint8_t StatusByteCopy;  // 1
  char CommTextCopy[30];   // 2
  // The only 32-bit field. Its offset is a multiple of 4, and the byte-order code reverses its
  // four bytes by their literal offsets 32 to 35.
  uint32_t LastAnswerTime;  // 32
  char LastAnswerTimeText[30];  // 36
  char StatusTextCopy[30];      // 66
  // Four records of 14 bytes fill offsets 96 to 151, so a record cannot grow without moving
  // everything behind it.
  JqwCabinetRecord JqwCabinet[4];  // 96
  // Element [i][k] lies at 152 + 3 * i + k; the last one, [9][2], is at 181.
  uint8_t JqwModuleTemp[10][3];    // 152
  uint8_t JqwModuleStatus[7][2];   // 182
  uint8_t Reserved196[20];         // 196
  uint16_t NominalCode;            // 216
  // Two views of the same 14 bytes: writing one overwrites the other. Nothing inside the union
  // tells which view was filled, so a reader must know that from elsewhere.
  union {                          // 218
    char PowerText1[14];
    struct {
      uint8_t JqwSystemBits[6];  // 218
      uint8_t JqwCabinetLetter;  // 224
      uint8_t JqwState;          // 225
      uint8_t Unused226[6];
    } Jqw;
  };
  char PowerText3[14];   // 232
  // From here to RawByte11 at 300 lie 28 words without a gap, which the byte-order code swaps as
  // one run. A byte field put between them would make it swap the wrong pairs.
  uint16_t FirmwareNumber;  // 246
  uint16_t RawWord9;        // 248
  uint16_t Vin[3];          // 250
  uint16_t Iin[3];          // 256
  uint16_t Fin;             // 262
  uint16_t Vout[3];         // 264
  uint16_t Iout[3];         // 270
  uint16_t Load[3];         // 276
  uint16_t Ipkout[3];       // 282
  uint16_t Fout;            // 288
  uint16_t Autonomy;        // 290
  uint16_t BatteryCharge;   // 292
  uint16_t Vbat;            // 294
  uint16_t Ibat;            // 296
  uint16_t RawByte47;       // 298
  uint16_t RawByte11;       // 300
  // This field and the text after it take 26 bytes that are never swapped; the next run of words
  // starts at 328.
  uint8_t DeviceClock[6];   // 302
  char DeviceClockText[20];  // 308
  uint16_t RawByte18;        // 328
  uint16_t SystemTemp;       // 330
  uint16_t RawByte49;        // 332
  uint16_t RawByte50;        // 334
  uint16_t NomAhBatt;        // 336
  // Element i lies at 338 + 2 * i, so the six words end where RawWords83 begins, at 350.
  uint16_t RawBytes76[6];    // 338
  uint16_t RawWords83[4];    // 350
  uint8_t RawDateBytes[8];   // 358
  char RawDateText[20];      // 366
  uint16_t RawByte95;        // 386
  uint16_t RawByte98;        // 388
  uint16_t Vbypass[3];       // 390
  uint16_t Fbypass;          // 396
  uint16_t StatusBits;       // 398
  uint8_t AlarmBytes[3];     // 400
  // Fills the odd byte after the three alarm bytes, so that AlarmText starts at 404.
  uint8_t Reserved403;
  char AlarmText[12];        // 404
  uint8_t StatusBytes[12];   // 416
  char StatusBytesText[41];  // 428 (type 21: the 22 RC answer bytes)
  uint8_t Reserved469;
  uint8_t StatusFlags[8];  // 470
  uint8_t AnyAlarm;        // 478
  uint8_t AnyStatus;       // 479
  uint8_t Reserved480[8];
  // The odd length of 17 needs the reserved byte behind it to bring Model to the even offset 506.
  char IdCode[17];           // 488, 16 characters and a NUL
  uint8_t Reserved505;
  char Model[17];            // 506
  uint8_t Reserved523;
  char SoftwareVersion[13];  // 524
  uint8_t Reserved537[5];
  uint8_t RsBit2;            // 542
  // Brings the offset from 543 to 546, so that the words that follow lie on even offsets.
  uint8_t Reserved543[3];
  uint16_t ReservedWord546;
  uint16_t NominalPower;        // 548
  uint16_t NominalActivePower;  // 550
  uint16_t NominalVBatt;        // 552
  uint16_t BatteryCount;        // 554
  // Element i lies at 556 + 2 * i; the last one, [28], is at 612.
  uint16_t JqwMeasures[29];     // 556
  uint8_t Reserved614[6];
  uint16_t ReservedWord620;
  uint16_t GnValue2;            // 622
  // Six records of 4 bytes end at 647, directly before RsBit9.
  SensorRecord Sensors[6];      // 624
  uint16_t RsBit9;              // 648
  uint16_t RsBit8;              // 650
  uint16_t ReservedWords652[3];
  char GiChars[12];             // 658
  uint16_t GnValue3;            // 670
  uint16_t ReservedWord672;
  // Rounds the record up from 674 to 676 bytes; without it the compiler would still pad to a
  // multiple of 4, but with bytes that have no name.
  uint8_t Reserved674[2];
};

#pragma pack(pop)

// These checks stop the build when a layout changes. The two record sizes come first because
// DeviceData holds arrays of them, where one extra byte counts four or six times.
static_assert(sizeof(JqwCabinetRecord) == 14, "cabinet record");
static_assert(sizeof(SensorRecord) == 4, "sensor record");
static_assert(sizeof(DeviceData) == 676, "DeviceData size");
// Each offset check catches a shift caused by the fields before it: one more byte in IdCode leaves
// its own check at 488 true and fails the one for Model. Fields without a check, such as Iin, are
// held only through their neighbours.
static_assert(offsetof(DeviceData, LastAnswerTime) == 32, "DeviceData layout");
static_assert(offsetof(DeviceData, StatusTextCopy) == 66, "DeviceData layout");
static_assert(offsetof(DeviceData, JqwCabinet) == 96, "DeviceData layout");
static_assert(offsetof(DeviceData, JqwModuleTemp) == 152, "DeviceData layout");
static_assert(offsetof(DeviceData, JqwModuleStatus) == 182, "DeviceData layout");
static_assert(offsetof(DeviceData, NominalCode) == 216, "DeviceData layout");
static_assert(offsetof(DeviceData, PowerText1) == 218, "DeviceData layout");
static_assert(offsetof(DeviceData, PowerText3) == 232, "DeviceData layout");
static_assert(offsetof(DeviceData, FirmwareNumber) == 246, "DeviceData layout");
static_assert(offsetof(DeviceData, Vin) == 250, "DeviceData layout");
static_assert(offsetof(DeviceData, Fout) == 288, "DeviceData layout");
static_assert(offsetof(DeviceData, Autonomy) == 290, "DeviceData layout");
static_assert(offsetof(DeviceData, BatteryCharge) == 292, "DeviceData layout");
static_assert(offsetof(DeviceData, RawByte11) == 300, "DeviceData layout");
static_assert(offsetof(DeviceData, DeviceClock) == 302, "DeviceData layout");
static_assert(offsetof(DeviceData, DeviceClockText) == 308, "DeviceData layout");
static_assert(offsetof(DeviceData, RawByte18) == 328, "DeviceData layout");
static_assert(offsetof(DeviceData, SystemTemp) == 330, "DeviceData layout");
static_assert(offsetof(DeviceData, RawBytes76) == 338, "DeviceData layout");
static_assert(offsetof(DeviceData, RawWords83) == 350, "DeviceData layout");
static_assert(offsetof(DeviceData, RawDateBytes) == 358, "DeviceData layout");
static_assert(offsetof(DeviceData, RawDateText) == 366, "DeviceData layout");
static_assert(offsetof(DeviceData, RawByte95) == 386, "DeviceData layout");
static_assert(offsetof(DeviceData, Vbypass) == 390, "DeviceData layout");
// The last word of the run from 386; the byte fields after it start at 400.
static_assert(offsetof(DeviceData, StatusBits) == 398, "DeviceData layout");
static_assert(offsetof(DeviceData, AlarmBytes) == 400, "DeviceData layout");
static_assert(offsetof(DeviceData, AlarmText) == 404, "DeviceData layout");
static_assert(offsetof(DeviceData, StatusBytes) == 416, "DeviceData layout");
static_assert(offsetof(DeviceData, StatusBytesText) == 428, "DeviceData layout");
static_assert(offsetof(DeviceData, StatusFlags) == 470, "DeviceData layout");
static_assert(offsetof(DeviceData, AnyAlarm) == 478, "DeviceData layout");
static_assert(offsetof(DeviceData, IdCode) == 488, "DeviceData layout");
static_assert(offsetof(DeviceData, Model) == 506, "DeviceData layout");
static_assert(offsetof(DeviceData, SoftwareVersion) == 524, "DeviceData layout");
static_assert(offsetof(DeviceData, RsBit2) == 542, "DeviceData layout");
static_assert(offsetof(DeviceData, NominalPower) == 548, "DeviceData layout");
static_assert(offsetof(DeviceData, BatteryCount) == 554, "DeviceData layout");
static_assert(offsetof(DeviceData, JqwMeasures) == 556, "DeviceData layout");
static_assert(offsetof(DeviceData, GnValue2) == 622, "DeviceData layout");
static_assert(offsetof(DeviceData, Sensors) == 624, "DeviceData layout");
static_assert(offsetof(DeviceData, RsBit9) == 648, "DeviceData layout");
static_assert(offsetof(DeviceData, GiChars) == 658, "DeviceData layout");
// Together with the total size this fixes the tail: the word at 670, the reserved word at 672 and
// two bytes at 674.
static_assert(offsetof(DeviceData, GnValue3) == 670, "DeviceData layout");
