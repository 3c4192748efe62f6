/*
 * Pins the check values on known input: the CRC, the byte sum, their four-character form, and
 * which bytes of a frame count for a device type. COM_VerifyCheck returns 0 for a match and 1 for
 * a mismatch.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "check_value.h"

namespace {

const uint8_t* U(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

TEST(CheckValue, CrcOfTheNineDigits) { EXPECT_EQ(VarkoCrc16(U("123456789"), 9), 0x63D0); }

TEST(CheckValue, CrcOfNothingIsThePreset) { EXPECT_EQ(VarkoCrc16(U(""), 0), kVarkoCrcPreset); }

TEST(CheckValue, ByteSumWrapsAt16Bits) {
  uint8_t bytes[300];
  memset(bytes, 0xFF, sizeof bytes);
  // 300 * 255 is 76500, which leaves 76500 - 65536 = 10964 in 16 bits.
  EXPECT_EQ(ByteSum16(bytes, sizeof bytes), static_cast<uint16_t>(300 * 0xFF));
}

TEST(CheckValue, CheckCharactersRoundTrip) {
  uint8_t c[4];
  EncodeCheckChars(0xABCD, c);
  EXPECT_EQ(0, memcmp(c, ":;<=", 4));
  // The nibbles are 0, 1, 2 and 12, and '0' + 12 is '<'.
  EncodeCheckChars(0x012C, c);
  EXPECT_EQ(0, memcmp(c, "012<", 4));
  for (unsigned v : {0u, 1u, 0x63D0u, 0xFFFFu}) {
    EncodeCheckChars(static_cast<uint16_t>(v), c);
    EXPECT_EQ(DecodeCheckChars(c), v);
  }
}

TEST(CheckValue, VarkoValueStartsAfterStx) {
  const uint8_t frame[] = {0x02, '1', '2', '3'};
  EXPECT_EQ(COM_CheckValue(21, frame, 4, 0), '1' + '2' + '3');
  EXPECT_EQ(COM_CheckValue(99, frame, 4, 1), VarkoCrc16(frame + 1, 3));
  EXPECT_EQ(COM_CheckValue(24, frame, 4, 0), 0);
}

TEST(CheckValue, ShortPloxaAnswerLeavesByte100OutOfTheSum) {
  uint8_t a[103] = {};
  a[0] = 0xC0;
  a[1] = 0x67;
  a[50] = 7;
  uint16_t sum = COM_CheckValue(14, a, 101, 0);
  a[101] = static_cast<uint8_t>(sum);
  a[102] = static_cast<uint8_t>(sum >> 8);
  EXPECT_EQ(COM_VerifyCheck(14, a, 103, 0), 0);
  a[100] = 0x5A;  // outside the sum
  EXPECT_EQ(COM_VerifyCheck(14, a, 103, 0), 0);
  a[99] = 0x5A;
  EXPECT_EQ(COM_VerifyCheck(14, a, 103, 0), 1);
}

TEST(CheckValue, AppendedCheckVerifiesInBothModes) {
  for (int crc = 0; crc <= 1; ++crc) {
    uint8_t f[16] = {0x02, 0x22, 0x20, 'R', 'S', '0', '0'};
    ASSERT_EQ(COM_AppendCheck(21, f, sizeof f, 7, crc), 0);
    // The check characters take bytes 7 to 10, so ETX goes to 11 and the verified length is 12.
    f[11] = 0x03;
    EXPECT_EQ(COM_VerifyCheck(21, f, 12, crc), 0);
    EXPECT_EQ(COM_VerifyCheck(21, f, 12, !crc), 1) << "the other mode must not pass";
  }
  uint8_t small[8] = {};
  // Four characters from position 7 need at least 11 bytes, and the frame has 8.
  EXPECT_EQ(COM_AppendCheck(21, small, sizeof small, 7, 0), 1) << "no write past the frame";
}

}  // namespace
