// What a multi-module device's status characters mean on its page: the
// input and system icons, each output module's icon and branch, and the
// status line.
#pragma once

#include <QColor>

#include <array>
#include <cstdint>

struct DeviceData;

constexpr int kKzdModules = 8;

struct KzdModule {
  bool inUse;     // state character not '0'
  bool recolour;  // false: a character outside '0'-'6' keeps the icon's colour
  QColor icon;
};

struct KzdView {
  QColor input, system;
  std::array<KzdModule, kKzdModules> modules;
  std::array<QColor, 18> flux;
};
KzdView KzdViewOf(const DeviceData &d);

// The state text and its colour (the alarm label stays empty).
struct KzdLine {
  int text;
  unsigned module;  // not 0: the text names this module (ConditionWords)
  QColor colour;
};
KzdLine KzdStatusLine(const DeviceData &d);

// The device data offsets of the eight output currents (0.1 A).
extern const uint16_t kKzdCurrentOffsets[kKzdModules];
