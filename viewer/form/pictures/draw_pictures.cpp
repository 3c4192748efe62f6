// Draws every picture of the viewer's resources (viewer/form/images/).
//
//   viewer_draw_pictures viewer/form            redraw the committed files
//   viewer_draw_pictures --check viewer/form    compare (a test runs this)
//
// Shapes only, except the title on the full-page backgrounds, which is drawn
// as outlines of the Ubuntu font compiled into the tool.

#include "form_fonts.h"
#include "picture_tool.h"
#include "viewer_pictures.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (!formkit::RegisterFormFonts()) {
    std::fprintf(stderr, "the Ubuntu font is missing from the resources\n");
    return 1;
  }
  return formkit::PictureToolMain(argc, argv, ViewerPictures());
}
