// The daemon from its start to its end.
#pragma once

// Runs the daemon; returns its exit status (the termination signal ends the
// process with status 90 from the main loop instead).
int DaemonMain(int argc, char** argv);
