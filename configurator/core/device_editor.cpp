#include "device_editor.h"

#include "device_name.h"
#include "ini/device_type.h"
#include "ini/lead_check.h"
#include "ini/ini_image.h"
#include "return_button.h"
#include "text_numbers.h"

#include <cstring>

namespace {

const char* const kUpsModels[] = {"VARKO11201XX", "VARKO19601XX", "PLOXA19601XX"};
const char* const kJqwModels[] = {"VARKO51201XX"};
const char* const kStsModels[] = {"VARKO31201XX"};
struct ModelList {
  const char* const* models;
  int count;
};
const ModelList kModels[] = {{kUpsModels, 3}, {kJqwModels, 1}, {kStsModels, 1}};

// A number the user typed, in the full width of its 16-bit key.
bool ReadNumber(const std::string& text, unsigned long min, unsigned long* value) {
  *value = 0;
  return ReadDecimal(text.c_str(), 65535, value) == kNumberRead && *value >= min;
}

bool UsedSlot(const IniStructure& ini, int slot) { return ini.Ups[slot].Name[0] != '\0'; }

// A check of the save: the situation in which it refuses, and its text.
// same: the fields it judges are as the page showed them, so a stored record
// the check would refuse is kept as it is (nullptr: always checked).
struct Check {
  bool (*fails)(const IniStructure&, const DeviceEntries&);
  int text;
  bool (*same)(const DeviceEntries&, const DeviceEntries&);
};

bool DelaySame(const DeviceEntries& e, const DeviceEntries& was) {
  return e.delayOn == was.delayOn && e.delay == was.delay;
}
bool AutonomySame(const DeviceEntries& e, const DeviceEntries& was) {
  return e.autonomyOn == was.autonomyOn && e.autonomy == was.autonomy;
}
bool UpsOffSame(const DeviceEntries& e, const DeviceEntries& was) {
  return e.upsOffOn == was.upsOffOn && e.upsOffDelay == was.upsOffDelay;
}
bool LeadAndUpsOffSame(const DeviceEntries& e, const DeviceEntries& was) {
  return AutonomySame(e, was) && UpsOffSame(e, was);
}

bool NoName(const IniStructure&, const DeviceEntries& e) { return e.name.empty(); }
bool AnyQuote(const IniStructure&, const DeviceEntries& e) {
  for (const std::string* text : {&e.name, &e.serial, &e.port, &e.portFree, &e.address, &e.snmpAddress,
                                  &e.getCommunity, &e.setCommunity}) {
    if (HasQuote(*text)) return true;
  }
  return false;
}
bool NoModel(const IniStructure&, const DeviceEntries& e) { return e.model.empty(); }
bool UnknownModel(const IniStructure&, const DeviceEntries& e) {
  return GetDeviceTypeFromId(e.model.c_str(), e.model.size()) == kDevUnknown;
}
// Devices share the local line by their serial address: one device per
// address. The edited record keeps its stored address; a new one gets 0.
bool SecondLocal(const IniStructure& ini, const DeviceEntries& e) {
  if (e.kind != kKindLocal) return false;
  const bool existing = e.editIndex >= 0 && e.editIndex < kMaxDevices && UsedSlot(ini, e.editIndex);
  const uint8_t address = existing ? ini.Ups[e.editIndex].Address : 0;
  for (int slot = 0; slot < kMaxDevices; ++slot) {
    if (slot != e.editIndex && UsedSlot(ini, slot) && ini.Ups[slot].Connection == kKindLocal &&
        ini.Ups[slot].Address == address)
      return true;
  }
  return false;
}
bool NoPort(const IniStructure&, const DeviceEntries& e) {
  if (e.kind != kKindLocal) return false;
  const std::string& port = e.portOther ? e.portFree : e.port;
  return port.empty();
}
bool NoAddress(const IniStructure&, const DeviceEntries& e) {
  return e.kind == kKindRemote && e.address.empty();
}
bool NoNumber(const IniStructure&, const DeviceEntries& e) {
  unsigned long n;
  return e.kind == kKindRemote && !ReadNumber(e.number, 1, &n);
}
bool NoSnmpAddress(const IniStructure&, const DeviceEntries& e) {
  return e.kind == kKindSnmp && e.snmpAddress.empty();
}
bool NoSnmpNumber(const IniStructure&, const DeviceEntries& e) {
  unsigned long n;
  return e.kind == kKindSnmp && !ReadNumber(e.snmpNumber, 1, &n);
}
bool BadDelay(const IniStructure&, const DeviceEntries& e) {
  unsigned long n;
  return e.delayOn && !ReadNumber(e.delay, 0, &n);
}
bool BadAutonomy(const IniStructure&, const DeviceEntries& e) {
  unsigned long n;
  return e.autonomyOn && !ReadNumber(e.autonomy, 1, &n);
}
// A UPS-off delay of 0 sends no command at all although the switch says off.
bool BadUpsDelay(const IniStructure&, const DeviceEntries& e) {
  unsigned long n;
  return e.upsOffOn && !ReadNumber(e.upsOffDelay, 1, &n);
}
bool BinaryOnUsb(const IniStructure&, const DeviceEntries& e) {
  return e.kind == kKindLocal && !e.portOther && e.port == "USB" && e.model.compare(0, 2, "PL") == 0;
}
bool LeadTooShort(const IniStructure&, const DeviceEntries& e) {
  unsigned long minutes, seconds;
  if (!e.autonomyOn || !e.upsOffOn) return false;
  ReadNumber(e.autonomy, 0, &minutes);
  ReadNumber(e.upsOffDelay, 0, &seconds);
  return !LeadCoversUpsOff(minutes, seconds);
}

const Check kChecks[] = {
    {AnyQuote, kTextQuoteRefused, nullptr}, {NoName, 248, nullptr},          {NoModel, 249, nullptr},
    {UnknownModel, 249, nullptr},           {SecondLocal, 250, nullptr},     {NoPort, 267, nullptr},
    {NoAddress, 251, nullptr},              {NoNumber, 252, nullptr},        {NoSnmpAddress, 251, nullptr},
    {NoSnmpNumber, 252, nullptr},           {BadDelay, 253, DelaySame},      {BadAutonomy, 254, AutonomySame},
    {BadUpsDelay, 255, UpsOffSame},         {BinaryOnUsb, 257, nullptr},     {LeadTooShort, 258, LeadAndUpsOffSame},
};

// With both computer rules off the page greys the UPS-off group and empties
// its delay: that empty field is the page's doing, not a delay the user typed.
// A switch as shown keeps the delay as shown; one the user changed before the
// group was greyed (or a new record's) takes the stored delay or the offered one.
DeviceEntries WithoutPageConsequences(const IniStructure& ini, const DeviceEntries& e, const DeviceEntries* shown) {
  if (e.delayOn || e.autonomyOn) return e;
  DeviceEntries out = e;
  if (shown != nullptr && e.upsOffOn == shown->upsOffOn) {
    out.upsOffDelay = shown->upsOffDelay;
    return out;
  }
  const bool stored = e.editIndex >= 0 && e.editIndex < kMaxDevices && UsedSlot(ini, e.editIndex);
  const uint16_t delay = stored ? ini.Ups[e.editIndex].UPSShutdownDelay : 0;
  out.upsOffDelay = std::to_string(delay != 0 ? delay : kNewUpsOffDelay);
  return out;
}

uint16_t NumberOr(bool on, const std::string& text, uint16_t otherwise) {
  unsigned long n;
  return on && ReadNumber(text, 0, &n) ? static_cast<uint16_t>(n) : otherwise;
}

template <size_t N>
void Store(char (&field)[N], const std::string& text) { StoreUtf8Field(field, N, text); }

}  // namespace

