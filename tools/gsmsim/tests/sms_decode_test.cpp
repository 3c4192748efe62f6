#include <gtest/gtest.h>

#include "sms_decode.h"

namespace {

TEST(GsmSimDecode, ReadsSubmitPdus) {
  struct Case {
    const char* hex;
    const char* centre;
    const char* recipient;
    const char* text;
    unsigned tpduOctets;
  } cases[] = {
      // A PDU as phones commonly send it: no centre, international recipient.
      {"0011000B916407281553F80000AA0AE8329BFD4697D9EC37", "", "+46708251358", "hellohello", 23},
      {"0791246030500200" "11000B916407281553F80000AA0AE8329BFD4697D9EC37", "+420603052000", "+46708251358",
       "hellohello", 23},
      // Recipient without '+', odd length; extension and national characters.
      {"00" "1100038121F3" "0000AA04" "1B14D50F", "", "123", "{Tü", 14},
      // No validity period (VPF 0).
      {"00" "0100038121F3" "0000" "0161", "", "123", "a", 10},
  };
  for (const Case& c : cases) {
    DecodedSubmit d;
    EXPECT_TRUE(DecodeSubmitHex(c.hex, &d)) << c.hex << ": " << d.error;
    EXPECT_EQ(d.centre, c.centre);
    EXPECT_EQ(d.recipient, c.recipient);
    EXPECT_EQ(d.text, c.text);
    EXPECT_EQ(d.tpduOctets, c.tpduOctets);
  }
}

TEST(GsmSimDecode, RefusesMalformedPdus) {
  const char* bad[] = {
      "",
      "0011000B916407281553F80000AA0AE8329BFD4697D9EC3",    // odd hex
      "0011000B916407281553F80000AA0AE8329BFD4697D9EC",     // user data cut
      "0011000B916407281553F80000AA0AE8329BFD4697D9EC3700", // octet too many
      "0004000B916407281553F80000AA0AE8329BFD4697D9EC37",   // not a SUBMIT
      "0011000B916407281553F80008AA0AE8329BFD4697D9EC37",   // UCS-2
      "0011000B916407281553080000AA0AE8329BFD4697D9EC37",   // filler is not F
      "00110000910000AA00",                                 // no recipient digits
      "0911000B916407",                                     // centre runs past the end
      "0011000B91640728zz53F80000AA0AE8329BFD4697D9EC37",   // not hexadecimal
  };
  for (const char* hex : bad) {
    DecodedSubmit d;
    EXPECT_FALSE(DecodeSubmitHex(hex, &d)) << hex;
    EXPECT_FALSE(d.error.empty()) << hex;
  }
}

TEST(GsmSimDecode, RecordEscapes) {
  EXPECT_EQ(EscapeForRecord("a\\b\nc\rd\te"), "a\\\\b\\nc\\rd\\te");
}

}  // namespace
