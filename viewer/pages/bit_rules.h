// Conditions on the bits of a device record as data: a bit is a byte offset
// and a bit number, optionally inverted; a condition is up to seven bits,
// any or all of which must hold. The family pages' rule tables are built from
// these, so each table reads like the list of conditions it stands for.
#pragma once

#include <cstddef>
#include <cstdint>

struct RecordBit {
  uint16_t offset;
  uint8_t bit;
  bool inverted;
};
constexpr RecordBit On(uint16_t offset, uint8_t bit) { return {offset, bit, false}; }
constexpr RecordBit Off(uint16_t offset, uint8_t bit) { return {offset, bit, true}; }

// The bytes a condition is tested on; a bit beyond them is taken as 0 (an
// inverted one as 1), so a table can never read outside its record.
struct ByteView {
  const uint8_t *bytes;
  size_t size;
  bool Bit(uint16_t offset, uint8_t bit) const {
    return offset < size && bit < 8 && ((bytes[offset] >> bit) & 1) != 0;
  }
  bool Holds(RecordBit b) const { return Bit(b.offset, b.bit) != b.inverted; }
  uint8_t Byte(size_t offset) const { return offset < size ? bytes[offset] : 0; }
};

struct BitCondition {
  enum Join : uint8_t { kAny, kAll } join;
  uint8_t count;  // 0: always true
  RecordBit bits[7];
  bool Holds(const ByteView &v) const {
    if (count == 0) return true;
    for (uint8_t i = 0; i < count && i < 7; ++i) {
      const bool h = v.Holds(bits[i]);
      if (join == kAny && h) return true;
      if (join == kAll && !h) return false;
    }
    return join == kAll;
  }
};

template <class... B>
constexpr BitCondition AnyOf(B... b) {
  return BitCondition{BitCondition::kAny, static_cast<uint8_t>(sizeof...(b)), {b...}};
}
template <class... B>
constexpr BitCondition AllOf(B... b) {
  return BitCondition{BitCondition::kAll, static_cast<uint8_t>(sizeof...(b)), {b...}};
}
constexpr BitCondition kNever = {BitCondition::kAny, 1, {{0xFFFF, 0, false}}};
