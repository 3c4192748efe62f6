// Whether a script or program can be started the way the daemon starts the
// shutdown script. The daemon (before it switches a UPS off), Talquist, the
// wizard and Brennet ask this one check, so they all agree on what they say.
#pragma once
#include <cstddef>

// The shutdown script's name in the program directory.
constexpr const char* kShutdownScriptFile = "ups_shut.scr";

enum ScriptState {
  kScriptReady = 0,
  kScriptMissing = 1,         // err: why stat failed (ENOENT ...)
  kScriptNotStartable = 2,    // err: EISDIR, ENOEXEC (no regular file), EACCES (no x bit), or a read error
  kScriptEmpty = 3,
  kScriptCrInFirstLine = 4,   // "#!/bin/sh\r": line ends of another system
  kScriptNoInterpreter = 5,   // interpreter names it, err why it cannot run
  kScriptUnknownFormat = 6,   // neither "#!" nor a program the kernel runs
};

constexpr size_t kInterpreterSize = 128;

struct ScriptCheck {
  int state;
  int err;
  char interpreter[kInterpreterSize];  // the "#!" line's program, cut to fit
};

// Checks path: a regular, non-empty, executable file whose first line, when
// it starts with "#!", names an existing executable interpreter and holds no
// CR; otherwise it must start like an ELF program. Returns out->state.
int CheckScript(const char* path, ScriptCheck* out);

// Language texts of one program's section for the reasons that have no
// system wording.
struct ScriptProblemTexts {
  int empty;        // "the file is empty"
  int crLine;       // its first line ends in a CR
  int interpreter;  // "its interpreter %s cannot be run: %s"
  int format;       // neither a "#!" script nor a program
};

// The reason of a state other than ready, in words: one of texts, or the
// system's wording of err. Empty for kScriptReady.
void DescribeScriptProblem(const ScriptCheck& check, const ScriptProblemTexts& texts, char* out, size_t outSize);

// One program's texts for the line saying where the shutdown script is and
// whether it can run: ready ("%s" the path), missing ("%s" the path), cannot
// be started ("%s" the path, "%s" the reason), and the reasons.
struct ScriptStateTexts {
  int ready;
  int missing;
  int cannotStart;
  ScriptProblemTexts problems;
};

// That line for the program directory's ups_shut.scr; returns its state.
int ShutdownScriptStateLine(const ScriptStateTexts& texts, char* out, size_t outSize);
