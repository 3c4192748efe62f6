// Names typed longer than a device's 32-byte name field and what the field
// keeps (31 bytes at most): whole characters only, never half of one, for a
// two-byte letter, CJK and an emoji at the cut, and an emoji that fits.
#pragma once

struct TypedNameCut {
  const char* typed;
  const char* stored;
};

inline constexpr TypedNameCut kTypedNameCuts[] = {
    {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\xc3\xa9", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
    {"\xe6\xb5\x8b\xe8\xaf\x95\xe6\xb5\x8b\xe8\xaf\x95\xe6\xb5\x8b\xe8\xaf\x95\xe6\xb5\x8b\xe8\xaf\x95\xe6\xb5"
     "\x8b\xe8\xaf\x95\xe6\xb5\x8b",
     "\xe6\xb5\x8b\xe8\xaf\x95\xe6\xb5\x8b\xe8\xaf\x95\xe6\xb5\x8b\xe8\xaf\x95\xe6\xb5\x8b\xe8\xaf\x95\xe6\xb5"
     "\x8b\xe8\xaf\x95"},
    {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAA\xf0\x9f\x94\x8b", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
    {"AAAAAAAAAAAAAAAAAAAAAAAAAAA\xf0\x9f\x94\x8b", "AAAAAAAAAAAAAAAAAAAAAAAAAAA\xf0\x9f\x94\x8b"},
};
