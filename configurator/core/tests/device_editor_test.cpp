// The device editor's save: every refusal with its text number, what each
// connection kind stores, and the clean, bounded texts.
#include "device_editor.h"
#include "ini/ini_image.h"
#include "text_numbers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// Slot 0 holds a local device; the entries describe a remote device in slot 1.
struct Editor {
  Editor() : ini(std::make_unique<IniStructure>()) {
    std::memset(ini.get(), 0, sizeof *ini);
    std::strcpy(ini->Ups[0].Name, "Local");
    std::strcpy(ini->Ups[0].Type, "VARKO11201XX");
    e.editIndex = 1;
    e.name = "Far";
    e.model = "VARKO19601XX";
    e.kind = kKindRemote;
    e.address = "127.0.0.1";
    e.number = "1";
  }
  std::unique_ptr<IniStructure> ini;
  DeviceEntries e;
};

TEST(TalquistDeviceEditor, EachRefusalShowsItsText) {
  struct Case {
    const char* what;
    std::function<void(DeviceEntries&)> change;
    int text;
  } cases[] = {
      {"empty name", [](DeviceEntries& e) { e.name.clear(); }, 248},
      {"quote in a name", [](DeviceEntries& e) { e.name = "a\"b"; }, kTextQuoteRefused},
      {"quote in a community", [](DeviceEntries& e) { e.setCommunity = "x\""; }, kTextQuoteRefused},
      {"no model", [](DeviceEntries& e) { e.model.clear(); }, 249},
      {"short model", [](DeviceEntries& e) { e.model = "VARKO1120XX"; }, 249},
      {"foreign model", [](DeviceEntries& e) { e.model = "ZORBA11201XX"; }, 249},
      {"second local", [](DeviceEntries& e) { e.kind = kKindLocal; e.port = "COM3"; }, 250},
      {"no address", [](DeviceEntries& e) { e.address.clear(); }, 251},
      {"number 0", [](DeviceEntries& e) { e.number = "0"; }, 252},
      {"number 65536", [](DeviceEntries& e) { e.number = "65536"; }, 252},
      {"number text", [](DeviceEntries& e) { e.number = "x"; }, 252},
      {"snmp address", [](DeviceEntries& e) { e.kind = kKindSnmp; e.snmpNumber = "2"; }, 251},
      {"snmp number", [](DeviceEntries& e) { e.kind = kKindSnmp; e.snmpAddress = "agent"; }, 252},
      {"delay empty", [](DeviceEntries& e) { e.delayOn = true; }, 253},
      {"delay 65536", [](DeviceEntries& e) { e.delayOn = true; e.delay = "65536"; }, 253},
      {"autonomy 0", [](DeviceEntries& e) { e.autonomyOn = true; e.autonomy = "0"; }, 254},
      {"ups delay", [](DeviceEntries& e) {
         e.delayOn = e.upsOffOn = true; e.delay = "5"; e.upsOffDelay = "-1"; }, 255},
      {"ups delay 0 sends nothing", [](DeviceEntries& e) {
         e.delayOn = e.upsOffOn = true; e.delay = "5"; e.upsOffDelay = "0"; }, 255},
      {"lead 2 min vs 121 s", [](DeviceEntries& e) {
         e.autonomyOn = e.upsOffOn = true; e.autonomy = "2"; e.upsOffDelay = "121"; }, 258},
      {"lead 2 min vs 120 s", [](DeviceEntries& e) {
         e.autonomyOn = e.upsOffOn = true; e.autonomy = "2"; e.upsOffDelay = "120"; }, 0},
      {"large lead, no overflow", [](DeviceEntries& e) {
         e.autonomyOn = e.upsOffOn = true; e.autonomy = "65535"; e.upsOffDelay = "65535"; }, 0},
      {"unknown kind skips connection checks", [](DeviceEntries& e) { e.kind = kKindNone; e.address.clear(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Editor ed;
    c.change(ed.e);
    const auto before = std::make_unique<IniStructure>(*ed.ini);
    EXPECT_EQ(StoreDeviceEntries(*ed.ini, ed.e), c.text);
    if (c.text != 0) {
      EXPECT_EQ(std::memcmp(before.get(), ed.ini.get(), sizeof *before), 0) << "stored despite refusal";
    }
  }
}

// A typed device number is the whole entry or nothing: never a prefix.
TEST(TalquistDeviceEditor, TypedDeviceNumbers) {
  const struct {
    const char* typed;
    int text;
    uint16_t stored;
  } cases[] = {{"1x", 252, 0}, {"4x", 252, 0}, {" 7", 0, 7},    {"7 ", 0, 7},     {"+7", 0, 7},
               {"-0", 252, 0}, {"0x10", 252, 0}, {"1e3", 252, 0}, {"65535", 0, 65535}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Editor ed;
    ed.e.number = c.typed;
    EXPECT_EQ(StoreDeviceEntries(*ed.ini, ed.e), c.text);
    EXPECT_EQ(ed.ini->Ups[1].Device, c.stored);
  }
}

TEST(TalquistDeviceEditor, LocalPortRules) {
  struct Case {
    const char* model;
    const char* port;
    bool other;
    const char* free;
    int text;
  } cases[] = {
      {"PLOXA19601XX", "USB", false, "", 257},
      {"PLOXA19601XX", "COM1", false, "", 0},
      {"VARKO11201XX", "USB", false, "", 0},
      {"VARKO11201XX", "OTHER...", true, "", 267},
      {"VARKO11201XX", "", false, "", 267},
      {"PLOXA19601XX", "OTHER...", true, "/dev/ttyUSB0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + c.port);
    Editor ed;
    ed.e.editIndex = 0;  // the only local device may be edited
    ed.e.kind = kKindLocal;
    ed.e.model = c.model;
    ed.e.port = c.port;
    ed.e.portOther = c.other;
    ed.e.portFree = c.free;
    EXPECT_EQ(StoreDeviceEntries(*ed.ini, ed.e), c.text);
    if (c.text == 0) {
      EXPECT_STREQ(ed.ini->Ups[0].Port, c.other ? c.free : c.port);
    }
  }
}

TEST(TalquistDeviceEditor, EachKindStoresItsKeys) {
  Editor ed;
  ed.e.number = "65535";
  ed.e.passwordSum = 777;
  ed.e.remoteSensor = true;
  ed.e.delayOn = true;
  ed.e.delay = "7";
  std::strcpy(ed.ini->Ups[1].Port, "old");
  std::strcpy(ed.ini->Ups[1].SNMPGetComm, "keep");
  ASSERT_EQ(StoreDeviceEntries(*ed.ini, ed.e), 0);
  const UpsConfig& d = ed.ini->Ups[1];
  EXPECT_EQ(d.Connection, 3);
  EXPECT_STREQ(d.Port, "");
  EXPECT_EQ(d.Device, 65535);
  EXPECT_EQ(d.Password, 777);
  EXPECT_EQ(d.HaveSensor, 1);
  EXPECT_STREQ(d.SNMPGetComm, "keep");
  EXPECT_EQ(d.SystemShutdown, 1);
  EXPECT_EQ(d.SystemShutdownDelay, 7);
  EXPECT_EQ(d.SystemShutdownLead, 5);
  EXPECT_EQ(d.UPSShutdownDelay, kNewUpsOffDelay);  // a new record's offer
  EXPECT_EQ(d.UPSReboot, 1);

  ed.e.kind = kKindSnmp;
  ed.e.snmpAddress = "10.1.1.1";
  ed.e.snmpNumber = "3";
  ed.e.getCommunity = "public";
  ASSERT_EQ(StoreDeviceEntries(*ed.ini, ed.e), 0);
  EXPECT_EQ(d.Connection, 5);
  EXPECT_STREQ(d.Port, "10.1.1.1");
  EXPECT_STREQ(d.IPAddress, "127.0.0.1");
  EXPECT_EQ(d.Device, 3);
  EXPECT_EQ(d.HaveSensor, 0);
  EXPECT_EQ(d.Password, 777);
  EXPECT_STREQ(d.SNMPGetComm, "public");

  ed.e.kind = kKindLocal;
  ed.e.editIndex = 0;
  ed.e.port = "COM2";
  ed.e.model = "VARKO31201XX";
  ed.e.kzd = true;
  ASSERT_EQ(StoreDeviceEntries(*ed.ini, ed.e), 0);
  EXPECT_EQ(ed.ini->Ups[0].Connection, 0);
  EXPECT_STREQ(ed.ini->Ups[0].Type, "VARKO41201XX");
  EXPECT_STREQ(ed.ini->Ups[0].IPAddress, "");
}

TEST(TalquistDeviceEditor, TextsAreCleanAndCutAtACharacter) {
  EXPECT_EQ(CleanTypedText("a\r\nb\tc\x7f" "d"), "abcd");
  char field[8];
  StoreUtf8Field(field, sizeof field, "abcdef\xc3\xa9");  // é would straddle the 7-byte limit
  EXPECT_STREQ(field, "abcdef");
  StoreUtf8Field(field, sizeof field, "ab\xe2\x82\xac" "cd");  // € fits whole
  EXPECT_STREQ(field, "ab\xe2\x82\xac" "cd");
  StoreUtf8Field(field, sizeof field, "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac");
  EXPECT_STREQ(field, "\xe2\x82\xac\xe2\x82\xac");
}

TEST(TalquistDeviceEditor, FreeSlotAndGroupLock) {
  Editor ed;
  EXPECT_EQ(FirstFreeDeviceSlot(*ed.ini), 1);
  for (UpsConfig& d : ed.ini->Ups) std::strcpy(d.Name, "x");
  EXPECT_EQ(FirstFreeDeviceSlot(*ed.ini), -1);
  ed.ini->Groups[4].Members[7] = 3;  // device slot 2
  EXPECT_FALSE(GroupLocksShutdown(*ed.ini, 2));
  ed.ini->System.EnabledGroups = 1;
  EXPECT_FALSE(GroupLocksShutdown(*ed.ini, 2));
  ed.ini->System.DisableShutdownForSingleUPS = 1;
  EXPECT_TRUE(GroupLocksShutdown(*ed.ini, 2));
  EXPECT_FALSE(GroupLocksShutdown(*ed.ini, 3));
}

// Devices share the local line by serial address: a second local device is
// refused only at an address already in use.
TEST(TalquistDeviceEditor, OneLocalDevicePerSerialAddress) {
  for (uint8_t address : {2, 1}) {
    SCOPED_TRACE(static_cast<int>(address));
    Editor ed;
    ed.ini->Ups[0].Address = 1;
    std::strcpy(ed.ini->Ups[1].Name, "Second");
    ed.ini->Ups[1].Address = address;
    ed.e.kind = kKindLocal;
    ed.e.port = "COM1";
    EXPECT_EQ(StoreDeviceEntries(*ed.ini, ed.e), address == 1 ? 250 : 0);
  }
}

// A stored record confirmed as the page showed it keeps every byte: the
// serial address and restart flag no page shows, a port found in other
// letters, a model outside the list, a rule switched off with its number;
// a changed name changes the name alone.
TEST(TalquistDeviceEditor, UnchangedEntriesKeepTheStoredBytes) {
  Editor ed;
  ed.ini->Ups[0].Address = 1;
  UpsConfig& d = ed.ini->Ups[1];
  std::strcpy(d.Name, "Far");
  std::strcpy(d.Type, "PLOXA 10kVA-01");
  std::strcpy(d.Port, "com1");
  std::strcpy(d.SNMPGetComm, "kept");
  d.Address = 5;
  d.UPSReboot = 0;
  d.SystemShutdownDelay = 17;
  d.UPSShutdown = 1;
  d.UPSShutdownDelay = 240;
  EXPECT_TRUE(OfferStoredModel(d.Type, sizeof d.Type, d.Type, 0));
  DeviceEntries shown = ed.e;
  shown.model = d.Type;
  shown.kind = kKindLocal;
  shown.port = "COM1";
  shown.upsOffOn = true;
  shown.upsOffDelay = "240";
  const IniStructure before = *ed.ini;
  ASSERT_EQ(StoreDeviceEntries(*ed.ini, shown, &shown), 0);
  EXPECT_EQ(std::memcmp(&before, ed.ini.get(), sizeof before), 0);

  DeviceEntries renamed = shown;
  renamed.name = "Near";
  ASSERT_EQ(StoreDeviceEntries(*ed.ini, renamed, &shown), 0);
  UpsConfig expected = before.Ups[1];
  std::memset(expected.Name, 0, sizeof expected.Name);
  std::strcpy(expected.Name, "Near");
  EXPECT_EQ(std::memcmp(&expected, &ed.ini->Ups[1], sizeof expected), 0);

  // A stored 0 with the switch on sent nothing: confirmed, the offered delay is stored.
  d.UPSShutdownDelay = 0;
  shown.upsOffDelay = std::to_string(kNewUpsOffDelay);
  ASSERT_EQ(StoreDeviceEntries(*ed.ini, shown, &shown), 0);
  EXPECT_EQ(d.UPSShutdownDelay, kNewUpsOffDelay);
}

// Both computer rules switched off: the page greys the UPS-off group and
// empties its delay. That empty field is no entry of the user's: the save
// goes through and keeps the stored UPS-off switch and delay.
TEST(TalquistDeviceEditor, DelayEmptiedByThePageIsNoEntry) {
  Editor ed;
  UpsConfig& d = ed.ini->Ups[1];
  std::strcpy(d.Name, "Far");
  std::strcpy(d.Type, "VARKO19601XX");
  d.Connection = kKindRemote;
  std::strcpy(d.IPAddress, "127.0.0.1");
  d.Device = 1;
  d.SystemShutdown = d.SystemShutDelayAllow = 1;
  d.SystemShutdownDelay = 7;
  d.UPSShutdown = 1;
  d.UPSShutdownDelay = 240;
  DeviceEntries shown = ed.e;
  shown.delayOn = true;
  shown.delay = "7";
  shown.upsOffOn = true;
  shown.upsOffDelay = "240";
  DeviceEntries off = shown;
  off.delayOn = false;
  off.delay.clear();
  off.upsOffDelay.clear();  // greyed and emptied by the page; the switch stays on
  ASSERT_EQ(StoreDeviceEntries(*ed.ini, off, &shown), 0);
  EXPECT_EQ(d.SystemShutdown, 0);
  EXPECT_EQ(d.SystemShutDelayAllow, 0);
  EXPECT_EQ(d.SystemShutdownDelay, 7);
  EXPECT_EQ(d.UPSShutdown, 1);
  EXPECT_EQ(d.UPSShutdownDelay, 240);

  // Unticked by the user before the group greyed: stored off, its delay kept.
  off.upsOffOn = false;
  ASSERT_EQ(StoreDeviceEntries(*ed.ini, off, &shown), 0);
  EXPECT_EQ(d.UPSShutdown, 0);
  EXPECT_EQ(d.UPSShutdownDelay, 240);

  // A new device with its rules off and UPS-off on gets the offered delay.
  Editor fresh;
  fresh.e.upsOffOn = true;
  ASSERT_EQ(StoreDeviceEntries(*fresh.ini, fresh.e), 0);
  EXPECT_EQ(fresh.ini->Ups[1].UPSShutdown, 1);
  EXPECT_EQ(fresh.ini->Ups[1].UPSShutdownDelay, kNewUpsOffDelay);
}

TEST(TalquistDeviceEditor, StoredModelsOfferedWhenTheDaemonKnowsThem) {
  const struct {
    const char* type;
    bool offered;
  } cases[] = {{"PLOXA 10kVA-01", true}, {"VARKO 6kVA-0021", true}, {"VARKO11201XX", false},
               {"ZORBA 10kVA-01", false}, {"VARKO", false}, {"", false}};
  for (const auto& c : cases) {
    char field[32] = {};
    std::strcpy(field, c.type);
    EXPECT_EQ(OfferStoredModel(field, sizeof field, c.type, 0), c.offered) << c.type;
  }
}

}  // namespace
