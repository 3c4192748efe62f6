#include "valueformat.h"

#include <climits>
#include <cmath>

namespace velwidgets {
namespace {

bool IsFlag(QChar c) {
  return c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char(' ') || c == QLatin1Char('#') ||
         c == QLatin1Char('0');
}

bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

struct Conversion {
  bool found = false;
  bool integer = false;
  bool isUnsigned = false;
  bool wide = false;     // length l or ll: 64 bits
  QString prefix;        // literal text before the conversion ("%%" already "%")
  QString suffix;        // literal text after it
  QByteArray pattern;    // "%" flags width .precision (without length and conversion)
  char conversion = 0;
};

// Splits the format into the literal text before and after its one
// conversion ("%%" becomes "%") and the pieces of that conversion. Returns
// false for a format that the formatter does not accept.
bool Parse(const QString &format, Conversion *out) {
  QString *literal = &out->prefix;
  const int n = format.size();
  int i = 0;
  while (i < n) {
    const QChar c = format.at(i);
    if (c != QLatin1Char('%')) {
      literal->append(c);
      ++i;
      continue;
    }
    ++i;
    if (i < n && format.at(i) == QLatin1Char('%')) {
      literal->append(QLatin1Char('%'));
      ++i;
      continue;
    }
    if (out->found) return false;  // one value, one conversion
    QByteArray pattern("%");
    while (i < n && IsFlag(format.at(i))) {
      pattern.append(format.at(i).toLatin1());
      ++i;
    }
    int digits = 0;
    while (i < n && IsAsciiDigit(format.at(i))) {
      if (++digits > 2) return false;
      pattern.append(format.at(i).toLatin1());
      ++i;
    }
    if (i < n && format.at(i) == QLatin1Char('.')) {
      pattern.append('.');
      ++i;
      digits = 0;
      while (i < n && IsAsciiDigit(format.at(i))) {
        if (++digits > 2) return false;
        pattern.append(format.at(i).toLatin1());
        ++i;
      }
    }
    QByteArray length;
    while (i < n && (format.at(i) == QLatin1Char('h') || format.at(i) == QLatin1Char('l'))) {
      length.append(format.at(i).toLatin1());
      ++i;
    }
    if (i >= n) return false;
    const ushort conv = format.at(i).unicode();
    ++i;
    switch (conv) {
      case 'd':
      case 'i':
      case 'u':
      case 'o':
      case 'x':
      case 'X':
        if (!length.isEmpty() && length != "h" && length != "hh" && length != "l" && length != "ll") return false;
        out->integer = true;
        out->isUnsigned = conv != 'd' && conv != 'i';
        out->wide = length.startsWith('l');
        break;
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
        if (!length.isEmpty() && length != "l") return false;
        out->integer = false;
        break;
      default:
        return false;
    }
    // h and hh narrow the value the way printf does; a 32- or 64-bit integer
    // carries it to the formatter below.
    if (length == "h" || length == "hh") pattern.append(length);
    out->conversion = static_cast<char>(conv);
    out->pattern = pattern;
    out->found = true;
    literal = &out->suffix;
  }
  return true;
}

// Truncation towards zero, limited to [lo, hi]; not-a-number gives 0.
long long Truncate(double value, long long lo, long long hi) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(lo)) return lo;
  if (value >= static_cast<double>(hi)) return hi;
  return static_cast<long long>(value);
}

}  // namespace

bool FormatTakesInteger(const QString &format) {
  Conversion c;
  return Parse(format, &c) && c.found && c.integer;
}

QString FormatValue(const QString &format, double value, bool *accepted) {
  Conversion c;
  const bool ok = Parse(format, &c);
  if (accepted) *accepted = ok;
  if (!ok) return QString::number(value);
  if (!c.found) return c.prefix.isNull() ? QString(QLatin1String("")) : c.prefix;

  QString number;
  // The format handed to asprintf is rebuilt here from checked pieces and
  // always names exactly one argument of the type passed.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
  if (c.integer) {
    if (c.wide) {
      const long long v = Truncate(value, LLONG_MIN, LLONG_MAX);
      const QByteArray pattern = c.pattern + "ll" + c.conversion;
      number = c.isUnsigned ? QString::asprintf(pattern.constData(), static_cast<unsigned long long>(v))
                            : QString::asprintf(pattern.constData(), v);
    } else {
      const int v = static_cast<int>(Truncate(value, INT_MIN, INT_MAX));
      const QByteArray pattern = c.pattern + c.conversion;
      number = c.isUnsigned ? QString::asprintf(pattern.constData(), static_cast<unsigned>(v))
                            : QString::asprintf(pattern.constData(), v);
    }
  } else {
    const QByteArray pattern = c.pattern + c.conversion;
    number = QString::asprintf(pattern.constData(), value);
  }
#pragma GCC diagnostic pop
  return c.prefix + number + c.suffix;
}

}  // namespace velwidgets
