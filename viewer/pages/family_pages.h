// Puts the modular system, transfer switch and multi-module device pages on
// the form, from the GUI's own copy of the device record. The window's
// one-second refresh calls these.
#pragma once

#include <cstdint>

class QLabel;
class Ui_MainWindow;
struct DeviceEntry;
struct SMDevice;

// Modular system: the system line, the cabinet pictures and the line of the
// cabinet record on screen (0-3; any other index leaves that line alone).
void ShowJqwState(Ui_MainWindow &ui, const SMDevice &device, int cabinetRecord);
// The system's measures into the display record and its temperatures on the
// drawing and the battery page.
void ShowJqwValues(Ui_MainWindow &ui, const SMDevice &device, DeviceEntry &entry);
// The network squares of cabinets A-D: by the communication of the cabinets'
// slots in the shared segment (cabinetRefs: slot + 1 each, 0 none) for a local system, else by the
// record's own cabinet letter (cabinetRefs nullptr).
void ShowJqwNetworkFrames(Ui_MainWindow &ui, const SMDevice &device, const uint16_t *cabinetRefs,
                          const SMDevice *segment, int segmentCount);
void ShowJqwShelters(Ui_MainWindow &ui, const SMDevice &device, bool cabinetLive);
void ShowJqwFlux(Ui_MainWindow &ui, const SMDevice &device);
// Shows the tabs of the cabinets present in the record.
void ShowCabinetTabs(Ui_MainWindow &ui, const SMDevice &device);
// The module-state picture of a code (an empty picture for codes above 6).
void SetModuleStatusPixmap(QLabel *label, unsigned code);

// Transfer switch.
void LayoutStsPage(Ui_MainWindow &ui, const SMDevice &device);
void ShowStsPage(Ui_MainWindow &ui, const SMDevice &device);
void ShowStsState(Ui_MainWindow &ui, const SMDevice &device);

// Multi-module device.
void ShowKzdPage(Ui_MainWindow &ui, const SMDevice &device);
void ShowKzdState(Ui_MainWindow &ui, const SMDevice &device);

// Switch symbols and sensor contacts that only show a state: a click on them
// changes nothing.
void MakeStateIndicators(Ui_MainWindow &ui);
