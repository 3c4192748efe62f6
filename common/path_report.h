// A failed open, start or write named for the administrator: what failed, the
// path and the reason, so "cannot load" never leaves them guessing which file
// and why.
#pragma once
#include <cstddef>

// Writes "<what> <path>: <reason>" on standard error (a terminal in the
// foreground; /dev/null in the background) and in the trace. When the trace
// already goes to standard output it is written there only, not twice.
void ReportPathProblem(const char* what, const char* path, const char* reason);

// Writes a whole line so, for a text already composed (a language text).
void ReportText(const char* text);

// The same with the reason of an errno value.
void ReportPathError(const char* what, const char* path, int err);

// ReportPathError for a file of the program directory.
void ReportProgramFileError(const char* what, const char* name, int err);

// The path of name in the program directory (name alone when it does not fit).
void ProgramFileForReport(char* path, size_t size, const char* name);

// dravel.ini could not be read: said before any language file can be, so in
// the one language every build has.
void ReportConfigurationFileError(int err);
