#include "conditions.h"

#include "status_colours.h"

#include "lang.h"

using namespace status_colour;

namespace {

constexpr ConditionClass A = ConditionClass::kAlarm;
constexpr ConditionClass W = ConditionClass::kWarning;
constexpr ConditionClass I = ConditionClass::kInformation;

// One row per text; several texts of one condition carry the same words (the
// status line's and the alarm list's numbers of it), so they take one class.
const Condition kConditions[] = {
    // Single UPS: the status word's events and the bits that raise them.
    {369, 21, A},  // UPS fault
    {351, 19, W},  // battery low
    {352, 17, W},  // on battery
    {586, 17, W},
    {359, 38, A},  // battery fault
    {362, 40, A},  // bypass supply out of tolerance
    {368, 34, A},  // overtemperature
    {741, 32, A},  // UPS alarm
    {353, 32, A},
    {742, 36, A},  // overload
    {37, 36, A},   // PLOXA status bits that raise it, in both namings
    {38, 36, A},
    {39, 36, A},
    {40, 36, A},
    {41, 36, A},
    {42, 36, A},
    {233, 36, A},
    {234, 36, A},
    {235, 36, A},
    {236, 36, A},
    {237, 36, A},
    {238, 36, A},
    {365, 42, W},  // UPS warning
    // The output off is a state the status line shows as information; the
    // daemon logs no event for it.
    {582, 0, I},
    {36, 0, I},  // PLOXA status and alarm bits that raise it
    {232, 0, I},
    {151, 0, I},
    {152, 0, I},
    // Transfer switch: the status characters its second status line names.
    {634, 169, A},  // load not supplied - output off
    {637, 165, A},  // source 2 failure
    {638, 163, A},  // source 1 failure
    {645, 177, W},  // static switch warning
    {646, 0, W},
    {648, 175, A},  // static switch overload
    {649, 173, A},  // static switch output fault
    {651, 163, A},
    {656, 167, A},  // source switch open
    {658, 163, A},
    {659, 165, A},
    {664, 167, A},
    {667, 181, I},  // maintenance bypass switch closed
    {668, 181, I},
    {669, 181, I},
    {670, 181, I},
    // Multi-module device: input and system bits, the modules' states.
    {818, 207, A},  // input failure
    {819, 207, A},
    {820, 205, W},  // input out of tolerance
    {821, 205, W},
    {823, 201, W},  // system warning
    {824, 203, A},  // system fault
    {825, 203, A},
    {kKzdModuleFaultFirst + 0, 209, A},  // output module 1-8 fault
    {kKzdModuleFaultFirst + 1, 211, A},
    {kKzdModuleFaultFirst + 2, 213, A},
    {kKzdModuleFaultFirst + 3, 215, A},
    {kKzdModuleFaultFirst + 4, 217, A},
    {kKzdModuleFaultFirst + 5, 219, A},
    {kKzdModuleFaultFirst + 6, 221, A},
    {kKzdModuleFaultFirst + 7, 223, A},
    {835, 225, A},  // an output module shut down by a fault
    {836, 0, W},    // module warning
    {837, 0, W},    // module warning, level 2
};

}  // namespace

const Condition *ConditionOfText(int text) {
  for (const Condition &c : kConditions)
    if (c.text == text) return &c;
  return nullptr;
}

const Condition *Conditions(size_t *count) {
  *count = sizeof kConditions / sizeof kConditions[0];
  return kConditions;
}

const QColor &ClassColour(ConditionClass cls) {
  switch (cls) {
    case ConditionClass::kAlarm: return kRed;
    case ConditionClass::kWarning: return kOrange;
    default: return kLightBlue;
  }
}

QColor ConditionColour(int text, const QColor &fallback) {
  const Condition *c = ConditionOfText(text);
  return c != nullptr ? ClassColour(c->cls) : fallback;
}

QString ConditionWords(int text, unsigned module) {
  const QString words = QString::fromUtf8(LangText(text));
  return module != 0 ? words + QString::asprintf(" %u", module) : words;
}
