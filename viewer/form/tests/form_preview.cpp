// Development tool: the viewer's form offscreen as a PNG, in the starting
// state the main window gives it.
//
//   QT_QPA_PLATFORM=offscreen build/bin/form_preview out.png --page pageNoSelect --drawer open
//   ... --lang [DIR]   with the English texts of DIR/langnew_00.ini (default: the sources' data/)
//
// The window is a stand-in with the form's slots (they do nothing), so the
// preview shows the form without the viewer's link and threads.

#include "bounded_text.h"
#include "form_fonts.h"
#include "form_preview.h"
#include "form_state.h"
#include "lang.h"
#include "language_texts.h"
#include "prog_dir.h"
#include "ui_mainwindow.h"
#include "viewer_form_recording_host.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  formkit::RegisterFormFonts();

  // --lang [DIR] is this tool's own option; the rest go to the preview frame.
  bool lang = false;
  std::string langDir = KV_SOURCE_DATA_DIR "/";
  std::vector<char *> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--lang") != 0) {
      args.push_back(argv[i]);
      continue;
    }
    lang = true;
    if (i + 1 < argc && argv[i + 1][0] != '-') langDir = std::string(argv[++i]) + "/";
  }
  if (lang) {
    CopyText(ProgramDirectory, sizeof ProgramDirectory, langDir.c_str());
    if (AllocLanguageStrings() != 0 || LoadLanguageStrings(kLangViewer, 0) != 0) {
      std::fprintf(stderr, "form_preview: no viewer texts in %slangnew_00.ini\n", langDir.c_str());
      return 1;
    }
  }

  const int previewArgc = static_cast<int>(args.size());
  args.push_back(nullptr);

  formkit::PreviewSetup setup;
  setup.build = [lang] {
    auto *host = new FormRecordingHost;
    auto *ui = new Ui_MainWindow;  // lives as long as the tool
    ui->setupUi(host);
    ApplyFormStartState(*ui, NeutralBranding());
    if (lang) ApplyLanguageTexts(host, *ui, NeutralBranding());
    return host;
  };
  // The open drawers, where the main window's animations end.
  setup.drawerOpenMoves = QStringList{"frameCommandNoSelect=475,0", "frameCommand=330,0"};
  return formkit::FormPreviewMain(previewArgc, args.data(), setup);
}
