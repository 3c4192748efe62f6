/*
 * Turns raw device readings and configuration characters into display values: finished strings, or
 * the number of a language text with a scaled value. Where device types encode a quantity
 * differently, the type chooses the rule. Nothing is kept between calls, and captions fetch their
 * language text at each call.
 */
#include "value_text.h"

#include <cstdio>

#include "lang.h"
#include "lang_format.h"
#include "shm/device_data.h"

QString WholeText(uint16_t value) { return QString::number(value); }

QString TenthsText(uint16_t value) { return QString::asprintf("%.1f", value / 10.0); }

// 135 minutes give "2" and "15", which go into the language's pattern as strings.
QString AutonomyText(uint16_t minutes) {
  char hours[8];
  char rest[8];
  snprintf(hours, sizeof hours, "%d", minutes / 60);
  snprintf(rest, sizeof rest, "%d", minutes % 60);
  char text[kLanguageTextSize];
  LangFormat(text, sizeof text, kTextHoursMinutes, hours, rest);
  return QString::fromUtf8(text);
}

QString InputVoltsCaption(int phase) {
  if (phase <= 0) return QString::fromUtf8(LangText(kTextInputVolts));
  char number[8];
  snprintf(number, sizeof number, "%d", phase);
  char text[kLanguageTextSize];
  LangFormat(text, sizeof text, kTextPhaseInputVolts, number);
  return QString::fromUtf8(text);
}

QString BatteryVoltageText(int deviceType, uint16_t vbat) {
  return deviceType == 14 ? WholeText(vbat) : TenthsText(vbat);
}

// For type 14 a signField of 0 means minus, so 35 gives "-3.5"; type 24 gets no sign. Other types
// return false and leave *text untouched.
bool BatteryCurrentText(int deviceType, uint16_t ibat, uint8_t signField, QString *text) {
  if (deviceType == 14) {
    *text = (signField == 0 ? QStringLiteral("-") : QString()) + TenthsText(ibat);
    return true;
  }
  if (deviceType == 24) {
    *text = TenthsText(ibat);
    return true;
  }
  return false;
}

namespace {
bool NoNominalRows(int t) { return t == 8 || t == 30 || t == 31; }
bool ScaledByConfiguration(int t) { return t == 21 || t == 24; }

// The unit of both power rows follows the apparent power P: a large unit
// from 3000 (single phase) or from 30 (three phase).
bool LargeUnit(char io, uint16_t p) { return io == '1' ? p > 2999 : p >= 30; }
// The limits must match LargeUnit, and p decides for both rows, or number and unit would disagree.
// Three phase: p = 200, v = 180 gives 18.0, but p = 20, v = 18 gives 1800.
double Scaled(char io, uint16_t p, uint16_t v) {
  if (io == '1') return p > 2999 ? v / 1000.0 : v;
  return p >= 30 ? v / 10.0 : v * 100.0;
}
}  // namespace

NominalRow ApparentPowerRow(int t, char io, uint16_t p, uint16_t code) {
  if (NoNominalRows(t)) return {NominalRow::kHidden, 0, 0};
  if (ScaledByConfiguration(t)) return {NominalRow::kText, LargeUnit(io, p) ? 116 : 115, Scaled(io, p, p)};
  // The division is done in whole numbers before the cast: code 3065 gives 65 / 10 = 6.
  if (t == 14) return {NominalRow::kText, 116, static_cast<double>((code > 2999 ? code - 3000 : code) / 10)};
  return {NominalRow::kKeep, 0, 0};
}

NominalRow ActivePowerRow(int t, char io, uint16_t p, uint16_t a) {
  if (NoNominalRows(t)) return {NominalRow::kHidden, 0, 0};
  if (ScaledByConfiguration(t)) return {NominalRow::kText, LargeUnit(io, p) ? 114 : 113, Scaled(io, p, a)};
  if (t == 14) return {NominalRow::kText, 114, static_cast<double>(a)};
  return {NominalRow::kKeep, 0, 0};
}

bool IoConfigurationTexts(int deviceType, char io, int *in, int *out) {
  if (deviceType == 14) {
    if (io != '3' && io != '4') return false;
    *in = io == '3' ? 195 : 196;
    *out = 0;
    return true;
  }
  if (io < '1' || io > '4') return false;
  // Bit 1 of k decides the input, bit 0 the output: '3' gives k = 2, so 196 in and 195 out.
  const int k = io - '1';
  *in = (k & 2) ? 196 : 195;
  *out = (k & 1) ? 196 : 195;
  return true;
}

// Returns either a text number with a null name, or 0 with a name; an unknown character gets an
// empty name, not null.
UpsTypeName UpsTypeOf(char c) {
  if (c >= '1' && c <= '4') return {303 + (c - '1'), nullptr};
  struct Row {
    char c;
    const char *name;
  };
  static const Row kNames[] = {{'5', "ATS"}, {'6', "STS"}, {'7', "KZD"}, {'C', "Combo Cabinet"}, {'P', "Power Cabinet"}};
  for (const Row &row : kNames)
    if (row.c == c) return {0, row.name};
  return {0, ""};
}

int BatteryCount(uint8_t digit, uint16_t nominalVBatt) {
  // A '0' means the count is derived: 240 / 12 = 20.
  if (digit != '0') return digit - '0';
  return nominalVBatt / 12;
}

// Records are found by their letter, not their position; the first match wins, and -1 means none.
int CabinetRecordIndex(const JqwCabinetRecord (&records)[4], uint8_t letter) {
  for (int i = 0; i < 4; ++i)
    if (records[i].Letter == letter) return i;
  return -1;
}
