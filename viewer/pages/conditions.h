// What an operator reads about one condition wherever the viewer shows it:
// the status line, the alarm list and its badge take the text and the class
// from this one table, and the text is the daemon's own words for the
// condition, as its event log writes them (tools/viewer_texts keeps the
// language files so). A condition the daemon logs no event for has no event
// text.
#pragma once

#include <QColor>
#include <QString>

#include <cstddef>
#include <cstdint>

enum class ConditionClass : uint8_t { kAlarm, kWarning, kInformation };

struct Condition {
  int text;       // the viewer's language text
  int eventText;  // the daemon's event text of the condition (0: none)
  ConditionClass cls;
};

// The table's row of a viewer text; nullptr when the text names no condition of it.
const Condition *ConditionOfText(int text);
// Every row, for whoever needs them all (the tests).
const Condition *Conditions(size_t *count);

// The colour of a class: red alarm, orange warning, light blue information.
const QColor &ClassColour(ConditionClass cls);
// The colour of a text by its row, else fallback (a state that is no condition).
QColor ConditionColour(int text, const QColor &fallback);

// The words of a condition: the language text, followed by the module
// number where one of several modules has it (module 0: none).
QString ConditionWords(int text, unsigned module = 0);

// The multi-module device's output module m (1-8) in fault: one text each.
constexpr int kKzdModuleFaultFirst = 826;
