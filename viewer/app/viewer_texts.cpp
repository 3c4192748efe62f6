/*
 * Turns language texts and raw char fields into QStrings and composes labels and messages from
 * them. StartupMessageFor looks a state up in a table, takes either a numbered text through T or a
 * fixed string, and then appends the reason held in a shared buffer, if there is one.
 */
#include "viewer_texts.h"

#include <cstring>

#include "lang.h"
#include "viewer_startup.h"

QString T(int n) {
  const char *text = LangText(n);
  return QString::fromUtf8(text != nullptr ? text : "");
}

QString RowLabel(std::initializer_list<QString> parts, int maxChars) {
  QString label;
  for (const QString &p : parts) {
    // The address test keeps the separator after an empty first part: "" and "A" give " - A".
    if (!label.isEmpty() || &p != parts.begin()) label += " - ";
    label += p;
  }
  // A negative limit, the default, leaves the label whole, while 0 empties it.
  if (maxChars >= 0 && label.size() > maxChars) label.truncate(maxChars);
  return label;
}

QString FieldText(const char *field, size_t width) {
  // UTF-8 as the configurators store it; a broken sequence shows U+FFFD.
  return QString::fromUtf8(field, static_cast<int>(strnlen(field, width)));
}

namespace {
struct StartupMessage {
  int state;
  int text;           // language text, or 0
  const char *fixed;  // without language texts
};
const StartupMessage kStartupMessages[] = {
    {kStartupNoSegment, 6, nullptr},
    {kStartupNoMapping, 740, nullptr},
    {kStartupNoRecordMemory, 5, nullptr},
    {kStartupNoTexts, 0, "Cannot load language strings file !"},
    {kStartupNoTextMemory, 0, "Low memory for strings !"},
    {kStartupNoIni, 0, "Cannot load initialization file !"},
};
}  // namespace

void StartupMessageFor(int state, QString *message, QString *caption) {
  message->clear();
  caption->clear();
  // A state that the table lacks leaves both strings empty. The caption depends on the numeric
  // order of the states: those below kStartupNoTexts use text 711.
  for (const StartupMessage &m : kStartupMessages)
    if (m.state == state) {
      *message = m.text != 0 ? T(m.text) : QString::fromLatin1(m.fixed);
      // Without loaded texts the button says in fixed English what it does.
      *caption = state < kStartupNoTexts ? T(711) : QStringLiteral("Close");
    }
  if (state == kStartupNoSegment && StartupSegmentReason[0] != '\0')
    *message += QLatin1Char('\n') + QString::fromUtf8(StartupSegmentReason);
  if ((state == kStartupNoIni || state == kStartupNoTexts) && StartupFileReason[0] != '\0')
    *message += QLatin1Char('\n') + QString::fromUtf8(StartupFileReason);
}
