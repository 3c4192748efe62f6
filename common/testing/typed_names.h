// Names typed longer than what a device name keeps (20 bytes, the slot's)
// and what is stored: whole characters only, never half of one, for a
// two-byte letter, CJK and an emoji at the cut, and an emoji that fits.
#pragma once

struct TypedNameCut {
  const char* typed;
  const char* stored;
};

inline constexpr TypedNameCut kTypedNameCuts[] = {
    {"AAAAAAAAAAAAAAAAAAA\xc3\xa9", "AAAAAAAAAAAAAAAAAAA"},
    {"\xe6\xb5\x8b\xe8\xaf\x95\xe6\xb5\x8b\xe8\xaf\x95\xe6\xb5\x8b\xe8\xaf\x95\xe6\xb5\x8b",
     "\xe6\xb5\x8b\xe8\xaf\x95\xe6\xb5\x8b\xe8\xaf\x95\xe6\xb5\x8b\xe8\xaf\x95"},
    {"AAAAAAAAAAAAAAAAAA\xf0\x9f\x94\x8b", "AAAAAAAAAAAAAAAAAA"},
    {"AAAAAAAAAAAAAAAA\xf0\x9f\x94\x8b", "AAAAAAAAAAAAAAAA\xf0\x9f\x94\x8b"},
};
