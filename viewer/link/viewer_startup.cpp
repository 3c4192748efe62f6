#include "viewer_startup.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bounded_text.h"
#include "ini/ini_image.h"
#include "ini/ini_reader.h"
#include "lang.h"
#include "link_state.h"
#include "prog_dir.h"
#include "shm/shm.h"
#include "trace.h"

char StartupSegmentReason[160] = "";

namespace {

struct ViewerOption {
  const char* text;
  uint8_t traceLevel;
  uint8_t netTraceLevel;
  bool setsFile;  // DL on; otherwise unchanged
};

// "-debugmax" gives the same levels as "-debug".
constexpr ViewerOption kOptions[] = {
    {"-log", 2, 2, true},
    {"-logmax", 10, 10, true},
    {"-debug", 2, 2, false},
    {"-debugmax", 2, 2, false},
};

// The value of the leading decimal digits; false when it does not fit in 16
// bits, so that a device number is never silently taken as another one.
bool LeadingNumber(const char* text, uint16_t* out) {
  uint32_t v = 0;
  for (const char* p = text; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + static_cast<uint32_t>(*p - '0');
    if (v > 0xFFFF) return false;
  }
  *out = static_cast<uint16_t>(v);
  return true;
}

void TakeArgument(const char* arg) {
  if (arg[0] == '-') {
    for (const ViewerOption& o : kOptions) {
      if (strcmp(arg, o.text) != 0) continue;
      TraceLevel = o.traceLevel;
      NetTraceLevel = o.netTraceLevel;
      DM = 1;
      if (o.setsFile) DL = 1;
    }
    return;
  }
  if (RemoteHost[0] == '\0') {
    CopyText(RemoteHost, sizeof RemoteHost, arg);
    RemoteDeviceNumber = 1;
    SelectedDevice = kSelectRemote;
    return;
  }
  uint16_t number = 0;
  if (LeadingNumber(arg, &number))
    RemoteDeviceNumber = number;
  else
    DebugPrintf("\nDevice number %s out of range: ignored", arg);
}

// The program's own directory: that of its executable, else of argv[0].
void FindProgramDirectory(const char* argv0, const char* given) {
  if (given != nullptr) {
    CopyText(ProgramDirectory, sizeof ProgramDirectory, given);
    return;
  }
  if (SetOwnProgramDirectory(argv0) == 0) return;
  SetProgramDirectoryFromArgv0(argv0 != nullptr ? argv0 : "");
}

// The trace file lives in the program's own directory, never in one the
// segment's header names.
void UseHeaderTraceFile() {
  if (SMHeader == nullptr) return;
  size_t n = strlen(ProgramDirectory);
  if (n == 0 || ProgramDirectory[n - 1] != '/') return;  // unset: no file
  TraceSetFile(ProgramDirectory, "debugv.log");
}

}  // namespace

void ParseViewerArguments(int argc, const char* const* argv) {
  for (int i = 0; i < argc; ++i)
    if (argv[i] != nullptr) TakeArgument(argv[i]);
}

int viewerStartup(int argc, const char* const* argv, const char* programDir) {
  startupState = kStartupOk;
  FindProgramDirectory(argc > 0 ? argv[0] : nullptr, programDir);
  {
    std::lock_guard<std::mutex> lock(RecordMutex);
    ParseViewerArguments(argc > 1 ? argc - 1 : 0, argv + 1);
  }
  DebugMessage("\nLoad INI ...");
  if (LoadIniFiles() != 0) return startupState = kStartupNoIni;
  DebugMessage("\nAlloc memory for texts ...");
  if (AllocLanguageStrings() != 0) return startupState = kStartupNoTextMemory;
  DebugMessage("\nLoad texts ...");
  if (LoadLanguageStrings(kLangViewer, INI.System.Language) != 0) return startupState = kStartupNoTexts;
  DebugMessage("\nAllocate memory for data ...");
  SMDevice* record = static_cast<SMDevice*>(calloc(1, sizeof(SMDevice)));
  if (record == nullptr) return startupState = kStartupNoRecordMemory;
  {
    std::lock_guard<std::mutex> lock(RecordMutex);
    WorkingDevice = record;
    if (RemoteHost[0] == '\0' && SelectedDevice != kSelectRemote) {
      char configured[sizeof INI.Network.RemoteIPAddress + 1];
      FIELD_TO_STRING(INI.Network.RemoteIPAddress, configured);
      CopyText(RemoteHost, sizeof RemoteHost, configured);
      RemoteDeviceNumber = INI.Network.RemoteDevice;
      if (INI.Network.RemoteAutoStart != 0 && SelectedDevice == kSelectNone) SelectedDevice = kSelectRemote;
    }
  }
  if (TraceLevel != 0) DebugMessage("Connecting to shared memory ... ");
  // Only the daemon's segment: one another user made could be changed under
  // us, and our attachment would keep the daemon from replacing it.
  StartupSegmentReason[0] = '\0';
  int rc = SM_OpenTrusted();
  if (rc == kSmForeign) {
    SM_ForeignReason(StartupSegmentReason, sizeof StartupSegmentReason, nullptr);
    fprintf(stderr, "%s\n", StartupSegmentReason);
    DebugPrintf("\n%s\n", StartupSegmentReason);
  }
  if (rc == kSmNoMapping) return startupState = kStartupNoMapping;
  if (rc != kSmOk) return startupState = kStartupNoSegment;
  UseHeaderTraceFile();
  return startupState = kStartupOk;
}

void viewerRelease() {
  const uint8_t state = startupState;
  if (state == kStartupOk) SM_Close();
  if (state <= kStartupNoMapping) {
    DebugMessage("\nFree memory for data ...");
    std::lock_guard<std::mutex> lock(RecordMutex);
    free(WorkingDevice);
    WorkingDevice = nullptr;
  }
  if (state <= kStartupNoTexts) {
    DebugMessage("\nFree memory for texts ...");
    FreeLanguageStrings();
  }
}
