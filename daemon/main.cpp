// Korvanix, the UPS monitoring daemon.
#include "core/startup.h"
#include "core/steps.h"

int main(int argc, char** argv) {
  // The subsystems built into this program plug in here; the others stay empty.
  return DaemonMain(argc, argv);
}
