// Every process a test starts comes from ForkChild, so that none outlives the
// test program: each child runs in a process group of its own and gets
// SIGKILL when the test program dies (parent-death signal); the test program
// adopts the children's own children (a daemon that went into the
// background); and what still runs when the program ends - normally, by a
// failed assertion's abort or by a fatal signal - is killed.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// fork() for a test: in the child, its own process group and the parent-death
// signal (a child whose parent is already gone ends at once). -1 on failure.
pid_t ForkChild();

// Runs args[0] (a path) with args through ForkChild: standard output and
// error go to outputFile (made anew), from the folder cwd when one is given.
// The child's pid, or -1.
pid_t SpawnProgram(const std::vector<std::string>& args, const std::string& outputFile, const char* cwd = nullptr);

// Sends sig to pid once pid runs a program of its own (it has called exec)
// and has a handler for sig in place: a signal sent in the first milliseconds
// of a start meets the default action instead (a daemon stopped that way ends
// with 128+sig and leaves its segment behind). After timeoutMs it is sent
// anyway, so a program that never takes sig still gets it. kill()'s result.
int SignalOnceCaught(pid_t pid, int sig, int timeoutMs = 60000);

// A child reaped by the caller: its group is no longer ended at exit.
void ForgetChild(pid_t pid);

// Processes whose program lies in dir (the test's program directory) are the
// test's too, wherever they were reparented.
void TrackProgramDir(const std::string& dir);

// Kills every process this program started that still runs: the children's
// groups, the adopted descendants and the processes of the tracked program
// directories. Called at exit; a test may call it earlier.
void EndChildren();
