#ifndef VELWIDGETS_VALUEFORMAT_H
#define VELWIDGETS_VALUEFORMAT_H

// Printf-style formatting of one number for a widget's value text, safe for
// any format a program or a form hands in. Internal to the library.
//
// Accepted: literal text, "%%", and at most one conversion
//   %[flags -+ #0][width][.precision][length]conversion
// with width and precision of at most two digits each and
//   d i u o x X   (length none, hh, h, l or ll): the value truncated towards
//                 zero and limited to the range of the length's type (none,
//                 hh and h: int; l and ll: 64 bits), then converted as printf
//                 does (so %u of -1 shows 4294967295);
//   f F e E g G   (length none or l): the value as a double.
// Anything else (a string, character or pointer conversion, %n, a '*' width
// or precision, a second conversion, a lone '%' at the end) is not accepted:
// the text is then the value in its shortest plain form (QString::number),
// so a wrong format never reads an argument that is not there.

#include <QString>

namespace velwidgets {

// The formatted text; *accepted (when given) tells whether the format was
// accepted or the plain form stands in for it.
QString FormatValue(const QString &format, double value, bool *accepted = nullptr);

// True when the format's one conversion takes an integer.
bool FormatTakesInteger(const QString &format);

}  // namespace velwidgets

#endif  // VELWIDGETS_VALUEFORMAT_H
