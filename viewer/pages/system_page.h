// The system page on the form: the environment sensors of the device on
// screen and the parallel group it belongs to.
#pragma once

class Ui_MainWindow;
class QAbstractButton;
struct GroupConfig;
struct SensorConfig;
struct SMDevice;
struct UpsConfig;

// Shows the frames of the sensors the device has, with their names (from the
// configuration records of device slot `slot`) and kinds.
void LayoutSensorPages(Ui_MainWindow &ui, const SMDevice &device, const SensorConfig *records, int recordCount,
                       int slot);
void ShowSensorValues(Ui_MainWindow &ui, const SMDevice &device);

// The group's units (names from `devices`, states and measures from the
// device slots of the shared segment), its autonomy and charge by rank and its mean load.
void ShowParallelPage(Ui_MainWindow &ui, const GroupConfig &group, const UpsConfig *devices, const SMDevice *segment,
                      int segmentCount, int topology);
