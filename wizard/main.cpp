// Quorvell, the setup wizard: a first installation's language, one UPS and its
// shutdown policy. Exit status 1 when the last Save found changes, else 0.

#include <QApplication>

#include "form_fonts.h"
#include "mainwindow.h"
#include "wizard_core.h"

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  WizardStartup(argc, argv);
  formkit::RegisterFormFonts();
  {
    MainWindow window;
    window.show();
    app.exec();
  }
  WizardFinish();
  return WizardExitStatus();
}
