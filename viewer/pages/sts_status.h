// What a transfer switch's status characters (bytes 416-427) mean on its
// page: the icon colours, the switch symbols' positions, the flow colours and
// the status line. Only bits 0-3 of each character are read.
#pragma once

#include <QColor>

#include <array>
#include <cstdint>

struct DeviceData;

struct StsIcons {
  QColor source1, source2, system1, system2, output;
  bool preferredSource2;  // the second source is the preferred one
};

// The switch symbols (closed = checked); the bypass ones are set only for
// UPSType '6' (setBypass false: leave them as they are).
struct StsSwitches {
  bool source1, source2, output;
  bool setBypass, bypass1, bypass2;
};

struct StsView {
  StsIcons icons;
  StsSwitches switches;
  std::array<QColor, 14> flux;
  bool setFlux67;  // segments 6 and 7 belong to UPSType '6' only
};
// bypass1/bypass2: whether the bypass symbols show closed now (the output
// icon's rule looks at them).
StsView StsViewOf(const DeviceData &d, bool bypass1Closed, bool bypass2Closed);

// The status line: state and alarm texts (0: empty), each in the colour of
// its own condition, as the alarm list shows it: an alarm named on the second
// line does not turn the source the load is on into an alarm.
struct StsLine {
  int stateText;
  int alarmText;
  QColor colour;       // of the state
  QColor alarmColour;  // of the alarm text
};
// The colour of "load on source N": light blue on the preferred source, dark
// blue on the other one (the status line, the alarm list and the drawing).
QColor StsSourceColour(bool onSource2, bool preferred2);
StsLine StsStatusLine(const DeviceData &d);

// The offsets of the measures this page shows that the decoder fills from
// the answer's per-phase triples: source 2 voltage 3 and load 2's current.
constexpr size_t kStsSource2Vin3 = 268;
constexpr size_t kStsLoad2Current = 392;
