// What the editor pages share: typed names made fit for an INI file, and the
// device entries their combo boxes offer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A device offered in a combo box, with the slot it stands for, so that a pick
// never depends on the row position or on names being unique.
struct DevicePick {
  int slot;
  std::string name;
};

// The lowest record whose Name is empty, or -1 when every one is in use.
template <typename Record, size_t N>
int FirstFreeSlot(const Record (&records)[N]) {
  for (size_t s = 0; s < N; ++s)
    if (records[s].Name[0] == '\0') return static_cast<int>(s);
  return -1;
}
// The name a new record in slot gets: language text `text` ("Parallel Group
// %02u") with the slot + 1 in two digits.
std::string NewRecordName(int text, int slot);

struct IniStructure;
struct UpsConfig;

// The configured device a stored entry names (device slot + 1, as group
// members and modular cabinets are stored), or nullptr for 0, an entry past
// the device slots or a free slot.
const UpsConfig* DeviceOfEntry(const IniStructure& ini, uint16_t entry);
// A record's summary tree: its name, then the name of every device its
// entries name, in entry order.
std::vector<std::string> DeviceTree(const IniStructure& ini, const std::string& name, const uint16_t* entries,
                                    int count);

// A double quote would end the value in the file, so a name holding one is
// refused with this text.
constexpr int kTextNoQuotes = 531;

// The typed name with line ends and other control characters dropped.
std::string CleanTypedName(const std::string& typed);

// Stores text into a fixed field of width bytes: at most width - 1 bytes, cut at
// a character boundary (a UTF-8 sequence is never split), the rest zero-filled.
void StoreName(char* field, size_t width, const std::string& text);


// A stored name as text: at most the field's width, up to its terminator.
std::string StoredName(const char* field, size_t width);

// A rule value typed into a 16-bit field: false for an empty text, a negative
// number or one above 65535; text that is no number reads 0.
bool ReadTypedValue(const std::string& text, uint16_t* value);
