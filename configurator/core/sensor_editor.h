// The sensor editor: which devices may carry a sensor, what the page shows for
// a sensor slot and its type, and the checks and storing of its save button.
#pragma once
#include <string>
#include <vector>

#include "editor_text.h"

struct IniStructure;

enum SensorKind { kSensorTemperature = 0, kSensorHumidity = 1, kSensorDigital = 2 };
constexpr int kNewSensor = 255;

enum SensorText {
  kTextSensorList = 353,
  kTextNoSensorDevice = 375,
  kTextSensorName = 376,
  kTextSensorNoDevice = 248,
  kTextSensorInputUsed = 377,
  kTextThresholdEmpty = 378,
  kTextTemperatureRange = 379,
  kTextHumidityRange = 380,
  kTextThresholdOrder = 381,
  kTextSensorsFull = 481,
};

// The configured devices that carry sensors, in slot order.
std::vector<DevicePick> SensorDevices(const IniStructure& ini);

// What the page shows when it opens.
struct SensorOpening {
  int editIndex = 0;
  std::string name;
  int type = kSensorTemperature;
  int deviceRow = -1;  // row of SensorDevices, -1 = no selection
  int input = 1;
};
// 0 ready, 1 no device carries a sensor, 2 all 32 slots in use (index 255 = new).
int OpenSensor(const IniStructure& ini, int index, SensorOpening* out);

// The threshold and digital widgets for slot's record shown as type.
struct SensorThresholdView {
  std::string tempUp, tempDown;
  bool humidityEnabled = false;
  std::string humUp, humDown;
  bool digitalEnabled = false;
  bool normallyOpen = false;
  bool outputUps = false, outputSensor = false;
};
SensorThresholdView SensorThresholds(const IniStructure& ini, int slot, int type);

// What the page holds when the save button is pressed.
struct SensorEntries {
  std::string name;
  int type = kSensorTemperature;
  int deviceSlot = -1;  // slot of the chosen device, -1 = none
  int input = 1;
  std::string tempUp, tempDown, humUp, humDown;
  bool normallyOpen = false;
  bool outputUps = false, outputSensor = false;
};
struct SensorSaveResult {
  int text = 0;  // 0 stored, else the text of the refusal
  // After the temperatures were read: the rounded values as the edits show
  // them from then on (as on reopening); empty when the check stopped before.
  std::string tempUpShown, tempDownShown;
};
SensorSaveResult SaveSensor(IniStructure& ini, int slot, const SensorEntries& entries);

// Reads a temperature typed with a decimal point or comma, rounded to tenths of
// a degree: blanks around it and a sign allowed, anything else makes it no
// number (false). Values far outside any threshold are held at a bound that no
// check accepts.
bool ReadTenths(const std::string& text, long* tenths);
// Tenths of a degree as "%.1f", as the editor shows a stored threshold.
std::string ShownTenths(long tenths);
