/*
 * Turns the records of an IniStructure into what the configuration lists show: a three-line rich
 * text and an icon per row, whether a record is in use, and the tab a device belongs to. Nothing
 * here writes to the structure or keeps state between calls. The functions that take a row type
 * check it and the index against kRowKinds, then hand one record to a row builder. The builders
 * take their words from LangText by number and pass stored strings through Escaped.
 */
#include "config_lists.h"

#include "bounded_text.h"
#include "ini/device_type.h"
#include "ini/ini_image.h"
#include "lang.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Stored names reach a rich-text label: a '<' in a name must show as itself.
std::string Escaped(const char* field, size_t width) {
  // Stopping at width as well as at the terminator keeps a completely filled field from being read
  // past its end.
  std::string out;
  for (size_t i = 0; i < width && field[i] != '\0'; ++i) {
    switch (field[i]) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      default: out += field[i];
    }
  }
  return out;
}
template <size_t N>
std::string Field(const char (&field)[N]) { return Escaped(field, N); }

std::string Text(int n) { return LangText(n); }

std::string Lines(const std::string& a, const std::string& b, const std::string& c) {
  return a + "<br>" + b + "<br>" + c;
}

// Connections 2 and 5 share one wording, and a value with no case gives text 242 alone, without a
// port or address.
std::string DeviceConnection(const UpsConfig& d) {
  switch (d.Connection) {
    case 0: return Text(191) + " - " + Field(d.Port);
    case 2:
    case 5: return Text(134) + " - " + Text(422) + " - " + Field(d.IPAddress);
    case 3: return Text(134) + " - " + Text(192) + " - " + Field(d.IPAddress);
    default: return Text(242);
  }
}

std::string DeviceRow(const UpsConfig& d) {
  // A multi-module device shows the identification of its transfer-switch model.
  char type[sizeof d.Type];
  // The stored identification "VARKO41201XX" is shown as "VARKO31201XX". The change is made in a
  // local copy, so the record keeps its '4'.
  std::memcpy(type, d.Type, sizeof type);
  if (type[5] == '4') type[5] = '3';
  return Lines(Field(d.Name), Escaped(type, sizeof type), DeviceConnection(d));
}

// A device slot read from a file may name no device at all.
std::string DeviceName(const IniStructure& ini, unsigned slot) {
  // The range test comes first because the name test reads Ups[slot]. With "?" the sensor or
  // schedule row still shows its other parts.
  if (slot >= kMaxDevices || ini.Ups[slot].Name[0] == '\0') return "?";
  return Field(ini.Ups[slot].Name);
}

std::string SensorRow(const IniStructure& ini, const SensorConfig& s) {
  // SensorType is the index: 0 gives text 357, 2 gives 359. A larger value leaves the middle line
  // blank, so the row keeps its three lines.
  static const int kKinds[] = {357, 358, 359};
  const std::string kind = s.SensorType < 3 ? Text(kKinds[s.SensorType]) : std::string();
  return Lines(Field(s.Name), kind, DeviceName(ini, s.IndexUPS) + " - " + std::to_string(s.IndexSensor));
}

// Time is read as a time_t and shown in the local time zone. Recurrence picks the parts printed
// before the hour and minute: 1 the full date, 2 nothing more, 3 a weekday, 4 the number in Day.
// With Recurrence 3 and Day 2 the weekday is text 229.
std::string ScheduleTime(const ScheduleEntry& e) {
  const time_t t = static_cast<time_t>(e.Time);
  struct tm tm {};
  localtime_r(&t, &tm);
  char out[160];
  switch (e.Recurrence) {
    case 1:
      std::snprintf(out, sizeof out, "%s - %02u.%02u.%04u %02u:%02u", LangText(223), unsigned(tm.tm_mday),
                    unsigned(tm.tm_mon + 1), unsigned(tm.tm_year + 1900), unsigned(tm.tm_hour), unsigned(tm.tm_min));
      break;
    case 2:
      std::snprintf(out, sizeof out, "%s - %02u:%02u", LangText(224), unsigned(tm.tm_hour), unsigned(tm.tm_min));
      break;
    case 3:
      // The weekday texts are 227-233; a day byte beyond them names none.
      std::snprintf(out, sizeof out, "%s - %s %02u:%02u", LangText(225), e.Day < 7 ? LangText(227 + e.Day) : "?",
                    unsigned(tm.tm_hour), unsigned(tm.tm_min));
      break;
    case 4:
      std::snprintf(out, sizeof out, "%s - %d %02u:%02u", LangText(226), int(e.Day), unsigned(tm.tm_hour),
                    unsigned(tm.tm_min));
      break;
    default: return Text(278);
  }
  return out;
}

