/*
 * Turns the choices on the jobs page into a place in the configuration. The devices in use give
 * the family entries, the chosen entry's text gives a family, and family and row together give the
 * event text, the job's classes and its record. Rows count from 0, with the family's own events
 * first and the common ones after them.
 */
#include "jobs_page.h"

#include "config_lists.h"
#include "ini/device_type.h"
#include "ini/ini_image.h"
#include "ini/record_delete.h"
#include "return_button.h"
#include "script_check.h"
#include "text_numbers.h"

namespace {

constexpr int kCommonEventsText = 384;

// k counts from 0 within the common events, so callers take ownEvents off the row first.
bool CommonRepeatable(int k) { return k != 2 && k != 5 && k != 7; }

int FirstEventText(int code) {
  switch (code) {
    case 21: return 79;
    case 30: return 398;
    case 31: return 483;
    default: return 443;
  }
}

}  // namespace

std::vector<int> JobFamilyEntries(const IniStructure& ini) {
  bool ups = false, sts = false, kzd = false, jqw = false;
  for (const UpsConfig& d : ini.Ups) {
    if (d.Name[0] == '\0') continue;
    switch (GetDeviceTypeFromId(d.Type, sizeof d.Type)) {
      case kDevPloxa:
      case kDevVarko: ups = true; break;
      case kDevSts: sts = true; break;
      case kDevKzd: kzd = true; break;
      case kDevJqw: jqw = true; break;
      default: break;
    }
  }
  std::vector<int> entries;
  if (ups) entries.push_back(345);
  if (sts) entries.push_back(395);
  if (kzd) entries.push_back(396);
  if (jqw) {
    // The modules' entry 346 edits the UPS job table, while 299 has no row in the family table and
    // so falls to the JQW systems' family.
    entries.push_back(346);
    entries.push_back(299);
  }
  return entries;
}

int JobEventText(const JobFamily& family, int row) {
  if (row < 0 || row >= family.events) return 0;
  // In the UPS family row 21 gives 79 + 21 = 100, and row 22, the first common event, gives 384.
  return row < family.ownEvents ? FirstEventText(family.code) + row : kCommonEventsText + row - family.ownEvents;
}

bool JobRepeatable(const JobFamily& family, int row) {
  if (row < 0 || row >= family.events) return false;
  return row < family.ownEvents ? row % 2 == 0 : CommonRepeatable(row - family.ownEvents);
}

bool JobShutdownCapable(const JobFamily& family, int row) {
  if (family.code != 21 || row < 0 || row >= family.events) return false;
  return row < family.ownEvents ? row % 2 == 0 && row != 2 && row != 4 : CommonRepeatable(row - family.ownEvents);
}

JobRecord* SelectedJob(IniStructure& ini, const char* familyText, int row) {
  if (!familyText || row < 0) return nullptr;
  const JobFamily family = JobTableOfDeviceType(familyText);
  int count = 0;
  JobRecord* table = JobTableOfKind(ini, family.kind, &count);
  // The row has to fit both the family's event count and the count reported with the table before
  // it serves as an index.
  if (!table || row >= family.events || row >= count) return nullptr;
  return &table[row];
}

int StoreJobNumber(unsigned short* field, const std::string& text) {
  unsigned long value = 0;
  if (!text.empty() && ReadDecimal(text.c_str(), 65535, &value) != kNumberRead) return kTextOutOfRange;
  *field = static_cast<unsigned short>(value);
  return 0;
}

int ShutdownScriptNote(char* out, size_t outSize) {
  // Texts of the configurators' section: ready, missing, cannot start, reasons.
  static constexpr ScriptStateTexts kTexts = {560, 561, 562, {563, 564, 565, 566}};
  return ShutdownScriptStateLine(kTexts, out, outSize);
}
