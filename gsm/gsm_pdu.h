// The SMS-SUBMIT PDU handed to the modem in PDU mode: service-centre address,
// header, destination address and the text packed into septets.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kPduBufferSize = 300;    // octets of one PDU
constexpr size_t kMaxAddressDigits = 20;  // longest number an SMS address holds

constexpr uint8_t kTypeInternational = 0x91;  // number written with a leading '+'
constexpr uint8_t kTypeUnknown = 0x81;        // number written without it

// A telephone number checked for the PDU: "+" and digits, or digits alone.
struct PhoneNumber {
  uint8_t type;                         // kTypeInternational or kTypeUnknown
  char digits[kMaxAddressDigits + 1];   // without the '+'
  size_t count;
};

// 0 when text is a number the PDU can carry (optional leading '+', then at
// most 20 digits and nothing else); 1 otherwise. An empty text gives 0 digits.
int ParsePhoneNumber(const char* text, PhoneNumber* out);

// Two digits per octet, the first in the low half; an odd count ends with 0xF
// in the high half. Returns the octets written, 0 when they do not fit.
size_t EncodeSemiOctets(const char* digits, size_t count, uint8_t* out, size_t outSize);

// GSM 03.38 packing: 8 septets into 7 octets. Returns the octets written, 0
// when they do not fit.
size_t PackGsm7Bit(const uint8_t* septets, size_t count, uint8_t* out, size_t outSize);

enum PduResult { kPduOk = 0, kPduBadCentre = 1, kPduBadNumber = 2, kPduTooLong = 3 };

struct SubmitPdu {
  uint8_t octets[kPduBufferSize];
  size_t length;        // all octets
  size_t centreLength;  // octets of the service-centre part (its length octet included)
  size_t septets;       // septets of the text (after cutting to one SMS)
  bool textCut;         // the text was longer than one SMS carries
};

// Builds the PDU: centre and recipient as "+digits" or digits, the text cut
// to what one SMS carries. The octets after the centre part are what
// "AT+CMGS" counts.
int BuildSubmitPdu(const char* centre, const char* recipient, const char* text, SubmitPdu* pdu);

// Upper-case hexadecimal, two digits per octet, terminated; 0 on success, 1
// when out is too small (then out is empty).
int PduToHex(const uint8_t* octets, size_t length, char* out, size_t outSize);
