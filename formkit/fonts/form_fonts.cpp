#include "form_fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QString>

// The resource collection lives in this static library; pull it in here.
static void InitFontResources() { Q_INIT_RESOURCE(formkit_fonts); }

namespace formkit {

bool RegisterFormFonts() {
  InitFontResources();
  bool ok = true;
  for (const char *path : {":/fonts/Ubuntu-R.ttf", ":/fonts/Ubuntu-B.ttf"})
    ok = QFontDatabase::addApplicationFont(QString::fromLatin1(path)) >= 0 && ok;
  // A window with a style sheet does not pass its own font on to the widgets
  // created inside it, so the forms' "inherit Ubuntu from the window" only
  // holds when Ubuntu is also the application's default family.
  QFont font = QGuiApplication::font();
  font.setFamily(QStringLiteral("Ubuntu"));
  QGuiApplication::setFont(font);
  return ok;
}

}  // namespace formkit
