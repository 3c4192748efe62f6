/*
 * Backs the sensor page from opening to saving. OpenSensor picks the slot and the row in the
 * SensorDevices list, SensorThresholds gives the texts and switches for a sensor type, and
 * SaveSensor checks the typed entries and writes the record. Temperatures travel as whole tenths
 * of a degree, read by ReadTenths and printed by ShownTenths, and gain a fixed offset only in the
 * stored record. A slot is in use when its name is not empty.
 */
#include "sensor_editor.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "bounded_text.h"
#include "ini/ini_image.h"
#include "text_numbers.h"

namespace {

constexpr long kTempMinTenths = -200;  // -20.0 degrees
constexpr long kTempMaxTenths = 1000;  // 100.0 degrees
// The offset keeps the unsigned field from going below zero: -20.0 is stored as 0 and 100.0 as
// 1200.
constexpr long kTempOffset = 200;      // stored as tenths + 200
constexpr long kFarOut = 1000000;      // beyond every check, still no overflow

bool Blank(const std::string& s) { return s.empty(); }

const char* SkipBlanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// Digits into *v, held at kFarOut so no length of text can overflow.
const char* ReadDigits(const char* p, long* v, bool* any) {
  for (; isdigit(static_cast<unsigned char>(*p)); ++p) {
    // Once v reaches 10,000,000, further digits are consumed but no longer added; the callers then
    // cut the result down to kFarOut.
    if (*v < kFarOut * 10) *v = *v * 10 + (*p - '0');
    *any = true;
  }
  return p;
}

// A whole number with an optional sign and blanks around it, nothing else.
bool ReadWhole(const std::string& text, long* value) {
  const char* p = SkipBlanks(text.c_str());
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  long v = 0;
  bool any = false;
  p = ReadDigits(p, &v, &any);
  // At least one digit is required, so a lone sign fails. *value is written only on success.
  if (!any || *SkipBlanks(p) != '\0') return false;
  if (v > kFarOut) v = kFarOut;
  *value = negative ? -v : v;
  return true;
}

std::string Tenths(long tenths, char point) {
  char buf[32];
  long whole = (tenths < 0 ? -tenths : tenths);
  // The sign is printed on its own because whole / 10 would lose it: -5 tenths has a whole part of
  // 0 and must read "-0.5".
  snprintf(buf, sizeof buf, "%s%ld%c%ld", tenths < 0 ? "-" : "", whole / 10, point, whole % 10);
  return buf;
}

}  // namespace

// Works in hundredths and rounds once at the end: "23,25" gives 2325, then (2325 + 5) / 10 = 233
// tenths. Digits from the third decimal on cannot change that result, so "23.249" gives 232. Both
// ".5" and "20." are accepted, a lone "." is not.
bool ReadTenths(const std::string& text, long* tenths) {
  const char* p = SkipBlanks(text.c_str());
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  long hundredths = 0;
  bool any = false;
  p = ReadDigits(p, &hundredths, &any);
  hundredths *= 100;
  if (*p == '.' || *p == ',') {
    ++p;
    if (isdigit(static_cast<unsigned char>(*p))) {
      hundredths += 10 * (*p++ - '0');
      any = true;
    }
    if (isdigit(static_cast<unsigned char>(*p))) hundredths += (*p - '0');
    while (isdigit(static_cast<unsigned char>(*p))) ++p;  // beyond rounding
  }
  if (!any || *SkipBlanks(p) != '\0') return false;
  // Half a tenth rounds away from zero, on the typed decimals, not a binary fraction.
  long t = (hundredths + 5) / 10;
  if (t > kFarOut) t = kFarOut;
  *tenths = negative ? -t : t;
  return true;
}

std::string ShownTenths(long tenths) { return Tenths(tenths, '.'); }

