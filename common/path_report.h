// A failed open, start or write named for the administrator: what failed, the
// path and the reason, so "cannot load" never leaves them guessing which file
// and why.
#pragma once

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

// The same from a language text ("Cannot open the UPS serial port %s: %s"),
// filled with the path and the reason of err, so the administrator reads it
// in the configured language. The literal forms above are for what is said
// before any language file is read.
void ReportPathErrorText(int text, const char* path, int err);
void ReportProgramFileErrorText(int text, const char* name, int err);

// dravel.ini could not be read: said before any language file can be, so in
// the one language every build has.
void ReportConfigurationFileError(int err);