int FirstFreeDeviceSlot(const IniStructure& ini) {
  for (int slot = 0; slot < kMaxDevices; ++slot) {
    if (!UsedSlot(ini, slot)) return slot;
  }
  return -1;
}

bool GroupLocksShutdown(const IniStructure& ini, int slot) {
  if (ini.System.EnabledGroups == 0 || ini.System.DisableShutdownForSingleUPS == 0) return false;
  for (const GroupConfig& g : ini.Groups) {
    for (uint16_t member : g.Members) {
      if (member == slot + 1) return true;
    }
  }
  return false;
}

int DeviceModelCount(int family) { return family >= 0 && family < 3 ? kModels[family].count : 0; }
const char* DeviceModel(int family, int index) {
  return index >= 0 && index < DeviceModelCount(family) ? kModels[family].models[index] : "";
}

int CheckDeviceEntries(const IniStructure& ini, const DeviceEntries& typed, const DeviceEntries* shown) {
  const DeviceEntries entries = WithoutPageConsequences(ini, typed, shown);
  for (const Check& check : kChecks) {
    if (shown != nullptr && check.same != nullptr && check.same(entries, *shown)) continue;
    if (check.fails(ini, entries)) return check.text;
  }
  return 0;
}

int StoreDeviceEntries(IniStructure& ini, const DeviceEntries& typed, const DeviceEntries* shown) {
  if (typed.editIndex < 0 || typed.editIndex >= kMaxDevices) return 244;
  if (const int refusal = CheckDeviceEntries(ini, typed, shown)) return refusal;
  const DeviceEntries e = WithoutPageConsequences(ini, typed, shown);
  UpsConfig& d = ini.Ups[e.editIndex];
  const UpsConfig old = d;
  // A field left as it was shown keeps its stored bytes (a text shown decoded,
  // a port found whatever its letter case, a number shown for a stored zero).
  const bool fresh = shown == nullptr;
  const DeviceEntries& was = fresh ? e : *shown;
  auto changed = [fresh](bool same) { return fresh || !same; };
  if (changed(e.name == was.name)) StoreDeviceName(d.Name, sizeof d.Name, e.name.data(), e.name.size());
  if (changed(e.model == was.model && e.kzd == was.kzd)) {
    std::string model = e.model;
    if (e.kzd && model.size() > 5) model[5] = '4';
    Store(d.Type, model);
  }
  if (changed(e.serial == was.serial)) Store(d.Serial, e.serial);
  // The serial address and the restart flag are on no page: a new record
  // starts at address 0 with restart, a stored one keeps both.
  if (fresh) {
    d.Address = 0;
    d.UPSReboot = 1;
  }
  const bool sameKind = !fresh && e.kind == was.kind;
  unsigned long number = 0;
  switch (e.kind) {
    case kKindRemote:
      d.Connection = kKindRemote;
      if (!sameKind) std::memset(d.Port, 0, sizeof d.Port);
      if (changed(sameKind && e.address == was.address)) Store(d.IPAddress, e.address);
      if (changed(sameKind && e.number == was.number)) {
        ReadNumber(e.number, 1, &number);
        d.Device = static_cast<uint16_t>(number);
      }
      if (changed(sameKind && e.remoteSensor == was.remoteSensor)) d.HaveSensor = e.remoteSensor ? 1 : 0;
      if (changed(sameKind && e.passwordSum == was.passwordSum)) d.Password = e.passwordSum;
      break;
    case kKindLocal:
      d.Connection = kKindLocal;
      if (changed(sameKind && e.port == was.port && e.portOther == was.portOther &&
                  e.portFree == was.portFree))
        Store(d.Port, e.portOther ? e.portFree : e.port);
      if (sameKind) break;  // the remote and SNMP keys are not shown: kept
      std::memset(d.IPAddress, 0, sizeof d.IPAddress);
      d.Device = 0;
      d.HaveSensor = 0;
      std::memset(d.SNMPGetComm, 0, sizeof d.SNMPGetComm);
      std::memset(d.SNMPSetComm, 0, sizeof d.SNMPSetComm);
      break;
    default:  // SNMP, also for a kind nobody chose (a stored kind 2 stays as it is)
      if (sameKind && e.kind == kKindNone) break;
      d.Connection = kKindSnmp;
      if (changed(sameKind && e.snmpAddress == was.snmpAddress)) Store(d.Port, e.snmpAddress);
      if (!sameKind) {
        Store(d.IPAddress, "127.0.0.1");
        d.HaveSensor = 0;
      }
      if (changed(sameKind && e.snmpNumber == was.snmpNumber)) {
        ReadNumber(e.snmpNumber, 0, &number);
        d.Device = static_cast<uint16_t>(number);
      }
      if (changed(sameKind && e.getCommunity == was.getCommunity)) Store(d.SNMPGetComm, e.getCommunity);
      if (changed(sameKind && e.setCommunity == was.setCommunity)) Store(d.SNMPSetComm, e.setCommunity);
      break;
  }
  // A rule switched off keeps its stored number for when it is switched on
  // again; a new record's numbers start at the offered values.
  const bool delaySame = !fresh && e.delayOn == was.delayOn && e.delay == was.delay;
  const bool autonomySame = !fresh && e.autonomyOn == was.autonomyOn && e.autonomy == was.autonomy;
  // A stored delay of 0 with the switch on sent nothing: the page offers its
  // default there, and that counts as a change.
  const bool upsOffSame = !fresh && e.upsOffOn == was.upsOffOn && e.upsOffDelay == was.upsOffDelay &&
                          !(e.upsOffOn && old.UPSShutdown != 0 && old.UPSShutdownDelay == 0);
  if (!delaySame || !autonomySame) d.SystemShutdown = e.autonomyOn || e.delayOn ? 1 : 0;
  if (!delaySame) {
    d.SystemShutDelayAllow = e.delayOn ? 1 : 0;
    d.SystemShutdownDelay = NumberOr(e.delayOn, e.delay, !fresh ? old.SystemShutdownDelay : 5);
  }
  if (!autonomySame) {
    d.SystemShutLeadAllow = e.autonomyOn ? 1 : 0;
    d.SystemShutdownLead = NumberOr(e.autonomyOn, e.autonomy, !fresh ? old.SystemShutdownLead : 5);
  }
  if (!upsOffSame) {
    d.UPSShutdown = e.upsOffOn ? 1 : 0;
    d.UPSShutdownDelay = NumberOr(e.upsOffOn, e.upsOffDelay, !fresh ? old.UPSShutdownDelay : kNewUpsOffDelay);
  }
  return 0;
}

bool OfferStoredModel(const char* stored, size_t width, const std::string& shown, int family) {
  if (strnlen(stored, width) == 0 || GetDeviceTypeFromId(stored, width) == kDevUnknown) return false;
  for (int i = 0; i < DeviceModelCount(family); ++i) {
    if (shown == DeviceModel(family, i)) return false;
  }
  return true;
}

std::string CleanTypedText(const std::string& text) {
  std::string out;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7f) out += c;
  }
  return out;
}

bool HasQuote(const std::string& text) { return text.find('"') != std::string::npos; }

void StoreUtf8Field(char* field, size_t width, const std::string& text) {
  if (width == 0) return;
  size_t n = text.size() < width - 1 ? text.size() : width - 1;
  // Step back over continuation bytes so the cut falls before a lead byte.
  if (n < text.size()) {
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  std::memset(field, 0, width);
  std::memcpy(field, text.data(), n);
}
