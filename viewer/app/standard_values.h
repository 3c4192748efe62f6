// The measurements of a single UPS (and of a modular cabinet) as display
// strings in its DeviceEntry, and the entry's copy onto the pages.
#pragma once

#include <cstdint>

struct DeviceEntry;
struct SMDevice;
class Ui_MainWindow;

// Formats every measurement of the record into the entry and sets its five
// colours from the status word (all grey while communication is lost).
void FillStandardValues(DeviceEntry &entry, const SMDevice &device, int topology);

// Puts the entry on the standard, detail, modular and information pages:
// texts, bars, circles with their colours, and the nine icon states.
// recordCharge is the device record's own battery charge.
void ShowDisplayStrings(Ui_MainWindow &ui, const DeviceEntry &entry, uint16_t recordCharge);

// The battery temperature of a modular cabinet: the larger of the two
// temperatures of the cabinet record carrying the cabinet's letter, or -1
// when no record carries it.
int CabinetBatteryTemperature(const SMDevice &device);
