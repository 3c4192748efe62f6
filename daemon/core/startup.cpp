#include "core/startup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bounded_text.h"
#include "clock.h"
#include "core/build_switches.h"
#include "core/daemon_state.h"
#include "core/devices.h"
#include "core/instance_lock.h"
#include "core/main_loop.h"
#include "core/options.h"
#include "core/permissions.h"
#include "core/threads.h"
#include "ini/ini_image.h"
#include "ini/ini_reader.h"
#include "lang.h"
#include "lang_report.h"
#include "lang_format.h"
#include "logs/event_log.h"
#include "path_report.h"
#include "prog_dir.h"
#include "shm/shm.h"
#include "trace.h"
#include "wake.h"

namespace {

constexpr int kTextForeignSegmentRemoved = 250;
constexpr int kTextOwnSegmentRemoved = 296;  // "Shared memory with another access mode removed ..."
constexpr int kTextWrongSize = 295;          // "Shared memory key %s has %s bytes, this program needs %s ..."
// The daemon's own lines in the administrator's language.
constexpr int kTextForeignSegmentReason = 53;  // "Shared memory key %u belongs to uid %u ..."
constexpr int kTextTestModeStarted = 57;
constexpr int kTextNoUsbBuild = 61;
constexpr int kTextSingleBuild = 62;  // what the single-threaded build leaves out
constexpr int kTextSharedMemoryLow = 69;
constexpr int kTextNoSegment = 70;
constexpr int kTextNoAttach = 71;
constexpr int kTextForeignSegment = 72;
constexpr int kTextNoSharedMemory = 73;
constexpr int kTextCannotOpen = 290;  // "Cannot open %s: %s"
constexpr char kInstanceLockFile[] = "korvanix.lock";

// Every wait of every thread gives way at once; the main thread then stops.
void OnTerminateSignal(int) {
  TerminationRequested = 1;
  RequestStop();
}

// A long wait on the main thread (an SMS to a silent modem) keeps the heartbeat
// fresh, so no viewer takes the daemon for stopped and no second daemon starts.
void KeepHeartbeat() {
  if (IsMainThread() && SMHeader != nullptr) SMHeader->Heartbeat = ClockSeconds();
}
void OnAlarmSignal(int) { AlarmReceived = 1; }

void InstallSignalHandlers() {
  // The main thread sleeps on its wake-up; made before a handler can ring it.
  SetThreadWakeUp(&MainWake, nullptr);
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnTerminateSignal;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  sa.sa_handler = OnAlarmSignal;
  sigaction(SIGALRM, &sa, nullptr);
  // A peer that closes a socket must not end the daemon.
  signal(SIGPIPE, SIG_IGN);
  // Nor a file-size limit reached by a log: the write fails and says so.
  signal(SIGXFSZ, SIG_IGN);
}

void PrintSharedMemoryError(int rc) {
  int text = kTextNoSharedMemory;
  switch (rc) {
    case kSmNoMapping: text = kTextSharedMemoryLow; break;
    case kSmNoSegment: text = kTextNoSegment; break;
    case kSmNoAttach: text = kTextNoAttach; break;
    case kSmForeign: text = kTextForeignSegment; break;
    default: break;
  }
  printf("\n\r%s", LangText(text));
  fflush(stdout);
}

// A segment of another layout at the key (left by another version): both
// sizes on standard error, in the trace and in the event log, where a daemon
// started at boot leaves the only trace an administrator finds.
void ReportWrongSize() {
  int64_t found = 0, own = 0;
  SM_WrongSize(&found, &own);
  char key[12], foundText[24], ownText[24];
  snprintf(key, sizeof key, "%u", static_cast<unsigned>(EffectivePort(INI)));
  snprintf(foundText, sizeof foundText, "%lld", static_cast<long long>(found));
  snprintf(ownText, sizeof ownText, "%lld", static_cast<long long>(own));
  char line[kLanguageTextSize + 64];
  LangFormat(line, sizeof line, kTextWrongSize, key, foundText, ownText);
  ReportText(line);
  if (INI.System.EventLog != 0) EventLogWrite(kEventLogFileName, line, kEventLogLimit, 0xFFFF, 99, 0xFFFF, 0);
}

// "-clear": open and close the segment of the configured port at once, so a
// segment nothing holds any more is removed.
int ClearSegment() {
  if (LoadIniFiles() != 0) memset(&INI, 0, sizeof INI);
  int rc = SM_Open();
  if (rc != kSmOk) {
    PrintSharedMemoryError(rc);
    return rc;
  }
  SM_Close();
  return 0;
}

// Becomes a background process. The standard streams go to /dev/null rather
// than being closed, so no later file, socket or port can take descriptors 0-2.
void StartDaemon() {
  DebugMessage("\n\rStart daemon\n\r");
  fflush(stdout);
  int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (null > 2) close(null);
  }
  DM = 0;
  pid_t pid = fork();
  if (pid < 0) {
    DebugMessage("\n\rUnable to fork!\n\r");
    SMHeader->Running = 0;
    _exit(kExitForkFailed);
  }
  if (pid > 0) _exit(kExitOk);  // the parent leaves the segment to the child
  setsid();
}

void FillHeader() {
  SMHeader->Heartbeat = ClockSeconds();
  SMHeader->Running = 1;
  SMHeader->ShutdownCountdown = 0xFFFF;
  StoreField(SMHeader->ProgramDir, sizeof SMHeader->ProgramDir, ProgramDirectory);
  SMHeader->EventLogOn = INI.System.EventLog;
  StoreField(SMHeader->EventLogFile, sizeof SMHeader->EventLogFile, kEventLogFileName);
}

