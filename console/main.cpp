/*
 * Passes the command line to BrennetMain, whose result becomes the exit status.
 */
#include "brennet.h"

int main(int argc, char** argv) { return BrennetMain(argc, argv); }
