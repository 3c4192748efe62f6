/*
 * Checks how a phone number and a UTF-8 text become the hex string of an SMS submit PDU. The early
 * tests take the stages singly: digits to swapped semi-octets, text to septets, septets to packed
 * octets. Later ones let BuildSubmitPdu join them and look at lengths, cuts and refusals. Results
 * are compared as hex strings, and the tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "gsm_alphabet.h"
#include "gsm_pdu.h"

namespace {

// A failed conversion yields "?", which no expected hex string can equal, so it shows up as a
// mismatch.
std::string Hex(const uint8_t* p, size_t n) {
  char buf[kPduBufferSize * 2 + 1];
  return PduToHex(p, n, buf, sizeof buf) == 0 ? std::string(buf) : std::string("?");
}

// Shows the septets before packing, one octet each, so an escape pair such as 1B28 counts as two
// against max.
std::string Septets(const char* text, size_t max = kSmsMaxSeptets) {
  uint8_t s[kSmsMaxSeptets + 2];
  size_t n = TextToSeptets(text, s, max);
  return Hex(s, n);
}

TEST(GsmPdu, NumbersAsAddresses) {
  // A parsed value of 1 means the number is refused, and the other columns are then not compared.
  // Digits are swapped in pairs: 12345678901 gives 21 43 65 87 09, and the last 1 is paired with F
  // as F1.
  struct Case {
    const char* text;
    int parsed;
    uint8_t type;
    size_t digits;
    const char* semiOctets;
  } cases[] = {
      {"+420600000001", 0, kTypeInternational, 12, "246000000010"},  // even count
      {"+12345678901", 0, kTypeInternational, 11, "2143658709F1"},   // odd: F fills
      {"0601234567", 0, kTypeUnknown, 10, "6010325476"},             // no '+': every digit kept
      {"123", 0, kTypeUnknown, 3, "21F3"},
      {"+", 0, kTypeInternational, 0, ""},
      {"", 0, kTypeUnknown, 0, ""},
      {"+12345678901234567890", 0, kTypeInternational, 20, "21436587092143658709"},
      {"+123456789012345678901", 1, 0, 0, ""},  // 21 digits: longer than an address holds
      {"+420 600 000 001", 1, 0, 0, ""},        // a blank would become a digit
      {"+420-600", 1, 0, 0, ""},
      {"0049+123", 1, 0, 0, ""},
      {"call me", 1, 0, 0, ""},
  };
  for (const Case& c : cases) {
    PhoneNumber n{};
    ASSERT_EQ(ParsePhoneNumber(c.text, &n), c.parsed) << c.text;
    if (c.parsed != 0) continue;
    EXPECT_EQ(n.type, c.type) << c.text;
    EXPECT_EQ(n.count, c.digits) << c.text;
    uint8_t out[16];
    size_t w = EncodeSemiOctets(n.digits, n.count, out, sizeof out);
    // Half an octet per digit, rounded up: 11 digits take (11 + 1) / 2 = 6 octets and 12 digits
    // also take 6.
    EXPECT_EQ(w, (c.digits + 1) / 2) << c.text;
    EXPECT_EQ(Hex(out, w), c.semiOctets) << c.text;
  }
}

// Each septet's free top bit is filled from the low bits of the next one. In "hello", h is 68 and
// e is 65: the lowest bit of e becomes bit 7 of the first octet, giving E8, and the rest of e
// gives 32.
TEST(GsmPdu, SeptetPacking) {
  struct Case {
    const char* text;
    const char* packed;
  } cases[] = {
      {"hello", "E8329BFD06"},
      {"hellohello", "E8329BFD4697D9EC37"},
      {"12345678", "31D98C56B3DD70"},    // eight characters in seven octets
      {"123456789", "31D98C56B3DD7039"},  // the ninth starts the eighth octet
      {"", ""},
  };
  for (const Case& c : cases) {
    uint8_t s[kSmsMaxSeptets];
    size_t n = TextToSeptets(c.text, s, sizeof s);
    uint8_t out[kSmsMaxSeptets];
    size_t w = PackGsm7Bit(s, n, out, sizeof out);
    EXPECT_EQ(Hex(out, w), c.packed) << c.text;
  }
  uint8_t s[9] = {};
  uint8_t small[7];
  // Nine septets are 63 bits and need eight octets. The result is 0, not a shortened packing.
  EXPECT_EQ(PackGsm7Bit(s, 9, small, sizeof small), 0u) << "eight octets never go into seven";
}

TEST(GsmPdu, TextsOutsideTheGsmAlphabet) {
  struct Case {
    // The literals are split before an A because a hex escape takes in all hex digits that follow,
    // and A is one. A valid character without an equivalent gives one 3F, while a broken sequence
    // gives one for each of its bytes.
    const char* text;
    const char* septets;
  } cases[] = {
      {"Az09 ", "417A303920"},        // the same code in ASCII and GSM
      {"@", "00"},                    // differ in ASCII and GSM
      {"$", "02"},
      {"_", "11"},
      {"UPS_1 @ 50%", "5550531131200020353025"},
      {"{", "1B28"},                  // extension table: escape + code
      {"[x]", "1B3C781B3E"},
      {"\xE2\x82\xAC", "1B65"},       // euro sign
      {"\xC3\xA4\xC3\x9F", "7B1E"},   // a-umlaut, sharp s: in the table
      {"\xCE\xA9", "15"},             // Greek Omega
      {"`", "3F"},                    // no equivalent
      {"\xC4\x8D", "3F"},             // c-caron: no equivalent
      {"\xFF" "A", "3F41"},           // not UTF-8
      {"A\xC3", "413F"},              // cut sequence at the end
      {"\xE2\x82" "A", "3F3F41"},     // cut sequence before a character
      {"\xC0\x80", "3F3F"},           // overlong form
      {"a\nb", "610A62"},
  };
  for (const Case& c : cases) EXPECT_EQ(Septets(c.text), c.septets) << c.text;
}

TEST(GsmPdu, TextIsCutWhereOneSmsEnds) {
  EXPECT_EQ(Septets("abc", 2), "6162");
  // The brace needs two septets, so with one left it is dropped whole and the text ends after a.
  EXPECT_EQ(Septets("a{", 2), "61") << "an escape pair is never split";
  EXPECT_EQ(Septets("a{", 3), "611B28");

  struct Case {
    std::string text;
    size_t septets;
    bool cut;
  } cases[] = {
      {std::string(160, 'a'), 160, false},
      {std::string(500, 'a'), 160, true},
      {std::string(159, 'a') + "{", 159, true},
      {std::string(158, 'a') + "{", 160, false},
  };
  for (const Case& c : cases) {
    SubmitPdu pdu;
    ASSERT_EQ(BuildSubmitPdu("+420603052000", "+46708251358", c.text.c_str(), &pdu), kPduOk);
    EXPECT_EQ(pdu.septets, c.septets) << c.text.size();
    EXPECT_EQ(pdu.textCut, c.cut) << c.text.size();
    size_t udlAt = pdu.centreLength + 13;  // header, 6-octet address, PID, DCS, VP
    // This field counts septets, not octets: 159 and 160 septets both pack into 140 octets, so the
    // octet count could not tell them apart.
    EXPECT_EQ(pdu.octets[udlAt], c.septets);
    EXPECT_EQ(pdu.length, udlAt + 1 + (c.septets * 7 + 7) / 8);
  }
}

TEST(GsmPdu, WholeSubmitPdu) {
  // The two address lengths count differently. The centre's 07 counts octets, one for the type and
  // six of digits, whereas the recipient's 0B counts its 11 digits. centreLength includes the
  // length octet itself, hence 8, or 1 without a centre.
  struct Case {
    const char* centre;
    const char* recipient;
    const char* text;
    const char* hex;
    size_t centreLength;
  } cases[] = {
      // "+" and 12 digits: centre length 7, type 91, six octets.
      {"+420603052000", "+46708251358", "hellohello",
       "0791246030500200" "11000B916407281553F80000AA0AE8329BFD4697D9EC37", 8},
      // Odd centre, recipient written without '+'.
      {"+12345678901", "0601234567", "hello", "07912143658709F1" "11000A816010325476" "0000AA05E8329BFD06", 8},
      // No centre configured: length 0, the modem uses the centre it holds.
      {"", "+420600000001", "@", "00" "11000C91246000000010" "0000AA0100", 1},
  };
  for (const Case& c : cases) {
    SubmitPdu pdu;
    ASSERT_EQ(BuildSubmitPdu(c.centre, c.recipient, c.text, &pdu), kPduOk) << c.recipient;
    EXPECT_EQ(Hex(pdu.octets, pdu.length), c.hex) << c.recipient;
    EXPECT_EQ(pdu.centreLength, c.centreLength) << c.recipient;
  }

  SubmitPdu pdu;
  EXPECT_EQ(BuildSubmitPdu("+420 603", "+46708251358", "x", &pdu), kPduBadCentre);
  EXPECT_EQ(BuildSubmitPdu("+420603052000", "+4670 8251358", "x", &pdu), kPduBadNumber);
  // ParsePhoneNumber takes both "+" and "" as numbers without digits, so the refusal of an empty
  // recipient comes from BuildSubmitPdu. An empty centre is allowed.
  EXPECT_EQ(BuildSubmitPdu("+420603052000", "+", "x", &pdu), kPduBadNumber);
  EXPECT_EQ(BuildSubmitPdu("+420603052000", "", "x", &pdu), kPduBadNumber);
}

TEST(GsmPdu, HexNeverWritesPastItsBuffer) {
  const uint8_t bytes[] = {0x00, 0xAB, 0xFF};
  char out[7];
  EXPECT_EQ(PduToHex(bytes, 3, out, sizeof out), 0);
  EXPECT_STREQ(out, "00ABFF");
  // Three octets need six digits and a terminator, one byte more than this buffer has. The x
  // filling shows that a refusal really empties the output.
  char small[6] = "xxxxx";
  EXPECT_EQ(PduToHex(bytes, 3, small, sizeof small), 1);
  EXPECT_STREQ(small, "");
}

}  // namespace
