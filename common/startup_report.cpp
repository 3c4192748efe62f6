/*
 * Traces the start-up report in a fixed order: host, program title, paths and structure sizes,
 * trace settings, build options, then the system fields again. SystemText and ProgramTitle are
 * filled before the shared-memory check, so both are set even when the result is 1. The call is
 * not purely output: with DM set it also copies trace settings from INI.System into the shared
 * header, so those settings must be in place beforehand.
 */
#include "startup_report.h"

#include <sys/utsname.h>

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "bounded_text.h"
#include "ini/ini_image.h"
#include "shm/shm.h"
#include "trace.h"

char SystemText[122] = "Unix";
char ProgramTitle[32] = "";
void (*StartupReportHeaderDump)() = nullptr;

namespace {
// The leading space belongs to the answer because the formats end right after the colon.
const char* YesNo(bool b) { return b ? " Yes" : " No"; }
}  // namespace

int StartupReport(const BuildOptions& build) {
  DebugMessage("\n");
  struct utsname un {};
  bool identified = uname(&un) == 0;
  // Long system fields can exceed SystemText; snprintf then cuts the text at 121 characters and
  // still terminates it.
  if (identified)
    snprintf(SystemText, sizeof SystemText, "Unix S:%s H:%s R:%s V:%s", un.sysname, un.machine,
             un.release, un.version);
  else
    CopyText(SystemText, sizeof SystemText, "Unix");
  DebugMessage(SystemText);
  DebugMessage("\n");
  snprintf(ProgramTitle, sizeof ProgramTitle, "DRAVEL - %s", kSuiteVersion);
  DebugMessage(ProgramTitle);
  DebugMessage("\n");
  if (SMHeader == nullptr) return 1;

  // The extra byte leaves room for a terminator when the shared field is filled to its last
  // character.
  char dir[sizeof SMHeader->ProgramDir + 1];
  char logFile[sizeof SMHeader->EventLogFile + 1];
  FIELD_TO_STRING(SMHeader->ProgramDir, dir);
  FIELD_TO_STRING(SMHeader->EventLogFile, logFile);
  DebugMessage("\n");
  DebugPrintf("Dir: %s \n", dir);
  DebugPrintf("EventLogFile: %s \n", logFile);
  DebugPrintf("DataLogFile: %sxx%s \n", "data_", ".log");
  DebugPrintf("INI structure size: %u \n", static_cast<unsigned>(sizeof(IniStructure)));
  DebugPrintf("Device data size: %u (%u) \n", static_cast<unsigned>(sizeof(DeviceData)), 676u);
  DebugPrintf("Debug mode: %u [DM:%u,DL:%u,INI.DM:%u,INI.DL:%u]\n", TraceLevel, DM, DL,
              INI.System.DebugMode, INI.System.DebugLog);
  // A DL that is already non-zero wins over the INI: DL 0 with DebugLog 2 gives 2 here and in the
  // header, while DL 1 stays 1. The line traced above still shows the values from before this
  // step.
  if (DM) {
    SMHeader->TraceLevel = INI.System.DebugMode;
    if (DL == 0) DL = INI.System.DebugLog;
    SMHeader->DL = DL;
  }
  if (TraceLevel > 2) {
    DebugPrintf("\n UDP header size: %i By", 16);
    if (StartupReportHeaderDump) StartupReportHeaderDump();
    DebugMessage("\n");
    DebugPrintf("\n WORD size: %i By   BYTE size: %i By", static_cast<int>(sizeof(uint16_t)),
                static_cast<int>(sizeof(uint8_t)));
    DebugPrintf("\n Time_t size: %i By   Long size: %i By", static_cast<int>(sizeof(time_t)),
                static_cast<int>(sizeof(long)));
    DebugPrintf("\n DWORD size: %i By   Pointer size: %i By", static_cast<int>(sizeof(uint32_t)),
                static_cast<int>(sizeof(void*)));
  }
  if (TraceLevel > 2 || build.viewer)
    DebugMessage(IsBigEndian() ? "\n Byte order : BIG ENDIAN \n" : "\n Byte order : LITTLE ENDIAN \n");
  if (build.viewer) DebugPrintf("\n Modem support:%s", YesNo(true));
  DebugPrintf("\n SNMP support:%s", YesNo(build.snmp));
  DebugPrintf("\n HTTP support:%s", YesNo(build.http));
  DebugPrintf("\n GSM support:%s", YesNo(build.gsm));
  if (build.viewer) DebugPrintf("\n WAP support:%s", YesNo(true));
  DebugPrintf("\n Thread support:%s", YesNo(build.threads));
  DebugPrintf("\n USB support:%s", YesNo(build.usb));
  DebugPrintf("\n Type of serial port control:%s", " Standard UNIX");
  DebugPrintf("\n USLEEP used:%s", " Yes");
  DebugMessage("\n");
  // The fields of un hold something to show only when uname succeeded.
  if (identified) {
    DebugMessage("\n");
    DebugPrintf("System: %s  Hardware: %s\n", un.sysname, un.machine);
    DebugPrintf("Release: %s  Version: %s\n", un.release, un.version);
    DebugPrintf("Nodename: %s\n", un.nodename);
  }
  DebugMessage("\n\r");
  return 0;
}
