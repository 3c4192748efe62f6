// Display strings of the device pages: measurements as the device sends them
// (0xFFFF is formatted like any value; the layout hides such rows), and the
// information page's nominal figures with their caption.
#pragma once

#include <QString>

#include <cstdint>

QString WholeText(uint16_t value);    // "%d"
QString TenthsText(uint16_t value);   // "%.1f" of value / 10
// Language texts of a number with its unit: the language says how hours and
// minutes, and an input voltage's caption, are written.
constexpr int kTextHoursMinutes = 1180;  // "%sh %sm"
constexpr int kTextInputVolts = 1182;    // "Vin(V)"
constexpr int kTextPhaseInputVolts = 1183;  // "Vin%s(V)"
QString AutonomyText(uint16_t minutes);  // "2h 5m" in English
// The caption of the input voltage: phase 0 the single phase, else phase 1..3.
QString InputVoltsCaption(int phase);
QString BatteryVoltageText(int deviceType, uint16_t vbat);
// Battery current; false when the device type shows none.
bool BatteryCurrentText(int deviceType, uint16_t ibat, uint8_t signField, QString *text);

// A nominal power row of the information page: its caption (a language text,
// or hidden, or left alone for unknown device types) and its value.
struct NominalRow {
  enum Caption { kKeep, kHidden, kText } caption;
  int text;       // language text when caption is kText
  double value;   // shown "%.1f"
};
NominalRow ApparentPowerRow(int deviceType, char ioConfiguration, uint16_t power, uint16_t nominalCode);
NominalRow ActivePowerRow(int deviceType, char ioConfiguration, uint16_t power, uint16_t activePower);

// The language texts of an input/output configuration: input and output;
// or, for a PLOXA device, whose character tells single- from three-phase
// only, one text (outputText 0). false for a character that names none.
bool IoConfigurationTexts(int deviceType, char io, int *inputText, int *outputText);
// The kind of device: a language text number (> 0) or a fixed name.
struct UpsTypeName {
  int text;
  const char *name;
};
UpsTypeName UpsTypeOf(char upsType);
// The number of batteries: the digit when it is not '0', else one per 12 V.
int BatteryCount(uint8_t digit, uint16_t nominalVBatt);

// Index (0-3) of the cabinet record that carries the letter, -1 for none.
struct JqwCabinetRecord;
int CabinetRecordIndex(const JqwCabinetRecord (&records)[4], uint8_t letter);
