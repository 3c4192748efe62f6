// Merilon, the viewer: start-up, the window, and the release by start-up state.
#include <QApplication>

#include "form_fonts.h"
#include "mainwindow.h"
#include "viewer_startup.h"
#include "viewer_texts.h"

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  formkit::RegisterFormFonts();  // before any font lookup
  const int state = viewerStartup(argc, argv);
  QString message, caption;
  StartupMessageFor(state, &message, &caption);
  {
    MainWindow window(nullptr, state, message, caption);
    if (state == kStartupOk) window.startViewer();
    window.show();
    app.exec();
  }  // the window's end stops the poll thread before the record and segment go
  viewerRelease();
  return 0;
}
