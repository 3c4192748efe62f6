/*
 * Checks the sensor editor from opening a sensor, through validating and storing its entries, to
 * writing sensor.ini and reading it back. The tests build their own configuration with
 * ThreeDevices and the typed fields with Entries, so they share no sensor table. The write test
 * alone goes through the global INI, because the writer takes its data from there. Temperatures
 * are typed in degrees, read as tenths and stored 200 higher, so -20.0 becomes 0 and 100.0 becomes
 * 1200.
 */
#include "lang.h"
#include "sensor_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "bounded_text.h"
#include "ini/ini_image.h"
#include "ini/ini_keys.h"
#include "ini/ini_reader.h"
#include "ini/ini_writer.h"
#include "ini/record_delete.h"
#include "testing/test_support.h"

namespace {

// Devices 0 and 2 carry sensors, device 1 does not.
std::unique_ptr<IniStructure> ThreeDevices() {
  auto ini = std::make_unique<IniStructure>();
  memset(ini.get(), 0, sizeof(IniStructure));
  StoreField(ini->Ups[0].Name, sizeof ini->Ups[0].Name, "Rack A");
  ini->Ups[0].HaveSensor = 1;
  StoreField(ini->Ups[1].Name, sizeof ini->Ups[1].Name, "Plain");
  StoreField(ini->Ups[2].Name, sizeof ini->Ups[2].Name, "Rack B");
  ini->Ups[2].HaveSensor = 1;
  return ini;
}

// The humidity limits are preset to the valid pair 100 and 0, so a test of the temperatures or the
// name is not refused for them. The device is a slot in the device table, not a row of the pick
// list; -1 means none chosen.
SensorEntries Entries(const char* name, int type, int device, int input, const char* up,
                      const char* down) {
  SensorEntries e;
  e.name = name;
  e.type = type;
  e.deviceSlot = device;
  e.input = input;
  e.tempUp = up;
  e.tempDown = down;
  e.humUp = "100";
  e.humDown = "0";
  return e;
}

TEST(TalquistSensorEditor, OpeningNamesTheFirstFreeSlotAndOffersOnlySensorDevices) {
  auto ini = ThreeDevices();
  std::vector<DevicePick> devices = SensorDevices(*ini);
  ASSERT_EQ(devices.size(), 2u);
  // Row and slot differ once a device is skipped: row 1 of the list is device slot 2.
  EXPECT_EQ(devices[1].slot, 2);
  EXPECT_EQ(devices[1].name, "Rack B");

  TempProgramDir texts;
  // The proposed name is built from a language text, so the texts must be loaded before the sensor
  // is opened.
  ASSERT_TRUE(LoadShippedTexts(texts, kLangConfigurator, 0));
  SensorOpening o;
  ASSERT_EQ(OpenSensor(*ini, kNewSensor, &o), 0);
  EXPECT_EQ(o.editIndex, 0);
  EXPECT_EQ(o.name, "Sensor 01");
  EXPECT_EQ(o.deviceRow, -1);
  // The free slot holds zeros, and a stored 0 would show as -20.0 for both temperatures. The view
  // has to give the defaults for a slot without a sensor.
  SensorThresholdView v = SensorThresholds(*ini, o.editIndex, kSensorHumidity);
  EXPECT_EQ(v.tempUp, "100");
  EXPECT_EQ(v.tempDown, "-20");
  EXPECT_EQ(v.humUp, "100");
  EXPECT_EQ(v.humDown, "0");

  // Slots count from 0 but the proposed names from 1, so with two slots taken index 2 gives
  // "Sensor 03".
  StoreField(ini->Sensors[0].Name, 64, "a");
  StoreField(ini->Sensors[1].Name, 64, "b");
  ASSERT_EQ(OpenSensor(*ini, kNewSensor, &o), 0);
  EXPECT_EQ(o.editIndex, 2);
  EXPECT_EQ(o.name, "Sensor 03");

  // Result 2 stands for a full table, 1 for no device with sensors. The second applies even to
  // opening the existing sensor 0.
  for (int s = 0; s < kMaxSensors; ++s) StoreField(ini->Sensors[s].Name, 64, "x");
  EXPECT_EQ(OpenSensor(*ini, kNewSensor, &o), 2);
  for (int d = 0; d < kMaxDevices; ++d) ini->Ups[d].HaveSensor = 0;
  EXPECT_EQ(OpenSensor(*ini, 0, &o), 1);
}

// A sensor whose device no longer carries sensors opens without a device, and
// its save then asks for one.
TEST(TalquistSensorEditor, StaleDeviceOpensUnselectedAndSaveAsksForADevice) {
  auto ini = ThreeDevices();
  StoreField(ini->Sensors[0].Name, 64, "Old");
  ini->Sensors[0].IndexUPS = 1;
  ini->Sensors[0].IndexSensor = 3;
  SensorOpening o;
  ASSERT_EQ(OpenSensor(*ini, 0, &o), 0);
  EXPECT_EQ(o.deviceRow, -1);
  EXPECT_EQ(o.input, 3);

  ini->Sensors[0].IndexUPS = 2;
  ASSERT_EQ(OpenSensor(*ini, 0, &o), 0);
  // The row is the place in the list of sensor devices: slot 2 is row 1, as slot 1 is left out.
  EXPECT_EQ(o.deviceRow, 1);
}

TEST(TalquistSensorEditor, RefusalsStoreNothing) {
  // Each row breaks one rule and keeps the rest valid, so the notice number tells which check
  // refused it. A comma counts as the decimal point: "100,1" is 100.1, just over the limit, as
  // -20.1 is just under it. Slot 5 lies inside the table but has no device, while 16 lies past its
  // end.
  struct Case {
    const char* what;
    SensorEntries entries;
    int text;
  } cases[] = {
      {"empty name", Entries("", 0, 0, 1, "30", "10"), 376},
      {"name of control characters only", Entries("\r\n", 0, 0, 1, "30", "10"), 376},
      {"quote in name", Entries("a\"b", 0, 0, 1, "30", "10"), kTextNoQuotes},
      {"no device", Entries("S", 0, -1, 1, "30", "10"), 248},
      {"pick naming no device", Entries("S", 0, 5, 1, "30", "10"), 248},
      {"pick past the table", Entries("S", 0, 16, 1, "30", "10"), 248},
      {"input in use", Entries("S", 0, 2, 4, "30", "10"), 377},
      {"upper empty", Entries("S", 0, 0, 1, "", "10"), 378},
      {"lower empty", Entries("S", 0, 0, 1, "30", ""), 378},
      {"below -20.0", Entries("S", 0, 0, 1, "30", "-20.1"), 379},
      {"above 100.0", Entries("S", 0, 0, 1, "100,1", "0"), 379},
      {"huge", Entries("S", 0, 0, 1, "99999999999999999999", "0"), 379},
      {"digits then letters", Entries("S", 0, 0, 1, "4x", "0"), 379},
      {"hexadecimal", Entries("S", 0, 0, 1, "30", "0x10"), 379},
      {"lower above upper", Entries("S", 0, 0, 1, "10", "10.1"), 381},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto ini = ThreeDevices();
    StoreField(ini->Sensors[1].Name, 64, "Taken");
    // Sensor 1 holds input 4 of device 2, the pair that the "input in use" row asks for.
    ini->Sensors[1].IndexUPS = 2;
    ini->Sensors[1].IndexSensor = 4;
    auto before = std::make_unique<IniStructure>(*ini);
    EXPECT_EQ(SaveSensor(*ini, 0, c.entries).text, c.text);
    // Comparing the whole structure catches a save that stores the name or device before a later
    // check refuses.
    EXPECT_EQ(memcmp(ini.get(), before.get(), sizeof(IniStructure)), 0);
  }

  // Humidity takes whole numbers from 0 to 100, with spaces around them and a plus sign allowed.
  // The temperatures stay at a valid 30 and 10, so the humidity checks decide the result.
  struct HumCase {
    const char* up;
    const char* down;
    int text;
  } hum[] = {{"", "20", 378}, {"80", "", 378}, {"101", "20", 380},
             {"80", "-1", 380}, {"20", "80", 381}, {"abc", "0", 380}, {"50x", "0", 380}, {" 50 ", "+0", 0}};
  for (const HumCase& c : hum) {
    SCOPED_TRACE(std::string(c.up) + "/" + c.down);
    auto ini = ThreeDevices();
    SensorEntries e = Entries("H", kSensorHumidity, 0, 1, "30", "10");
    e.humUp = c.up;
    e.humDown = c.down;
    EXPECT_EQ(SaveSensor(*ini, 0, e).text, c.text);
  }
}

// Renaming a sensor while keeping its device and input is no clash with itself.
TEST(TalquistSensorEditor, RenamedSensorKeepsItsOwnInput) {
  auto ini = ThreeDevices();
  ASSERT_EQ(SaveSensor(*ini, 0, Entries("Old", 0, 0, 2, "30", "10")).text, 0);
  EXPECT_EQ(SaveSensor(*ini, 0, Entries("New", 0, 0, 2, "30", "10")).text, 0);
  EXPECT_STREQ(ini->Sensors[0].Name, "New");
}

TEST(TalquistSensorEditor, TemperaturesRoundToTenthsAndShowWithPoint) {
  // Halves round away from zero: 25.45 is 254.5 tenths and gives 255. Rounding happens once, on
  // the full value: 25.549 is 255.49 tenths and gives 255, where rounding to hundredths first
  // would give 256. A value that rounds to zero loses its minus sign, so -0.04 shows as "0.0".
  struct Case {
    const char* typed;
    bool number;
    long tenths;
    const char* shown;
  } cases[] = {{"25.5", true, 255, "25.5"}, {"-5", true, -50, "-5.0"},  {"25,45", true, 255, "25.5"},
               {"-0.04", true, 0, "0.0"},  {"-20", true, -200, "-20.0"}, {" 7.", true, 70, "7.0"},
               {"7 ", true, 70, "7.0"},    {"+7", true, 70, "7.0"},     {"-0", true, 0, "0.0"},
               {"25.549", true, 255, "25.5"},
               // Never a prefix: these are no number at all.
               {"4x", false, 0, ""}, {"abc", false, 0, ""}, {"0x10", false, 0, ""}, {"1e3", false, 0, ""},
               {"", false, 0, ""},   {".", false, 0, ""},   {"2 5", false, 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    long tenths = 0;
    ASSERT_EQ(ReadTenths(c.typed, &tenths), c.number);
    if (c.number) {
      EXPECT_EQ(tenths, c.tenths);
      EXPECT_EQ(ShownTenths(tenths), c.shown);
    }
  }

  // A humidity refusal comes after the temperatures were read: the edits
  // already show the rounded values, and the corrected save stores them.
  auto ini = ThreeDevices();
  SensorEntries e = Entries("H", kSensorHumidity, 0, 1, "25.5", "-5");
  e.humUp = "120";
  SensorSaveResult r = SaveSensor(*ini, 0, e);
  EXPECT_EQ(r.text, 380);
  EXPECT_EQ(r.tempUpShown, "25.5");
  EXPECT_EQ(r.tempDownShown, "-5.0");
  e.tempUp = r.tempUpShown;
  e.tempDown = r.tempDownShown;
  e.humUp = "80";
  e.humDown = "20";
  ASSERT_EQ(SaveSensor(*ini, 0, e).text, 0);
  // The shown texts went back in as typed entries: "25.5" is 255 tenths plus 200, "-5.0" is -50
  // plus 200.
  EXPECT_EQ(ini->Sensors[0].TempThrUp, 455);
  EXPECT_EQ(ini->Sensors[0].TempThrDown, 150);

  // The bounds themselves, and equal thresholds, are accepted.
  EXPECT_EQ(SaveSensor(*ini, 1, Entries("T", 0, 0, 2, "100.0", "-20.0")).text, 0);
  EXPECT_EQ(ini->Sensors[1].TempThrUp, 1200);
  EXPECT_EQ(ini->Sensors[1].TempThrDown, 0);
  EXPECT_EQ(SaveSensor(*ini, 2, Entries("E", 0, 0, 3, "20", "20")).text, 0);
}

// Three sensors of different kinds saved, written by the real writer and read
// back by the real reader.
TEST(TalquistSensorEditor, ThreeKindsSavedAndReadBack) {
  // The writer puts sensor.ini into this directory, so it has to exist until the file has been
  // read back.
  TempProgramDir dir;
  auto ini = ThreeDevices();
  SensorEntries hum = Entries("Humid", kSensorHumidity, 0, 1, "30.5", "-2");
  hum.humUp = "80";
  hum.humDown = "20";
  SensorEntries dig = Entries("Door", kSensorDigital, 2, 6, "40", "0");
  dig.normallyOpen = true;
  dig.outputSensor = true;
  ASSERT_EQ(SaveSensor(*ini, 0, Entries("Room", kSensorTemperature, 0, 2, "35", "5")).text, 0);
  ASSERT_EQ(SaveSensor(*ini, 1, hum).text, 0);
  ASSERT_EQ(SaveSensor(*ini, 2, dig).text, 0);
  // A long UTF-8 name is cut whole characters first: 62 bytes of 'x', then a
  // two-byte letter that no longer fits.
  std::string longName(62, 'x');
  // The name field has 64 bytes, one of them for the terminating zero. The 62 letters leave one
  // byte free, and a plain byte cut would keep half of the last letter.
  longName += "\xC3\xA9";
  ASSERT_EQ(SaveSensor(*ini, 3, Entries(longName.c_str(), 0, 2, 1, "30", "10")).text, 0);

  INI = *ini;
  ASSERT_EQ(SaveSensorINI(), 0);
  // A separate zeroed structure receives the file, so a value missing from it cannot be covered by
  // what was saved.
  auto back = std::make_unique<IniStructure>();
  memset(back.get(), 0, sizeof(IniStructure));
  ASSERT_EQ(ReadIniFile(*back, kIniSensor, dir.file("sensor.ini").c_str()), 0);

  // The temperatures are the stored form, tenths plus 200: 30.5 gives 505 and -2 gives 180. The
  // 100 and 0 humidity limits of the other two kinds come from the preset in Entries.
  struct Row {
    const char* name;
    int type, ups, input, humUp, humDown, tUp, tDown, open, outUps, outSensor;
  } rows[] = {
      {"Room", 0, 0, 2, 100, 0, 550, 250, 0, 0, 0},
      {"Humid", 1, 0, 1, 80, 20, 505, 180, 0, 0, 0},
      {"Door", 2, 2, 6, 100, 0, 600, 200, 1, 0, 1},
  };
  for (int s = 0; s < 3; ++s) {
    SCOPED_TRACE(rows[s].name);
    const SensorConfig& r = back->Sensors[s];
    EXPECT_STREQ(r.Name, rows[s].name);
    EXPECT_EQ(r.SensorType, rows[s].type);
    EXPECT_EQ(r.IndexUPS, rows[s].ups);
    EXPECT_EQ(r.IndexSensor, rows[s].input);
    EXPECT_EQ(r.HumThrUp, rows[s].humUp);
    EXPECT_EQ(r.HumThrDown, rows[s].humDown);
    EXPECT_EQ(r.TempThrUp, rows[s].tUp);
    EXPECT_EQ(r.TempThrDown, rows[s].tDown);
    EXPECT_EQ(r.DgInputNormalOpen, rows[s].open);
    EXPECT_EQ(r.DgOutputEnableUps, rows[s].outUps);
    EXPECT_EQ(r.DgOutputEnableSensor, rows[s].outSensor);
  }
  EXPECT_EQ(std::string(back->Sensors[3].Name), std::string(62, 'x'));

  // The digital sensor turned into a temperature sensor drops its digital flags;
  // its stored values still show when it is opened as digital.
  SensorThresholdView v = SensorThresholds(*ini, 2, kSensorDigital);
  EXPECT_TRUE(v.digitalEnabled);
  EXPECT_TRUE(v.normallyOpen);
  EXPECT_TRUE(v.outputSensor);
  EXPECT_EQ(v.tempUp, "40.0");
  // The entries still carry both flags as true; the changed type alone makes the save store them
  // as 0.
  dig.type = kSensorTemperature;
  ASSERT_EQ(SaveSensor(*ini, 2, dig).text, 0);
  EXPECT_EQ(ini->Sensors[2].DgInputNormalOpen, 0);
  EXPECT_EQ(ini->Sensors[2].DgOutputEnableSensor, 0);
}

// Deleting a sensor moves the later ones down, and a new one in the freed last
// slot inherits nothing.
TEST(TalquistSensorEditor, DeleteMovesDownAndFreesTheLastSlotWhole) {
  auto ini = ThreeDevices();
  for (int s = 0; s < 5; ++s) {
    std::string name = "S" + std::to_string(s);
    // Each sensor gets its own input, s + 1, because a repeated one on device 0 would be refused.
    ASSERT_EQ(SaveSensor(*ini, s, Entries(name.c_str(), kSensorDigital, 0, s + 1, "30", "10")).text, 0);
  }
  // Fills the very last slot and sets a flag, so leftovers there would show after the delete.
  SensorEntries last = Entries("Last", kSensorDigital, 2, 1, "30", "10");
  last.outputUps = true;
  ASSERT_EQ(SaveSensor(*ini, kMaxSensors - 1, last).text, 0);
  DeleteSensor(*ini, 2);
  EXPECT_STREQ(ini->Sensors[2].Name, "S3");
  EXPECT_STREQ(ini->Sensors[3].Name, "S4");
  EXPECT_EQ(ini->Sensors[4].Name[0], '\0');
  // Moving the records down leaves a copy of the last one behind unless its slot is cleared whole;
  // emptying the name alone would keep the flag.
  EXPECT_EQ(ini->Sensors[kMaxSensors - 1].DgOutputEnableUps, 0);
  SensorThresholdView v = SensorThresholds(*ini, kMaxSensors - 1, kSensorDigital);
  EXPECT_FALSE(v.outputUps);
  // The default "100" shows that the slot counts as free; the deleted sensor's value would show as
  // "30.0".
  EXPECT_EQ(v.tempUp, "100");
}

}  // namespace
