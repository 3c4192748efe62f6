// Language texts and row labels for the viewer's window.
#pragma once

#include <QString>
#include <initializer_list>

// Language text n of the viewer's section.
QString T(int n);

// Parts joined by " - ", cut to at most maxChars characters: texts of any
// length give a label of bounded size.
QString RowLabel(std::initializer_list<QString> parts, int maxChars = -1);

// A fixed-width text field (no terminator when full) as a QString.
QString FieldText(const char *field, size_t width);
