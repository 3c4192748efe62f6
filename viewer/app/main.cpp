// Merilon, the viewer: start-up, the window, and the release by start-up state.
#include <QApplication>

#include "form_fonts.h"
#include "lang.h"
#include "mainwindow.h"
#include "viewer_startup.h"
#include "viewer_texts.h"

namespace {

// The message of a failed start-up; the button caption stays the form's own
// while no language texts exist (states 5 and 6).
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

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  formkit::RegisterFormFonts();
  const int state = viewerStartup(argc, argv);
  QString message, caption;
  for (const StartupMessage &m : kStartupMessages)
    if (m.state == state) {
      message = m.text != 0 ? T(m.text) : QString::fromLatin1(m.fixed);
      if (state <= kStartupNoTexts) caption = T(711);
    }
  {
    MainWindow window(nullptr, state, message, caption);
    if (state == kStartupOk) window.startViewer();
    window.show();
    app.exec();
  }
  viewerRelease();
  return 0;
}
