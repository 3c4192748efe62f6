// Development tool: the configurator's form offscreen as a PNG, in the
// starting state the main window gives it.
//
//   QT_QPA_PLATFORM=offscreen build/bin/talquist_form_preview out.png --page pageConfigDevice
//   ... out.png --show widgetMessageError
//   ... out.png --show frameCalloutSMS --hide frameAddScheduler ...
//
// --show NAME shows a widget and every widget above it, each raised over its
// siblings (the overlays and their callouts); --hide NAME hides one. The
// slots of the window do nothing, so the preview shows the form alone.

#include "form_fonts.h"
#include "form_preview.h"
#include "mainwindow.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <vector>

namespace {

struct Visibility {
  QString name;
  bool show;
};

bool Apply(QWidget *root, const Visibility &v) {
  QWidget *w = root->findChild<QWidget *>(v.name);
  if (!w) {
    std::fprintf(stderr, "talquist_form_preview: no widget '%s'\n", qPrintable(v.name));
    return false;
  }
  if (!v.show) {
    w->hide();
    return true;
  }
  for (QWidget *p = w; p && p != root; p = p->parentWidget()) {
    p->show();
    p->raise();
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  formkit::RegisterFormFonts();
  // The frame knows --page and --move; --show and --hide are taken out here.
  std::vector<char *> rest;
  std::vector<Visibility> visibility;
  for (int i = 0; i < argc; ++i) {
    const QString opt = argv[i];
    if ((opt == "--show" || opt == "--hide") && i + 1 < argc) {
      visibility.push_back({QString::fromLocal8Bit(argv[++i]), opt == "--show"});
      continue;
    }
    rest.push_back(argv[i]);
  }
  bool ok = true;
  formkit::PreviewSetup setup;
  setup.build = [&visibility, &ok] {
    auto *window = new MainWindow;  // lives as long as the tool
    for (const Visibility &v : visibility) ok = Apply(window, v) && ok;
    return window;
  };
  const int result = formkit::FormPreviewMain(static_cast<int>(rest.size()), rest.data(), setup);
  return ok ? result : 1;
}
