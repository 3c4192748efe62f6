// Draws every picture of the wizard's resources (wizard/form/images/).
//
//   wizard_draw_pictures wizard/form            redraw the committed files
//   wizard_draw_pictures --check wizard/form    compare (a test runs this)

#include "picture_tool.h"
#include "wizard_pictures.h"

int main(int argc, char **argv) { return formkit::PictureToolMain(argc, argv, WizardPictures); }
