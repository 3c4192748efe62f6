// The daemon's command-line options, applied in the order given.
#pragma once

// Applies the options. clearSegment carries out "-clear" at its place in the
// order and returns 0 or a shared-memory result. Returns -1 to go on with the
// start-up, or the exit status when an option ends the program ("-install",
// "-remove", a failed "-clear").
int ProcessOptions(int argc, char** argv, int (*clearSegment)());
