// The labels of the device pages that show values at run time, and the one
// rule for how they show in every language: a number (measurement, battery
// time) is never cut, so its label is wide enough for its widest value at the
// form's font; a text (status line, identification) that no wording fits is
// drawn elided with "…" and carries its whole text as tool tip. The caption
// check measures every label here at its widest value in every language.
#pragma once

#include <cstddef>

class QWidget;

enum class ValueKind {
  kBatteryTime,  // hours and minutes in the language's words
  kWhole,        // a whole measurement ("%d")
  kTenths,       // a measurement in tenths ("%.1f")
  kSignedTenths, // a battery current in tenths, "-" when it discharges
  kText,         // a status or identification text
};

struct ValueLabel {
  const char *name;  // object name in the form
  ValueKind kind;
};

const ValueLabel *ValueLabels(size_t *count);

// The widest battery time a page shows: 99 h 59 min (a longer one is no
// battery time a UPS reports; the rows hide "no value").
constexpr int kWidestBatteryMinutes = 99 * 60 + 59;

// Once, after setupUi: every text label of the table draws elided when its
// text is wider than the label.
void PrepareValueLabels(QWidget *root);
