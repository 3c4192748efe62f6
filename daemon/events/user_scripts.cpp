#include "events/user_scripts.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "atomic_file.h"
#include "lang.h"
#include "lang_format.h"
#include "logs/event_log.h"
#include "path_report.h"
#include "prog_dir.h"
#include "script_check.h"
#include "trace.h"

namespace {

constexpr int kTextMessageFileNotWritten = 64;  // "Message file %s not written: %s"
// Reasons a script cannot be started that the system has no words for (the
// empty file has a line of its own).
constexpr ScriptProblemTexts kScriptProblemTexts = {kTextEmptyProgram, 268, 269, 270};
constexpr size_t kPathSize = kProgramDirSize + 32;
// A quoted path can be up to four times as long as the path itself.
constexpr size_t kQuotedPathSize = 4 * kPathSize + 2;
}  // namespace

int ShellQuote(char* out, size_t outSize, const char* value) {
  if (out == nullptr || outSize == 0) return 1;
  out[0] = '\0';
  if (value == nullptr) value = "";
  size_t n = 0;
  auto put = [&](const char* s) {
    size_t len = strlen(s);
    if (n + len >= outSize) return false;
    memcpy(out + n, s, len);
    n += len;
    return true;
  };
  bool ok = put("'");
  for (const char* p = value; ok && *p != '\0'; ++p) {
    char one[2] = {*p, '\0'};
    ok = *p == '\'' ? put("'\\''") : put(one);
  }
  ok = ok && put("'");
  if (!ok) {
    out[0] = '\0';
    return 1;
  }
  out[n] = '\0';
  return 0;
}

int WriteMessageFile(const char* text) {
  char path[kPathSize];
  if (ProgramFilePath(path, sizeof path, kMessageFileName) != 0) return 1;
  // Written aside and renamed: a script never reads a half-written or empty
  // file as if it were the message.
  AtomicFile af;
  int error = AtomicFileOpen(&af, path, kModeOrdinary);
  if (error == 0) {
    AtomicPrintf(&af, "%s\n", text != nullptr ? text : "");
    error = AtomicFileCommit(&af);
  }
  if (error == 0) return 0;
  char notice[kLanguageTextSize + 160];
  LangFormat(notice, sizeof notice, kTextMessageFileNotWritten, kMessageFileName, strerror(error));
  DebugPrintf("\n\r%s\n\r", notice);
  WriteEventLog(notice, 99, 0);
  return 1;
}

long GetFileLength(const char* path) {
  if (path == nullptr || path[0] == '\0') return 0;
  if (TraceLevel > 4) DebugPrintf("\n\rFile %s exist: ", path);
  FILE* f = fopen(path, "rb");
  if (f == nullptr) {
    if (TraceLevel > 4) DebugMessage("NO !!! ");
    return 0;
  }
  long length = 0;
  if (fseek(f, 0, SEEK_END) == 0) length = ftell(f);
  fclose(f);
  if (length < 0) length = 0;
  if (TraceLevel > 4) DebugPrintf("Yes - Length: %lu By", static_cast<unsigned long>(length));
  return length;
}

int RunCommand(const char* commandLine) {
  if (commandLine == nullptr || commandLine[0] == '\0') return -1;
  fflush(stdout);
  int status = system(commandLine);
  if (status == -1 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// One line for the administrator: event log (a notice, code 99), standard
// error and trace.
void ReportProgramFailure(const char* program, int text, const char* value) {
  char line[kPathSize + 256];
  LangFormat(line, sizeof line, text, program, value);
  WriteEventLog(line, 99, 0);
  ReportText(line);
}

bool ScriptCanStart(const char* path, bool report) {
  ScriptCheck check{};
  if (CheckScript(path, &check) == kScriptReady) return true;
  if (!report) return false;
  if (path == nullptr) path = "";
  if (check.state == kScriptEmpty) {
    ReportProgramFailure(path, kTextEmptyProgram, nullptr);
    return false;
  }
  char why[kLanguageTextSize + kInterpreterSize + 64];
  DescribeScriptProblem(check, kScriptProblemTexts, why, sizeof why);
  ReportProgramFailure(path, kTextCannotStart, why);
  return false;
}

int RunProgramReported(const char* program, const char* commandLine) {
  if (program == nullptr) program = "";
  if (access(program, X_OK) != 0) {
    ReportProgramFailure(program, kTextCannotStart, strerror(errno));
    return -1;
  }
  fflush(stdout);
  int status = system(commandLine);
  char number[16];
  if (status == -1) {
    ReportProgramFailure(program, kTextCannotStart, strerror(errno));
    return -1;
  }
  if (WIFSIGNALED(status)) {
    snprintf(number, sizeof number, "%d", WTERMSIG(status));
    ReportProgramFailure(program, kTextEndedBySignal, number);
    return -1;
  }
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code != 0) {
    // 126 and 127 are the shell's own: the program could not be run.
    snprintf(number, sizeof number, "%d", code);
    ReportProgramFailure(program, code == 126 || code == 127 ? kTextCouldNotRun : kTextEndedWithError, number);
  }
  return code;
}

int RunUserScript(const char* name, const char* text) {
  // A script is not run with a message other than its own: the failure is
  // in the event log instead.
  if (text != nullptr && text[0] != '\0' && WriteMessageFile(text) != 0) return -1;
  char script[kPathSize];
  char scriptName[64];
  snprintf(scriptName, sizeof scriptName, "%s.scr", name != nullptr ? name : "");
  if (ProgramFilePath(script, sizeof script, scriptName) != 0) return 0;
  if (GetFileLength(script) == 0) return 0;
  char messageFile[kPathSize];
  if (ProgramFilePath(messageFile, sizeof messageFile, kMessageFileName) != 0) return 0;
  // Both paths are quoted: the program directory may hold blanks or other
  // characters the shell would take apart.
  char quotedScript[kQuotedPathSize], quotedFile[kQuotedPathSize];
  if (ShellQuote(quotedScript, sizeof quotedScript, script) != 0 ||
      ShellQuote(quotedFile, sizeof quotedFile, messageFile) != 0)
    return 0;
  char command[2 * kQuotedPathSize + 2];
  snprintf(command, sizeof command, "%s %s", quotedScript, quotedFile);
  return RunProgramReported(script, command);
}

int RunScriptLocal(const char* text) { return RunUserScript("ups_loc", text); }
int RunScriptNet(const char* text) { return RunUserScript("ups_mess", text); }
int RunScriptEmail(const char* text) { return RunUserScript("ups_eml", text); }
int RunScriptSms(const char* text) { return RunUserScript("ups_sms", text); }
