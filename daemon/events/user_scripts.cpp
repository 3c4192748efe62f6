#include "events/user_scripts.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "atomic_file.h"
#include "bounded_text.h"
#include "events/delivery_report.h"
#include "ini/ini_image.h"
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

namespace {

// How a program run ended when it failed: a ProgramFailureText and its value
// (a reason or a number); text 0 when it ended well.
struct ProgramRun {
  int text;
  char value[128];
};

int RunProgramChecked(const char* program, const char* commandLine, ProgramRun* run) {
  run->text = 0;
  run->value[0] = '\0';
  if (access(program, X_OK) != 0) {
    run->text = kTextCannotStart;
    CopyText(run->value, sizeof run->value, strerror(errno));
    return -1;
  }
  fflush(stdout);
  int status = system(commandLine);
  if (status == -1) {
    run->text = kTextCannotStart;
    CopyText(run->value, sizeof run->value, strerror(errno));
    return -1;
  }
  if (WIFSIGNALED(status)) {
    run->text = kTextEndedBySignal;
    snprintf(run->value, sizeof run->value, "%d", WTERMSIG(status));
    return -1;
  }
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code != 0) {
    // 126 and 127 are the shell's own: the program could not be run.
    run->text = code == 126 || code == 127 ? kTextCouldNotRun : kTextEndedWithError;
    snprintf(run->value, sizeof run->value, "%d", code);
  }
  return code;
}

// "'<program dir>/<name>.scr' '<program dir>/ups.msg'" and the script's path;
// 1 when no command can be made (the script's path is then empty).
int ScriptCommand(const char* name, char* script, size_t scriptSize, char* command, size_t commandSize) {
  script[0] = '\0';
  char scriptName[64];
  snprintf(scriptName, sizeof scriptName, "%s.scr", name != nullptr ? name : "");
  if (ProgramFilePath(script, scriptSize, scriptName) != 0) return 1;
  char messageFile[kPathSize];
  if (ProgramFilePath(messageFile, sizeof messageFile, kMessageFileName) != 0) return 1;
  // Both paths are quoted: the program directory may hold blanks or other
  // characters the shell would take apart.
  char quotedScript[kQuotedPathSize], quotedFile[kQuotedPathSize];
  if (ShellQuote(quotedScript, sizeof quotedScript, script) != 0 ||
      ShellQuote(quotedFile, sizeof quotedFile, messageFile) != 0)
    return 1;
  snprintf(command, commandSize, "%s %s", quotedScript, quotedFile);
  return 0;
}

}  // namespace

int RunProgramReported(const char* program, const char* commandLine) {
  if (program == nullptr) program = "";
  ProgramRun run;
  int code = RunProgramChecked(program, commandLine, &run);
  if (run.text != 0) ReportProgramFailure(program, run.text, run.value);
  return code;
}

int RunUserScript(const char* name, const char* text) {
  // A script is not run with a message other than its own: the failure is
  // in the event log instead.
  if (text != nullptr && text[0] != '\0' && WriteMessageFile(text) != 0) return -1;
  char script[kPathSize];
  char command[2 * kQuotedPathSize + 2];
  if (ScriptCommand(name, script, sizeof script, command, sizeof command) != 0) return 0;
  if (GetFileLength(script) == 0) return 0;
  return RunProgramReported(script, command);
}

int RunScriptLocal(const char* text) { return RunUserScript("ups_loc", text); }
int RunScriptNet(const char* text) { return RunUserScript("ups_mess", text); }
int RunScriptEmail(const char* text) {
  if (text != nullptr && text[0] != '\0' && WriteMessageFile(text) != 0) return -1;
  // A script that fails is a mail not delivered, told once while it keeps
  // failing. So is a missing one while e-mail is switched on (the build
  // without the built-in client); with e-mail off the script is optional.
  char script[kPathSize];
  char command[2 * kQuotedPathSize + 2];
  if (ScriptCommand("ups_eml", script, sizeof script, command, sizeof command) != 0 || GetFileLength(script) == 0) {
    if (INI.EmailConfig.Allowed != 0) ReportDeliveryFailed(kDeliveryMail, script, LangText(kTextScriptMissing));
    return 0;
  }
  ProgramRun run;
  const int code = RunProgramChecked(script, command, &run);
  if (run.text == 0) {
    ReportDeliveryWorks(kDeliveryMail, script);
    return code;
  }
  char reason[kLanguageTextSize + sizeof run.value];
  const int why = run.text == kTextEndedBySignal ? kTextScriptSignal
                   : run.text == kTextCannotStart ? kTextScriptCannotStart
                                                  : kTextScriptExitStatus;
  LangFormat(reason, sizeof reason, why, run.value);
  ReportDeliveryFailed(kDeliveryMail, script, reason);
  return code;
}
int RunScriptSms(const char* text) { return RunUserScript("ups_sms", text); }
