// The message file ups.msg and the user scripts in the program directory that
// receive it: ups_loc.scr (local message), ups_mess.scr (network message),
// ups_eml.scr (e-mail without the built-in client), ups_sms.scr.
#pragma once
#include <cstddef>

constexpr const char* kMessageFileName = "ups.msg";

// Replaces ups.msg whole with text and a line feed. 0, or 1 when it cannot be
// written (the old file stays as it was; the failure goes to the event log).
int WriteMessageFile(const char* text);
// Length of a file in bytes; 0 when it cannot be opened.
long GetFileLength(const char* path);
// Writes a non-empty text to ups.msg, then runs <ProgramDirectory><name>.scr
// with the path of ups.msg as its only argument when the script exists and is
// not empty. The script's exit status, or 0 when there is no script; -1
// without running it when ups.msg could not be written.
int RunUserScript(const char* name, const char* text);
int RunScriptLocal(const char* text);
int RunScriptNet(const char* text);
int RunScriptEmail(const char* text);
int RunScriptSms(const char* text);
// Runs a command line through the shell and waits for it: its exit status,
// or -1 when the shell could not run it or it ended by a signal.
int RunCommand(const char* commandLine);
// RunCommand for a command line that starts program (a path). A program that
// cannot be started (missing, not executable) is not run; that, a failure of
// the shell and an end with an error are each one event-log line naming the
// program and the reason, also on standard error and in the trace, so a
// shutdown that cannot go ahead is never silent. Exit status, or -1.
int RunProgramReported(const char* program, const char* commandLine);
// Whether a script can be started: a regular file, not empty, executable,
// its "#!" line naming an interpreter that can run (no CR in that line) or
// else a program the kernel runs. When not and report is set, the event log
// says why.
bool ScriptCanStart(const char* path, bool report);
// The report of RunProgramReported: language text `text` filled with the
// program and value (a reason or a number).
void ReportProgramFailure(const char* program, int text, const char* value);
// Its texts.
enum ProgramFailureText {
  kTextCannotStart = 44,      // "Cannot start %s: %s"
  kTextEmptyProgram = 45,     // "Cannot start %s: the file is empty"
  kTextEndedBySignal = 46,    // "Failed %s: ended by signal %d"
  kTextCouldNotRun = 47,      // "Failed %s: could not be run (exit status %d)"
  kTextEndedWithError = 48,   // "Failed %s: ended with an error (exit status %d)"
};

// Writes value as one shell word in single quotes (a quote inside becomes
// '\''). 0, or 1 when it does not fit in outSize (out is then empty).
int ShellQuote(char* out, size_t outSize, const char* value);
