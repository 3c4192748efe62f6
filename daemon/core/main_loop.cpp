#include "core/main_loop.h"

#include <cstdlib>

#include "clock.h"
#include "core/daemon_state.h"
#include "core/devices.h"
#include "core/steps.h"
#include "core/threads.h"
#include "lang.h"
#include "logs/event_log.h"
#include "shm/shm.h"
#include "trace.h"

namespace {

// The common end of both stops: threads, devices, notices, memory.
void ReleaseAll() {
  CancelThreads(kGroupAll);
  if (SMHeader != nullptr) SMHeader->Running = 0;
  CloseDevices();
  WriteEventLog(LangText(5), 99, 0);
  SM_Close();
  FreeLanguageStrings();
  DebugMessage(" ... OK");
}

}  // namespace

void StopOnTermination() {
  DebugMessage("\n\rReceived termination signal.\n\r");
  WriteEventLog("Received termination signal", 99, 0);
  ReleaseAll();
  RunFlag = 0;
  exit(kExitTerminated);
}

int StopDaemon() {
  DebugMessage("\n\rMain loop stops ... ");
  DebugMessage("0");
  ReleaseAll();
  return kExitOk;
}

void MainLoopTick(bool withSupervisor) {
  if (!IsMainThread()) {
    SleepSeconds(1);
    return;
  }
  Now = ClockSeconds();
  if (SMHeader != nullptr) SMHeader->Heartbeat = Now;
  if (Settings.testMode && Now - Settings.testStart > 19) {
    WriteEventLog("Test mode stops", 99, 0);
    RunFlag = 0;
  }
  SleepMs(1);
  SleepSeconds(1);
  if (TerminationRequested) StopOnTermination();
  if (AlarmReceived) {
    AlarmReceived = 0;
    DebugMessage("\n\rreceived SIGALRM signal.\n\r");
  }
  ThreadHangCheck();
  if (Steps.stampDevices) Steps.stampDevices();
  for (int i = 0; i < kDeviceSlots; ++i) {
    if (SM_DEV[i] == nullptr || SM_DEV[i]->Name[0] == '\0') continue;
    actual_ctrl_dev = static_cast<uint16_t>(i);
    if (withSupervisor && Steps.supervisor) Steps.supervisor();
  }
  actual_ctrl_dev = 0xFFFF;
}
