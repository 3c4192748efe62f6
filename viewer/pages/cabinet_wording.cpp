#include "cabinet_wording.h"

#include "lang.h"

namespace {

// Texts that name only part and class end in their own number; the words
// before it are the part and class in the language's own order.
QString WordsBeforeNumber(int n) {
  const QString text = QString::fromUtf8(LangText(n));
  const QString tail = QString::asprintf(" %d", n);
  return text.endsWith(tail) ? text.left(text.size() - tail.size()) : QString();
}

// Per class: a system text and a cabinet text that both name only part and class.
struct ClassPair {
  int system, cabinet;
};
constexpr ClassPair kClasses[] = {{311, 344}, {313, 347}, {316, 349}};  // warning, alarm, information

}  // namespace

QString CabinetWording(int n) {
  const QString text = QString::fromUtf8(LangText(n));
  for (const ClassPair &c : kClasses) {
    const QString system = WordsBeforeNumber(c.system), cabinet = WordsBeforeNumber(c.cabinet);
    if (system.isEmpty() || cabinet.isEmpty()) continue;
    if (text == QString::asprintf("%s %d", system.toUtf8().constData(), n))
      return QString::asprintf("%s %d", cabinet.toUtf8().constData(), n);
  }
  return text;
}
