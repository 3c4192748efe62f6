// The alarm lists of the device page: one pass adds the entries of sources
// that became active, drops those that went off, and sums each list up on
// its notification button (count and icon).
#pragma once

class Ui_MainWindow;
struct SMDevice;

// cabinetLive and cabinetRecord: the modular system's cabinet on screen.
void UpdateAlarmLists(Ui_MainWindow &ui, const SMDevice &device, int topology, bool cabinetLive, int cabinetRecord);

// The notification picture of a list's colour.
const char *NotificationPicture(const class QColor &colour);
