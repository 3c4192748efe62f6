/*
 * Turns a service-centre number, a recipient number and a text into the octets of one SMS, and
 * those octets into hex digits. BuildSubmitPdu drives the work: it parses both numbers, then
 * appends field after field at a shared position that the Put helpers check against the buffer and
 * advance. The text goes through TextToSeptets and PackGsm7Bit last. The caller passes the
 * finished octets to PduToHex before sending. No state is kept between calls.
 */
#include "gsm_pdu.h"

#include <cstring>

#include "gsm_alphabet.h"

namespace {

constexpr uint8_t kFirstOctetSubmit = 0x11;  // SMS-SUBMIT, relative validity period
constexpr uint8_t kMessageReference = 0x00;  // the modem numbers the message
constexpr uint8_t kProtocolId = 0x00;
constexpr uint8_t kCodingDefault7Bit = 0x00;
constexpr uint8_t kValidityFourDays = 0xAA;

// Appends one address (type octet and semi-octets) at out[*pos].
bool PutAddress(const PhoneNumber& n, uint8_t* out, size_t size, size_t* pos) {
  if (*pos >= size) return false;
  out[(*pos)++] = n.type;
  // A number without digits must end here: EncodeSemiOctets returns 0 for it, which the next check
  // takes as no room.
  if (n.count == 0) return true;
  size_t w = EncodeSemiOctets(n.digits, n.count, out + *pos, size - *pos);
  if (w == 0) return false;
  *pos += w;
  return true;
}

bool Put(uint8_t value, uint8_t* out, size_t size, size_t* pos) {
  if (*pos >= size) return false;
  out[(*pos)++] = value;
  return true;
}

}  // namespace

int ParsePhoneNumber(const char* text, PhoneNumber* out) {
  if (text == nullptr || out == nullptr) return 1;
  out->type = kTypeUnknown;
  out->count = 0;
  out->digits[0] = '\0';
  const char* p = text;
  if (*p == '+') {
    out->type = kTypeInternational;
    ++p;
  }
  for (; *p != '\0'; ++p) {
    // A blank or dash would turn into a wrong digit of someone else's number.
    if (*p < '0' || *p > '9' || out->count >= kMaxAddressDigits) {
      out->count = 0;
      out->digits[0] = '\0';
      return 1;
    }
    out->digits[out->count++] = *p;
  }
  // A lone "+" also gets here with no digits and counts as parsed, so a caller that needs a number
  // must check count itself.
  out->digits[out->count] = '\0';
  return 0;
}

size_t EncodeSemiOctets(const char* digits, size_t count, uint8_t* out, size_t outSize) {
  // Rounds up for an odd count: "123" gives two octets, 0x21 and 0xF3.
  size_t octets = (count + 1) / 2;
  if (digits == nullptr || out == nullptr || octets > outSize) return 0;
  for (size_t i = 0; i < octets; ++i) {
    uint8_t low = static_cast<uint8_t>(digits[2 * i] - '0') & 0x0F;
    uint8_t high = (2 * i + 1 < count) ? (static_cast<uint8_t>(digits[2 * i + 1] - '0') & 0x0F) : 0x0F;
    out[i] = static_cast<uint8_t>(low | (high << 4));
  }
  return octets;
}

size_t PackGsm7Bit(const uint8_t* septets, size_t count, uint8_t* out, size_t outSize) {
  size_t octets = (count * 7 + 7) / 8;
  if (septets == nullptr || out == nullptr || octets > outSize) return 0;
  // The loop merges bits with OR, so the octets must start at zero.
  memset(out, 0, octets);
  for (size_t i = 0; i < count; ++i) {
    unsigned bit = static_cast<unsigned>(i * 7);
    unsigned value = septets[i] & 0x7Fu;
    size_t byte = bit / 8;
    unsigned shift = bit % 8;
    out[byte] = static_cast<uint8_t>(out[byte] | (value << shift));
    // A septet that starts at bit 2 or later spills its upper bits into the next octet. For 0x68,
    // 0x69 the second starts at bit 7: one bit completes octet 0 as 0xE8, and the other six make
    // octet 1, 0x34.
    if (shift > 1 && byte + 1 < octets) out[byte + 1] = static_cast<uint8_t>(out[byte + 1] | (value >> (8 - shift)));
  }
  return octets;
}

int BuildSubmitPdu(const char* centre, const char* recipient, const char* text, SubmitPdu* pdu) {
  if (pdu == nullptr) return kPduTooLong;
  memset(pdu, 0, sizeof *pdu);
  PhoneNumber smsc{};
  PhoneNumber dest{};
  if (ParsePhoneNumber(centre, &smsc) != 0) return kPduBadCentre;
  if (ParsePhoneNumber(recipient, &dest) != 0 || dest.count == 0) return kPduBadNumber;

  uint8_t* o = pdu->octets;
  const size_t size = sizeof pdu->octets;
  size_t pos = 0;
  // Centre length counts its type octet and its semi-octets; without a
  // centre number, length 0 tells the modem to use the centre it holds.
  bool ok = smsc.count == 0 ? Put(0, o, size, &pos)
                            : Put(static_cast<uint8_t>(1 + (smsc.count + 1) / 2), o, size, &pos) &&
                                  PutAddress(smsc, o, size, &pos);
  // SendPdu subtracts this from the total length for "AT+CMGS". A centre of 12 digits takes 8
  // octets: length, type and six of digits.
  pdu->centreLength = pos;
  ok = ok && Put(kFirstOctetSubmit, o, size, &pos) && Put(kMessageReference, o, size, &pos);
  // Destination length counts digits, not octets.
  ok = ok && Put(static_cast<uint8_t>(dest.count), o, size, &pos) && PutAddress(dest, o, size, &pos);
  ok = ok && Put(kProtocolId, o, size, &pos) && Put(kCodingDefault7Bit, o, size, &pos) &&
       Put(kValidityFourDays, o, size, &pos);
  if (!ok) return kPduTooLong;

  uint8_t septets[kSmsMaxSeptets];
  size_t count = TextToSeptets(text != nullptr ? text : "", septets, sizeof septets);
  // Two spare septets, because an escape pair is never split: after 160 septets, a euro sign would
  // not fit a probe of 161 and the cut would go unnoticed.
  uint8_t probe[kSmsMaxSeptets + 2];
  pdu->textCut = TextToSeptets(text != nullptr ? text : "", probe, sizeof probe) > count;
  // The text length counts septets, not packed octets: 160 septets are announced as 160 but fill
  // 140 octets.
  if (!Put(static_cast<uint8_t>(count), o, size, &pos)) return kPduTooLong;
  // PackGsm7Bit returns 0 for an empty text as well as for lack of room, so an empty text skips
  // it.
  if (count > 0) {
    size_t w = PackGsm7Bit(septets, count, o + pos, size - pos);
    if (w == 0) return kPduTooLong;
    pos += w;
  }
  pdu->septets = count;
  pdu->length = pos;
  return kPduOk;
}

int PduToHex(const uint8_t* octets, size_t length, char* out, size_t outSize) {
  static const char kHex[] = "0123456789ABCDEF";
  if (out == nullptr || outSize == 0) return 1;
  out[0] = '\0';
  if (octets == nullptr || length * 2 + 1 > outSize) return 1;
  for (size_t i = 0; i < length; ++i) {
    out[2 * i] = kHex[octets[i] >> 4];
    out[2 * i + 1] = kHex[octets[i] & 0x0F];
  }
  out[length * 2] = '\0';
  return 0;
}