std::vector<DevicePick> SensorDevices(const IniStructure& ini) {
  std::vector<DevicePick> out;
  for (int d = 0; d < kMaxDevices; ++d) {
    const UpsConfig& u = ini.Ups[d];
    if (u.HaveSensor == 0 || u.Name[0] == '\0') continue;
    // One byte more than the field leaves room for the terminator when a name fills its whole
    // width.
    char name[sizeof u.Name + 1];
    FIELD_TO_STRING(u.Name, name);
    out.push_back({d, name});
  }
  return out;
}

// *out is written only when 0 is returned. An index outside the table gives 2, the same answer as
// a full table.
int OpenSensor(const IniStructure& ini, int index, SensorOpening* out) {
  std::vector<DevicePick> devices = SensorDevices(ini);
  if (devices.empty()) return 1;
  SensorOpening o;
  if (index == kNewSensor) {
    o.editIndex = FirstFreeSlot(ini.Sensors);
    if (o.editIndex < 0) return 2;
    o.name = NewRecordName(kTextNewSensorName, o.editIndex);
  } else {
    if (index < 0 || index >= kMaxSensors) return 2;
    const SensorConfig& s = ini.Sensors[index];
    o.editIndex = index;
    char name[sizeof s.Name + 1];
    FIELD_TO_STRING(s.Name, name);
    o.name = name;
    // A stored type the page does not know opens as temperature.
    o.type = s.SensorType <= kSensorDigital ? static_cast<int>(s.SensorType) : 0;
    o.input = s.IndexSensor;
    // A device that no longer carries sensors (or no longer exists) is not
    // offered, so the page opens without a device.
    if (s.IndexUPS < kMaxDevices) {
      const char* want = ini.Ups[s.IndexUPS].Name;
      for (size_t r = 0; r < devices.size(); ++r)
        if (strncasecmp(devices[r].name.c_str(), want, sizeof ini.Ups[0].Name) == 0 &&
            devices[r].slot == s.IndexUPS) {
          // The row counts only devices that carry sensors: with such devices in slots 2 and 5, a
          // sensor on slot 5 gets row 1.
          o.deviceRow = static_cast<int>(r);
          break;
        }
    }
  }
  *out = o;
  return 0;
}

// The type comes from the caller and not from the record, so the page can show another kind before
// it is saved. An unnamed slot gets the widest temperature limits, 100 and -20, as defaults.
SensorThresholdView SensorThresholds(const IniStructure& ini, int slot, int type) {
  SensorThresholdView v;
  if (slot < 0 || slot >= kMaxSensors) return v;
  const SensorConfig& s = ini.Sensors[slot];
  bool stored = s.Name[0] != '\0';
  if (stored) {
    v.tempUp = ShownTenths(static_cast<long>(s.TempThrUp) - kTempOffset);
    v.tempDown = ShownTenths(static_cast<long>(s.TempThrDown) - kTempOffset);
  } else {
    v.tempUp = "100";
    v.tempDown = "-20";
  }
  if (type == kSensorHumidity) {
    v.humidityEnabled = true;
    v.humUp = stored ? std::to_string(s.HumThrUp) : "100";
    v.humDown = stored ? std::to_string(s.HumThrDown) : "0";
  } else if (type == kSensorDigital) {
    v.digitalEnabled = true;
    v.normallyOpen = s.DgInputNormalOpen != 0;
    v.outputUps = s.DgOutputEnableUps != 0;
    v.outputSensor = s.DgOutputEnableSensor != 0;
  }
  return v;
}

