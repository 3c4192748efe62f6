// The simulated modem's own reading of an SMS-SUBMIT PDU, written apart from
// the daemon's encoder so that a test compares two independent views.
#pragma once
#include <string>

struct DecodedSubmit {
  std::string centre;     // "+digits" for type 0x91, digits otherwise; empty when absent
  std::string recipient;  // likewise
  std::string text;       // the user data as UTF-8
  unsigned septets = 0;   // the user data length
  unsigned tpduOctets = 0;  // octets after the centre part (what AT+CMGS counts)
  std::string error;      // why the PDU was refused; empty when it was read
};

// Reads the PDU from its hexadecimal form; false (with error set) when it is
// not a well-formed SMS-SUBMIT with 7-bit default-alphabet text.
bool DecodeSubmitHex(const std::string& hex, DecodedSubmit* out);

// Escapes backslash, CR, LF and tab so a text fits on one line of the record.
std::string EscapeForRecord(const std::string& text);
