/*
 * Turns the hexadecimal form of an SMS-SUBMIT PDU into its centre, recipient and UTF-8 text,
 * refusing what it cannot read exactly. DecodeSubmitHex converts the hex to octets and walks them
 * with one cursor, p, checking the remaining length before it reads each group of fields. Address
 * digits go through ReadDigits; user data is unpacked seven bits at a time and mapped through the
 * two alphabet tables. A refusal goes through Fail, which records the reason and leaves the fields
 * decoded so far in place. EscapeForRecord works on its own and needs no decoding first.
 */
#include "sms_decode.h"

#include <cstdint>
#include <vector>

namespace {

// UTF-8 of each septet of the default alphabet (index 27 is the escape).
const char* const kSeptetText[128] = {
    "@",  "£", "$", "¥", "è", "é", "ù", "ì", "ò", "Ç", "\n", "Ø", "ø", "\r", "Å", "å",
    "Δ",  "_", "Φ", "Γ", "Λ", "Ω", "Π", "Ψ", "Σ", "Θ", "Ξ",  "",  "Æ", "æ",  "ß", "É",
    " ",  "!", "\"", "#", "¤", "%", "&", "'", "(", ")", "*",  "+", ",", "-",  ".", "/",
    "0",  "1", "2", "3", "4", "5", "6", "7", "8", "9", ":",  ";", "<", "=",  ">", "?",
    "¡",  "A", "B", "C", "D", "E", "F", "G", "H", "I", "J",  "K", "L", "M",  "N", "O",
    "P",  "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",  "Ä", "Ö", "Ñ",  "Ü", "§",
    "¿",  "a", "b", "c", "d", "e", "f", "g", "h", "i", "j",  "k", "l", "m",  "n", "o",
    "p",  "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",  "ä", "ö", "ñ",  "ü", "à",
};

// Used just for the septet that follows an escape; nullptr means the code has no entry, which the
// caller turns into "?".
const char* ExtensionText(unsigned septet) {
  switch (septet) {
    case 0x0A: return "\f";
    case 0x14: return "^";
    case 0x28: return "{";
    case 0x29: return "}";
    case 0x2F: return "\\";
    case 0x3C: return "[";
    case 0x3D: return "~";
    case 0x3E: return "]";
    case 0x40: return "|";
    case 0x65: return "€";
    default: return nullptr;
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Semi-octets: low half first, 0xF fills an odd count.
bool ReadDigits(const std::vector<uint8_t>& b, size_t at, size_t octets, size_t digits, std::string* out) {
  // Keeps the reads below inside b, provided digits is at most twice octets, as both callers
  // ensure.
  if (at + octets > b.size()) return false;
  for (size_t i = 0; i < digits; ++i) {
    unsigned v = (i % 2 == 0) ? (b[at + i / 2] & 0x0F) : (b[at + i / 2] >> 4);
    if (v > 9) return false;
    out->push_back(static_cast<char>('0' + v));
  }
  return true;
}

bool Fail(DecodedSubmit* out, const char* why) {
  out->error = why;
  return false;
}

}  // namespace

bool DecodeSubmitHex(const std::string& hex, DecodedSubmit* out) {
  *out = DecodedSubmit{};
  if (hex.empty() || hex.size() % 2 != 0) return Fail(out, "odd number of hex digits");
  std::vector<uint8_t> b;
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = HexValue(hex[i]);
    int lo = HexValue(hex[i + 1]);
    if (hi < 0 || lo < 0) return Fail(out, "not hexadecimal");
    b.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  size_t p = 0;
  size_t smscLen = b[p++];
  if (smscLen > 0) {
    if (p + smscLen > b.size()) return Fail(out, "centre address runs past the end");
    uint8_t type = b[p];
    size_t octets = smscLen - 1;
    // The last digit may be the filler.
    size_t digits = octets * 2;
    // The filler sits in the high half of the last octet. Counted as a digit, it would make
    // ReadDigits refuse the address as a value above 9.
    if (octets > 0 && (b[p + octets] >> 4) == 0x0F) --digits;
    if (type == 0x91) out->centre = "+";
    if (!ReadDigits(b, p + 1, octets, digits, &out->centre)) return Fail(out, "bad centre digits");
    p += smscLen;
  }
  out->tpduOctets = static_cast<unsigned>(b.size() - p);
  if (p + 4 > b.size()) return Fail(out, "header runs past the end");
  uint8_t first = b[p++];
  if ((first & 0x03) != 0x01) return Fail(out, "not an SMS-SUBMIT");
  if ((first & 0x40) != 0) return Fail(out, "user data header not supported");
  unsigned vpf = (first >> 3) & 0x03;
  ++p;  // message reference
  size_t daDigits = b[p++];
  uint8_t daType = b[p++];
  size_t daOctets = (daDigits + 1) / 2;
  if (daDigits == 0) return Fail(out, "no recipient");
  if (daType == 0x91) out->recipient = "+";
  if (!ReadDigits(b, p, daOctets, daDigits, &out->recipient)) return Fail(out, "bad recipient digits");
  // The index is valid here: zero digits were refused above and ReadDigits has checked the range.
  if (daDigits % 2 == 1 && (b[p + daOctets - 1] >> 4) != 0x0F) return Fail(out, "recipient filler is not F");
  p += daOctets;
  // A first octet of 0x11 gives (0x11 >> 3) & 3 = 2, so one octet of validity period; 0 means
  // none, 1 and 3 mean seven octets.
  size_t vpOctets = vpf == 0 ? 0 : (vpf == 2 ? 1 : 7);
  if (p + 2 + vpOctets + 1 > b.size()) return Fail(out, "header runs past the end");
  ++p;  // protocol identifier
  uint8_t dcs = b[p++];
  if (dcs != 0x00) return Fail(out, "not the 7-bit default alphabet");
  p += vpOctets;
  out->septets = b[p++];
  if (out->septets > 160) return Fail(out, "more than 160 septets");
  size_t udOctets = (out->septets * 7 + 7) / 8;
  // Equality refuses both cut and surplus data: 10 septets are 70 bits, so exactly 9 octets must
  // remain.
  if (p + udOctets != b.size()) return Fail(out, "user data length does not match");
  bool escape = false;
  for (unsigned i = 0; i < out->septets; ++i) {
    size_t bit = i * 7;
    unsigned v = b[p + bit / 8] >> (bit % 8);
    // A septet that starts at bit 2 or later spills into the next octet: octets 1B 14 give as
    // second septet 0x1B >> 7 = 0 joined with 0x14 << 1 = 0x28. At bits 0 and 1 it fits in one
    // octet, and skipping the read keeps the last septet from reaching past the end.
    if (bit % 8 > 1) v |= b[p + bit / 8 + 1] << (8 - bit % 8);
    v &= 0x7F;
    if (escape) {
      const char* e = ExtensionText(v);
      out->text += e != nullptr ? e : "?";
      escape = false;
    } else if (v == 0x1B) {
      escape = true;
    } else {
      out->text += kSeptetText[v];
    }
  }
  if (escape) return Fail(out, "text ends in an escape");
  return true;
}

std::string EscapeForRecord(const std::string& text) {
  std::string out;
  // Doubling the backslash keeps a real line feed distinct from a text that held a backslash and
  // an "n". Bytes of multibyte UTF-8 characters match no case and pass through unchanged.
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out;
}
