// Draws every picture of the viewer's resources (viewer/form/images/).
//
//   viewer_draw_pictures viewer/form            redraw the committed files
//   viewer_draw_pictures --check viewer/form    compare (a test runs this)
//
// Shapes only, except the title on the full-page backgrounds, which is drawn
// as outlines of the Ubuntu font compiled into the tool.

#include "picture_tool.h"
#include "viewer_pictures.h"

int main(int argc, char **argv) { return formkit::PictureToolMain(argc, argv, ViewerPictures); }