// A notice of a reduced build: trace and event log.
void BuildNotice(const char* text) {
  DebugMessage("\n\r");
  DebugMessage(text);
  WriteEventLog(text, 99, 0);
}

// A build without USB support opens "USB" as a path, which fails; say why.
void NoUsbNotice() {
  char device[sizeof INI.Serial.Device + 1];
  FIELD_TO_STRING(INI.Serial.Device, device);
  if (strcmp(device, "USB") == 0) BuildNotice(LangText(kTextNoUsbBuild));
}

// Whether a living daemon is in the way. The lock of this directory says it
// at once: held, a daemon runs; ours, the daemon that left its heartbeat here
// is dead however fresh the beat. A daemon of another directory on the same
// key is known by its fresh heartbeat under another directory's name.
bool AnotherDaemonRuns() {
  int err = 0;
  const InstanceLockResult lock = TakeInstanceLock(kInstanceLockFile, &err);
  if (lock == kInstanceHeld) return true;
  if (lock == kInstanceUnknown) ReportProgramFileErrorText(kTextCannotOpen, kInstanceLockFile, err);
  // A heartbeat in the future was not written by a running daemon.
  const int64_t beatAge = ClockSeconds() - SMHeader->Heartbeat;
  bool beating = SMHeader->Running != 0 && beatAge >= 0 && beatAge <= 5;
  if (beating && lock == kInstanceLocked) {
    char dir[sizeof SMHeader->ProgramDir + 1];
    FIELD_TO_STRING(SMHeader->ProgramDir, dir);
    beating = strcmp(dir, ProgramDirectory) != 0;
  }
  if (!beating) SMHeader->Running = 0;
  return beating;
}

}  // namespace

int DaemonMain(int argc, char** argv) {
  RememberMainThread();
  // Logs, pages and data files never come out writable by everyone, whatever
  // umask the daemon was started with.
  umask(022);
  InstallSignalHandlers();
  LongWaitHook = KeepHeartbeat;
  if (SetOwnProgramDirectory(argc > 0 ? argv[0] : "") != 0) {
    printf("\n\rProgram directory too long !");
    return kExitNoConfig;
  }
  int stop = ProcessOptions(argc, argv, ClearSegment);
  if (stop >= 0) return stop == 6 ? kExitSharedMemory : stop;

  if (LoadIniFiles() != 0) {
    const int err = errno;
    printf("\n\rCannot load initialization file !");
    ReportConfigurationFileError(err);
    return kExitNoConfig;
  }
  if (AllocLanguageStrings() != 0) {
    printf("\n\rLow memory for strings !");
    return kExitNoTextMemory;
  }
  if (int rc = LoadLanguageStrings(kLangDaemon, INI.System.Language); rc != 0) {
    ReportLanguageLoadFailure(kLangDaemon, INI.System.Language, rc);
    printf("\n\rCannot load language strings file !");
    FreeLanguageStrings();
    return kExitNoLanguage;
  }
  int rc = SM_OpenOwned();
  if (rc == kSmForeign && INI.System.EventLog != 0) {
    // Not only on standard error: a daemon started at boot has no one reading it.
    char reason[160];
    SM_ForeignReason(reason, sizeof reason, LangText(kTextForeignSegmentReason));
    EventLogWrite(kEventLogFileName, reason, kEventLogLimit, 0xFFFF, 99, 0xFFFF, 0);
  }
  if (rc == kSmWrongSize) ReportWrongSize();
  if (rc != kSmOk) {
    PrintSharedMemoryError(rc);
    FreeLanguageStrings();
    return kExitSharedMemory;
  }
  // The daemon's trace file lives in its own directory.
  TraceSetFile(ProgramDirectory, "debug.log");

  if (AnotherDaemonRuns()) {
    printf("\n\r\n\r%s\n\r", LangText(100));
    Beep();
    SM_Close();
    FreeLanguageStrings();
    return kExitAlreadyRunning;
  }
  if (INI.System.DebugLog) {
    DM = 1;
    DL = 1;
    TraceLevel = INI.System.DebugMode;
  }
  FillHeader();
  if (TraceLevel != 0) {
    DebugPrintf("\n\r Program directory: %s", ProgramDirectory);
    DebugPrintf("\n\r Configuration file: %s%s", ProgramDirectory, "dravel.ini");
  }
  DebugMessage("\n\r Free Linux version ! \n\r");
  WriteEventLog(LangText(1), 99, 0);
  char replaced[160];
  if (SM_ReplacedForeign(replaced, sizeof replaced)) {
    char line[256];
    const int text = SM_ReplacedForMode() ? kTextOwnSegmentRemoved : kTextForeignSegmentRemoved;
    snprintf(line, sizeof line, "%s %s", LangText(text), replaced);
    WriteEventLog(line, 99, 0);
  }
  WarnWritableByOthers();
#if KV_WITH_THREADS
  if (TraceLevel != 0) {
    DebugPrintf("\n\rPOSIX version: %ld", 200809L);
    DebugPrintf(" (%ld)", 200809L);
  }
#else
  // Only the built-in e-mail client is left out: SMS go out from the main loop.
  BuildNotice(LangText(kTextSingleBuild));
#endif
  Now = ClockSeconds();
  InitDevices();
  if (!KV_WITH_USB) NoUsbNotice();
  if (Settings.background && INI.Network.Nodemon == 0) StartDaemon();
  DebugPrintf("\n\r%s\n\r", LangText(79));
  if (Settings.testMode) {
    Settings.testStart = ClockSeconds();
    WriteEventLog(LangText(kTextTestModeStarted), 99, 0);
  }
  if (KV_WITH_THREADS) StartThreads(kGroupAll);
  while (RunFlag) MainLoopTick(true);
  return StopDaemon();
}
