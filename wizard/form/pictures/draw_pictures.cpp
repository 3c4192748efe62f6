// Draws every picture of the wizard's resources (wizard/form/images/).
//
//   wizard_draw_pictures wizard/form            redraw the committed files
//   wizard_draw_pictures --check wizard/form    compare (a test runs this)

#include "form_fonts.h"
#include "picture_tool.h"
#include "wizard_pictures.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (!formkit::RegisterFormFonts()) {
    std::fprintf(stderr, "the Ubuntu font is missing from the resources\n");
    return 1;
  }
  return formkit::PictureToolMain(argc, argv, WizardPictures());
}
