// Talquist, the graphical configurator: loads the configuration into INI and
// its working copy INI1, shows the main window (or the start-up error in its
// message panel) and ends with status 1 when the save button found changes.
#include "form_fonts.h"
#include "mainwindow.h"
#include "prog_dir.h"
#include "talquist_core.h"

#include <QApplication>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  // Before the first font lookup: Qt keeps the family an earlier lookup fell back to.
  formkit::RegisterFormFonts();
  SetOwnProgramDirectory(argc > 0 ? argv[0] : "");
  TalquistStartup(argc, argv);
  {
    MainWindow window;
    mainWindow = &window;
    window.show();
    app.exec();
    mainWindow = nullptr;
  }
  TalquistFinish();
  return TalquistExitStatus();
}
