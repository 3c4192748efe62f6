// What a modular system's device data mean on its pages: the system and
// cabinet status lines, the cabinet pictures' colours, the drawing's and the
// flow diagram's colours, the module shelters and the highest temperature.
// Every rule is a row of a table over the record's bits.
#pragma once

#include "metroStyle.h"

#include <QColor>

#include <array>
#include <cstdint>

struct DeviceData;

// A status line: language texts of state and alarm (0: empty) and colour.
struct JqwLine {
  int stateText;
  int alarmText;
  QColor colour;
};

// The language text of a system or cabinet state code.
int JqwStateText(uint8_t code);

JqwLine JqwSystemLine(const DeviceData &d);
// The line of cabinet record 0-3; false for any other index.
bool JqwCabinetLine(const DeviceData &d, int record, JqwLine *line);
// The picture colour of cabinet record 0-3 (light blue for any other index).
QColor JqwCabinetPictureColour(const DeviceData &d, int record);

// The cabinet's own state code (bytes 226-229) and its letter.
uint8_t JqwCabinetState(const DeviceData &d, int record);

struct JqwDrawingColours {
  QColor input, system, battery, output, bypass;
};
JqwDrawingColours JqwDrawingColoursOf(const DeviceData &d);

// The seven segment colours of the system's flow diagram; false when the
// state leaves the diagram as it is.
bool JqwFluxColours(const DeviceData &d, std::array<QColor, 7> *colours);

// Module shelter m (0-6): hidden, or shown with its element state.
struct ShelterState {
  bool shown;
  elemDesc_t state;
};
ShelterState JqwShelterState(uint8_t lo, uint8_t hi);

// The highest module and battery temperature, 0 when there is none.
int JqwHighestTemperature(const DeviceData &d);

// The u16 at a byte offset of the device data (0 beyond it).
uint16_t DataWord(const DeviceData &d, size_t offset);

// The picture of a module state code (0-6), nullptr for any other code.
const char *ModuleStatusPicture(unsigned code);
