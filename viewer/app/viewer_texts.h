// Language texts and row labels for the viewer's window.
#pragma once

#include <QString>
#include <initializer_list>

// Language text n of the viewer's section.
QString T(int n);

// Parts joined by " - ", cut to at most maxChars characters: texts of any
// length give a label of bounded size.
QString RowLabel(std::initializer_list<QString> parts, int maxChars = -1);

// A fixed-width UTF-8 text field (no terminator when full) as a QString; an
// invalid sequence shows the replacement character.
QString FieldText(const char *field, size_t width);

// The message panel of a failed start-up (state 1..6): its message, and the
// caption of its one button (empty while no language texts exist: the form's
// own caption is kept then).
void StartupMessageFor(int state, QString *message, QString *caption);
