// The main of the desktop programs' window tests: offscreen unless a display is
// asked for, one application object, the form's fonts registered before any
// window is made.
#include <QApplication>
#include <gtest/gtest.h>

#include "form_fonts.h"

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!formkit::RegisterFormFonts()) return 1;
  return RUN_ALL_TESTS();
}
