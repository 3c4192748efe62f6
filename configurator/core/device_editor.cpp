#include "device_editor.h"

#include "ini/device_type.h"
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
struct Check {
  bool (*fails)(const IniStructure&, const DeviceEntries&);
  int text;
};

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
bool SecondLocal(const IniStructure& ini, const DeviceEntries& e) {
  if (e.kind != kKindLocal) return false;
  for (int slot = 0; slot < kMaxDevices; ++slot) {
    if (slot != e.editIndex && UsedSlot(ini, slot) && ini.Ups[slot].Connection == 0) return true;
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
bool BadUpsDelay(const IniStructure&, const DeviceEntries& e) {
  unsigned long n;
  return e.upsOffOn && !ReadNumber(e.upsOffDelay, 0, &n);
}
bool BinaryOnUsb(const IniStructure&, const DeviceEntries& e) {
  return e.kind == kKindLocal && !e.portOther && e.port == "USB" && e.model.compare(0, 2, "PL") == 0;
}
bool LeadTooShort(const IniStructure&, const DeviceEntries& e) {
  unsigned long minutes, seconds;
  if (!e.autonomyOn || !e.upsOffOn) return false;
  ReadNumber(e.autonomy, 0, &minutes);
  ReadNumber(e.upsOffDelay, 0, &seconds);
  return minutes * 60 < seconds;
}

const Check kChecks[] = {
    {AnyQuote, kTextQuoteRefused}, {NoName, 248},      {NoModel, 249},     {UnknownModel, 249}, {SecondLocal, 250}, {NoPort, 267},
    {NoAddress, 251},   {NoNumber, 252},    {NoSnmpAddress, 251}, {NoSnmpNumber, 252}, {BadDelay, 253},
    {BadAutonomy, 254}, {BadUpsDelay, 255}, {BinaryOnUsb, 257},  {LeadTooShort, 258},
};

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

int CheckDeviceEntries(const IniStructure& ini, const DeviceEntries& entries) {
  for (const Check& check : kChecks) {
    if (check.fails(ini, entries)) return check.text;
  }
  return 0;
}

int StoreDeviceEntries(IniStructure& ini, const DeviceEntries& e) {
  if (e.editIndex < 0 || e.editIndex >= kMaxDevices) return 244;
  if (const int refusal = CheckDeviceEntries(ini, e)) return refusal;
  UpsConfig& d = ini.Ups[e.editIndex];
  Store(d.Name, e.name);
  std::string model = e.model;
  if (e.kzd && model.size() > 5) model[5] = '4';
  Store(d.Type, model);
  Store(d.Serial, e.serial);
  d.Address = 0;
  unsigned long number = 0;
  switch (e.kind) {
    case kKindRemote:
      d.Connection = kKindRemote;
      std::memset(d.Port, 0, sizeof d.Port);
      Store(d.IPAddress, e.address);
      ReadNumber(e.number, 1, &number);
      d.Device = static_cast<uint16_t>(number);
      d.HaveSensor = e.remoteSensor ? 1 : 0;
      d.Password = e.passwordSum;
      break;
    case kKindLocal:
      d.Connection = kKindLocal;
      Store(d.Port, e.portOther ? e.portFree : e.port);
      std::memset(d.IPAddress, 0, sizeof d.IPAddress);
      d.Device = 0;
      d.HaveSensor = 0;
      std::memset(d.SNMPGetComm, 0, sizeof d.SNMPGetComm);
      std::memset(d.SNMPSetComm, 0, sizeof d.SNMPSetComm);
      break;
    default:  // SNMP, also for a kind nobody chose
      d.Connection = kKindSnmp;
      Store(d.Port, e.snmpAddress);
      Store(d.IPAddress, "127.0.0.1");
      ReadNumber(e.snmpNumber, 0, &number);
      d.Device = static_cast<uint16_t>(number);
      d.HaveSensor = 0;
      Store(d.SNMPGetComm, e.getCommunity);
      Store(d.SNMPSetComm, e.setCommunity);
      break;
  }
  d.SystemShutdown = e.autonomyOn || e.delayOn ? 1 : 0;
  d.SystemShutDelayAllow = e.delayOn ? 1 : 0;
  d.SystemShutLeadAllow = e.autonomyOn ? 1 : 0;
  d.SystemShutdownDelay = NumberOr(e.delayOn, e.delay, 5);
  d.SystemShutdownLead = NumberOr(e.autonomyOn, e.autonomy, 5);
  d.UPSShutdown = e.upsOffOn ? 1 : 0;
  d.UPSShutdownDelay = NumberOr(e.upsOffOn, e.upsOffDelay, 5);
  d.UPSReboot = 1;
  return 0;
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
