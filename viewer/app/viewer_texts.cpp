#include "viewer_texts.h"

#include <cstring>

#include "lang.h"

QString T(int n) {
  const char *text = LangText(n);
  return QString::fromUtf8(text != nullptr ? text : "");
}

QString RowLabel(std::initializer_list<QString> parts, int maxChars) {
  QString label;
  for (const QString &p : parts) {
    if (!label.isEmpty() || &p != parts.begin()) label += " - ";
    label += p;
  }
  if (maxChars >= 0 && label.size() > maxChars) label.truncate(maxChars);
  return label;
}

QString FieldText(const char *field, size_t width) {
  return QString::fromLatin1(field, static_cast<int>(strnlen(field, width)));
}
