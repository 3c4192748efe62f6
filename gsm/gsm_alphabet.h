// The GSM default alphabet: message texts (UTF-8) turned into the 7-bit codes
// that an SMS carries. ASCII and GSM differ in places ('@' is 0, '$' is 2, '_'
// is 0x11), so a text sent byte for byte would arrive changed.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint8_t kGsmEscape = 0x1B;    // next septet is from the extension table
constexpr uint8_t kGsmUnknown = 0x3F;   // '?': a character the alphabet lacks
constexpr size_t kSmsMaxSeptets = 160;  // what one SMS carries

// Converts text into septets: characters of the default table take one septet,
// those of the extension table ({ } [ ] \ ^ ~ | and the euro sign) take two,
// anything else (and bytes that are not valid UTF-8) becomes '?'. Writes at
// most maxSeptets and never splits an escape pair; returns the number written.
size_t TextToSeptets(const char* text, uint8_t* septets, size_t maxSeptets);