// All checks come before the first write, so a refusal leaves the record as it was. They run from
// name to device, input and thresholds, and the first failure decides the text.
SensorSaveResult SaveSensor(IniStructure& ini, int slot, const SensorEntries& e) {
  SensorSaveResult r;
  if (slot < 0 || slot >= kMaxSensors) {
    r.text = kTextSensorsFull;
    return r;
  }
  std::string name = CleanTypedName(e.name);
  if (name.empty()) {
    r.text = kTextSensorName;
    return r;
  }
  if (name.find('"') != std::string::npos) {
    r.text = kTextNoQuotes;
    return r;
  }
  // A pick must name a configured device: never store a reference to nothing.
  int d = e.deviceSlot;
  if (d < 0 || d >= kMaxDevices || ini.Ups[d].Name[0] == '\0') {
    r.text = kTextSensorNoDevice;
    return r;
  }
  // The record being edited never counts against itself, whatever its name.
  for (int s = 0; s < kMaxSensors; ++s) {
    const SensorConfig& other = ini.Sensors[s];
    if (s == slot || other.Name[0] == '\0') continue;
    // One input of a device can belong to one sensor only; the same input number on another device
    // is no conflict.
    if (other.IndexUPS == d && other.IndexSensor == e.input) {
      r.text = kTextSensorInputUsed;
      return r;
    }
  }
  if (Blank(e.tempUp) || Blank(e.tempDown)) {
    r.text = kTextThresholdEmpty;
    return r;
  }
  long up = 0, down = 0;
  if (!ReadTenths(e.tempUp, &up) || !ReadTenths(e.tempDown, &down)) {
    r.text = kTextTemperatureRange;
    return r;
  }
  // Filled before the range check, so a value refused as out of range or out of order is still
  // shown rounded.
  r.tempUpShown = ShownTenths(up);
  r.tempDownShown = ShownTenths(down);
  // Both values are held against both ends, so an upper limit of -30 with a lower one of -10 is
  // reported as a range error, not as a wrong order.
  if (down < kTempMinTenths || up > kTempMaxTenths || up < kTempMinTenths || down > kTempMaxTenths) {
    r.text = kTextTemperatureRange;
    return r;
  }
  if (down > up) {
    r.text = kTextThresholdOrder;
    return r;
  }
  // These defaults are what a new or changed sensor of another kind stores, since its humidity
  // entries are never read.
  long humUp = 100, humDown = 0;
  if (e.type == kSensorHumidity) {
    if (Blank(e.humUp) || Blank(e.humDown)) {
      r.text = kTextThresholdEmpty;
      return r;
    }
    if (!ReadWhole(e.humUp, &humUp) || !ReadWhole(e.humDown, &humDown)) {
      r.text = kTextHumidityRange;
      return r;
    }
    if (humDown < 0 || humUp > 100 || humUp < 0 || humDown > 100) {
      r.text = kTextHumidityRange;
      return r;
    }
    if (humUp < humDown) {
      r.text = kTextThresholdOrder;
      return r;
    }
  }
  SensorConfig& s = ini.Sensors[slot];
  const uint8_t type = static_cast<uint8_t>(e.type >= 0 && e.type <= kSensorDigital ? e.type : 0);
  // Thresholds of another kind are not shown: a stored sensor that keeps its
  // kind keeps them; a new one, or one of another kind, starts clean.
  const bool sameKind = s.Name[0] != '\0' && s.SensorType == type;
  // sameKind has to be settled before these writes, as they replace the name and type it is
  // derived from.
  StoreName(s.Name, sizeof s.Name, name);
  s.SensorType = type;
  s.IndexUPS = static_cast<uint8_t>(d);
  s.IndexSensor = static_cast<uint8_t>(e.input);
  if (e.type == kSensorHumidity || !sameKind) {
    s.HumThrUp = static_cast<uint8_t>(humUp);
    s.HumThrDown = static_cast<uint8_t>(humDown);
  }
  // The range check leaves -200 to 1000 here, so the sum is 0 to 1200 and fits the field.
  s.TempThrUp = static_cast<uint16_t>(up + kTempOffset);
  s.TempThrDown = static_cast<uint16_t>(down + kTempOffset);
  bool digital = e.type == kSensorDigital;
  if (digital || !sameKind) {
    // A new or changed sensor that is not digital gets all three switches cleared, whatever the
    // entries hold.
    s.DgInputNormalOpen = digital && e.normallyOpen ? 1 : 0;
    s.DgOutputEnableUps = digital && e.outputUps ? 1 : 0;
    s.DgOutputEnableSensor = digital && e.outputSensor ? 1 : 0;
  }
  return r;
}
