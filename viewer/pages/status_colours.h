// The viewer's colour language: grey no data, light blue normal, dark blue on
// bypass, orange warning or battery, red alarm, transparent nothing drawn.
// Pure functions, so every page and every flow diagram agrees on them.
#pragma once

#include "metroStyle.h"

#include <QColor>

namespace status_colour {
extern const QColor kGrey;
extern const QColor kLightBlue;
extern const QColor kDarkBlue;
extern const QColor kOrange;
extern const QColor kRed;
extern const QColor kTransparent;
}  // namespace status_colour

// Colours are the same only when all four components are (an invalid colour
// equals nothing but another invalid colour).
bool SameColour(const QColor &a, const QColor &b);

// Folds a newly found condition colour a into the colour b gathered so far:
// red beats orange beats dark blue beats light blue, a grey in b stays, and a
// light blue (or any unlisted colour) a resets the result to light blue.
QColor MixStatusColours(const QColor &a, const QColor &b);

// The colour of a widget-library element state.
QColor ColourFromStatusCode(elemDesc_t state);

// The element state that makes a library icon show the given colour again.
elemDesc_t StyleStateFromColour(const QColor &colour);