std::string ScheduleRow(const IniStructure& ini, const ScheduleEntry& e) {
  // Indexed by Action; 0 and values above 7 both give text 278. From index 1 on, the order is that
  // of comboBoxActionScheduler in form_texts.cpp, so the two lists must change together.
  static const int kActions[] = {278, 273, 274, 142, 275, 276, 277, 72};
  const int action = e.Action <= 7 ? kActions[e.Action] : 278;
  return Lines(DeviceName(ini, e.UpsIndex), Text(action), ScheduleTime(e));
}

struct RowKind {
  const char* icon;
  int records;
};
// Indexed by ListRowType, so the rows must stay in the order of that enum. The first three have
// the same bound because they all read the Ups table.
const RowKind kRowKinds[kRowTypes] = {
    {":/images/talquist/ups grande.png", kMaxDevices},
    {":/images/talquist/jqw.png", kMaxDevices},
    {":/images/talquist/switch.png", kMaxDevices},
    {":/images/talquist/jqw system 46x46.png", kMaxModular},
    {":/images/talquist/parallelo.png", kMaxGroups},
    {":/images/talquist/sensori.png", kMaxSensors},
    {":/images/talquist/mail_list.png", kMaxRecipients},
    {":/images/talquist/sms_list.png", kMaxRecipients},
    {":/images/talquist/scheduler.png", kMaxSchedules},
};

}  // namespace

int DeviceListOf(const IniStructure& ini, int slot) {
  if (slot < 0 || slot >= kMaxDevices || ini.Ups[slot].Name[0] == '\0') return -1;
  switch (GetDeviceTypeFromId(ini.Ups[slot].Type, sizeof ini.Ups[slot].Type)) {
    case kDevPloxa:
    case kDevVarko: return kRowUps;
    case kDevJqw: return kRowJqw;
    case kDevSts:
    case kDevKzd: return kRowSts;
    default: return -1;
  }
}

TabLocks ComputeTabLocks(const IniStructure& ini) {
  int ups = 0, jqw = 0;
  for (int slot = 0; slot < kMaxDevices; ++slot) {
    const int list = DeviceListOf(ini, slot);
    // Each comparison adds 0 or 1. One UPS and one JQW device leave the group tab locked and open
    // the modular-system tab.
    ups += list == kRowUps;
    jqw += list == kRowJqw;
  }
  return {ups < 2, jqw == 0};
}

bool ListRecordUsed(const IniStructure& ini, unsigned type, int index) {
  if (type >= kRowTypes || index < 0 || index >= kRowKinds[type].records) return false;
  switch (type) {
    // A used slot counts for all three device types here; DeviceListOf tells which tab it belongs
    // to.
    case kRowUps:
    case kRowJqw:
    case kRowSts: return ini.Ups[index].Name[0] != '\0';
    case kRowJqwSystem: return ini.Modular[index].Name[0] != '\0';
    case kRowGroup: return ini.Groups[index].Name[0] != '\0';
    case kRowSensor: return ini.Sensors[index].Name[0] != '\0';
    case kRowEmail: return ini.EmailRecipients[index].Name[0] != '\0';
    case kRowSms: return ini.SmsRecipients[index].Name[0] != '\0';
    default: return ini.Schedules[index].Action != 0;
  }
}

std::string ListRowText(const IniStructure& ini, unsigned type, int index) {
  // Only the bounds are checked, not ListRecordUsed: a free group still gives three lines, the
  // first one empty.
  if (type >= kRowTypes || index < 0 || index >= kRowKinds[type].records) return {};
  switch (type) {
    case kRowUps:
    case kRowJqw:
    case kRowSts: return DeviceRow(ini.Ups[index]);
    case kRowJqwSystem:
      return Lines(Field(ini.Modular[index].Name), "---", Text(134) + " - " + Text(192));
    case kRowGroup: return Lines(Field(ini.Groups[index].Name), "---", Text(134) + " - " + Text(192));
    case kRowSensor: return SensorRow(ini, ini.Sensors[index]);
    case kRowEmail:
      return Lines(Field(ini.EmailRecipients[index].Name), "-", Field(ini.EmailRecipients[index].EmailAddress));
    case kRowSms: return Lines(Field(ini.SmsRecipients[index].Name), "-", Field(ini.SmsRecipients[index].TelNumber));
    default: return ScheduleRow(ini, ini.Schedules[index]);
  }
}

const char* ListRowIcon(unsigned type) { return type < kRowTypes ? kRowKinds[type].icon : ""; }
