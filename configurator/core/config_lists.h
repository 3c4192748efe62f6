// The configuration page's lists without widgets: which device belongs to
// which device tab, the locks of the group and modular-system tabs, and the
// three-line text of every kind of list row.
#pragma once

#include <string>

struct IniStructure;

enum ListRowType : unsigned {
  kRowUps = 0,
  kRowJqw = 1,
  kRowSts = 2,
  kRowJqwSystem = 3,
  kRowGroup = 4,
  kRowSensor = 5,
  kRowEmail = 6,
  kRowSms = 7,
  kRowSchedule = 8,
  kRowTypes = 9,
};

// Row type 0-2 of the device tab that lists device `slot`; -1 for a free
// slot, a slot out of range or an identification nobody recognises.
int DeviceListOf(const IniStructure& ini, int slot);

// The group tab needs two UPS devices, the modular-system tab one JQW device.
struct TabLocks {
  bool groupLocked;
  bool jqwSystemLocked;
};
TabLocks ComputeTabLocks(const IniStructure& ini);

// Whether record `index` of row type `type` is in use (a named record; a
// schedule with an action).
bool ListRecordUsed(const IniStructure& ini, unsigned type, int index);

// The row's rich text ("<br>" between lines, stored texts escaped); empty for
// a type above 8 or an index outside its table.
std::string ListRowText(const IniStructure& ini, unsigned type, int index);

// The resource path of the row type's icon; empty for a type above 8.
const char* ListRowIcon(unsigned type);
