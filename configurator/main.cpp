// Talquist, the graphical configurator: loads the configuration into INI and
// its working copy INI1, shows the main window (or the start-up error in its
// message panel) and ends with status 1 when the save button found changes.
#include "form_fonts.h"
#include "mainwindow.h"
#include "prog_dir.h"
#include "talquist_core.h"

#include <QApplication>

#include <climits>
#include <unistd.h>

namespace {

// The directory of the running program file, whatever directory or link the
// program was started from; the start path when the kernel cannot tell.
void SetProgramDirectory(const char *argv0) {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n > 0) {
    path[n] = '\0';
    if (GetProgramDirectory(path, ProgramDirectory, sizeof ProgramDirectory) == 0) return;
  }
  SetProgramDirectoryFromArgv0(argv0 != nullptr ? argv0 : "");
}

}  // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  // Before the first font lookup: Qt keeps the family an earlier lookup fell back to.
  formkit::RegisterFormFonts();
  SetProgramDirectory(argc > 0 ? argv[0] : nullptr);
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
