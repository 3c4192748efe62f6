// The device editor's rules without widgets: the slot a new device takes,
// the group lock of a device's own shutdown rules, the save's checks with
// the text number each one shows, and the record the save stores.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct IniStructure;

constexpr int kNewRecord = 255;

enum DeviceKind { kKindLocal = 0, kKindRemote = 3, kKindSnmp = 5, kKindNone = -1 };

// The lowest free device slot; -1 when all 16 are in use.
int FirstFreeDeviceSlot(const IniStructure& ini);

// A member of a group decides no shutdown of its own while groups are on and
// single devices may not shut the system down.
bool GroupLocksShutdown(const IniStructure& ini, int slot);

// The model identifications offered for family 0 (UPS), 1 (JQW), 2 (STS).
int DeviceModelCount(int family);
const char* DeviceModel(int family, int index);
// A stored identification the daemon knows but the list does not offer
// (shown is the text the page looks up): offered after the list, so a device
// configured elsewhere keeps its model. true when it is to be offered.
bool OfferStoredModel(const char* stored, size_t width, const std::string& shown, int family);

// What the page holds when its save button is pressed; texts as UTF-8.
struct DeviceEntries {
  int editIndex = 0;
  std::string name;
  std::string model;       // empty: no identification chosen
  bool kzd = false;        // the STS page's second model
  std::string serial;
  int kind = kKindNone;
  std::string port;        // the combo's text; empty: none chosen
  bool portOther = false;  // "OTHER..." chosen: portFree names the port
  std::string portFree;
  std::string address;
  std::string number;
  std::string snmpAddress;
  std::string snmpNumber;
  std::string getCommunity;
  std::string setCommunity;
  bool remoteSensor = false;
  uint16_t passwordSum = 0;
  bool delayOn = false;
  std::string delay;
  bool autonomyOn = false;
  std::string autonomy;
  bool upsOffOn = false;
  std::string upsOffDelay;
};

// 0, or the text number of the first check that fails. With shown, a shutdown
// rule's checks apply only when one of the fields they judge was changed.
int CheckDeviceEntries(const IniStructure& ini, const DeviceEntries& entries, const DeviceEntries* shown = nullptr);

// Checks, then stores into slot editIndex; 0 or the refusing text number
// (nothing stored then). shown: what the page showed when it opened an
// existing record (nullptr for a new one): a field the user left as shown
// keeps its stored bytes, and keys the page cannot show keep their values.
int StoreDeviceEntries(IniStructure& ini, const DeviceEntries& entries, const DeviceEntries* shown = nullptr);

// Typed text as it may be stored: line ends and other control characters
// removed. A double quote cannot be stored in an INI value.
std::string CleanTypedText(const std::string& text);
bool HasQuote(const std::string& text);

// Copies UTF-8 text into a fixed field, cut at a character boundary so that
// the field never ends inside a character.
void StoreUtf8Field(char* field, size_t width, const std::string& text);
