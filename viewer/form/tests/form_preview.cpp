// Development tool: the viewer's form offscreen as a PNG, in the starting
// state the main window gives it.
//
//   QT_QPA_PLATFORM=offscreen build/bin/form_preview out.png --page pageNoSelect --drawer open
//
// The window is a stand-in with the form's slots (they do nothing), so the
// preview shows the form without the viewer's link and threads.

#include "form_fonts.h"
#include "form_preview.h"
#include "form_state.h"
#include "ui_mainwindow.h"
#include "viewer_form_recording_host.h"

#include <QApplication>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  formkit::RegisterFormFonts();
  formkit::PreviewSetup setup;
  setup.build = [] {
    auto *host = new FormRecordingHost;
    auto *ui = new Ui_MainWindow;  // lives as long as the tool
    ui->setupUi(host);
    ApplyFormStartState(*ui, true);
    return host;
  };
  // The open drawers, where the main window's animations end.
  setup.drawerOpenMoves = QStringList{"frameCommandNoSelect=475,0", "frameCommand=330,0"};
  return formkit::FormPreviewMain(argc, argv, setup);
}
