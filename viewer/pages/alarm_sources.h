// The alarm and notice sources of every device family, as tables: which bit
// of the device record raises which language text in which colour class.
// AlarmPassOf turns a record into the ordered list of sources one pass of
// the alarm list evaluates; the list widgets apply it (alarm_list.h).
#pragma once

#include <QColor>

#include <cstdint>
#include <vector>

struct SMDevice;

enum class AlarmList : uint8_t { kSystem, kCabinet };

struct AlarmSource {
  AlarmList list;
  int text;        // language text
  uint8_t module;  // not 0: the entry reads "<text> <module>"
  bool active;
  QColor colour;   // of a new entry; invalid: the list's colour of the moment
  bool mixes;      // an active source mixes its colour into the list's colour
  bool refresh;    // an active source gives its existing entries the list's colour again
};

struct AlarmPass {
  bool known;  // false: a family without alarms (both buttons hidden, list kept)
  QColor systemStart, cabinetStart;
  bool cabinetLost;  // the cabinet list is rebuilt as one grey "not communicating" entry
  std::vector<AlarmSource> sources;
};

// topology: the single-UPS drawing (0 off-line); cabinetLive and
// cabinetRecord: the modular system's cabinet on screen (record 0-3).
AlarmPass AlarmPassOf(const SMDevice &device, int topology, bool cabinetLive, int cabinetRecord);

// The language text of the cabinet list's only entry while the cabinet is silent.
constexpr int kCabinetLostText = 345;
