#include "core/main_loop.h"

#include <cstdlib>

#include "clock.h"
#include "core/build_switches.h"
#include "core/daemon_state.h"
#include "core/devices.h"
#include "core/steps.h"
#include "core/threads.h"
#include "lang.h"
#include "logs/event_log.h"
#include "shm/shm.h"
#include "trace.h"
#include "wake.h"

namespace {

constexpr int kTextTerminationSignal = 56;  // "Received termination signal"
constexpr int kTextTestModeStops = 58;      // "Test mode stops"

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

void HandleSignals() {
  if (TerminationRequested) StopOnTermination();
  if (AlarmReceived) {
    AlarmReceived = 0;
    DebugMessage("\n\rreceived SIGALRM signal.\n\r");
  }
}

#if !KV_WITH_THREADS
// The steps of the worker threads, one after the other. A step that waits for
// the UPS port (a UPS command received over UDP) runs the others through the
// waits; it is not entered a second time meanwhile.
bool gInNetworkStep = false;
bool gInRequestStep = false;
bool gInReceiveStep = false;

void RunOnce(void (*step)(), bool& inside) {
  if (step == nullptr || inside) return;
  inside = true;
  step();
  inside = false;
}

void CommunicationSteps() {
  RunOnce(Steps.networkStep, gInNetworkStep);
  RunOnce(Steps.serialRequest, gInRequestStep);
  RunOnce(Steps.serialReceive, gInReceiveStep);
}
#endif

}  // namespace

void CommunicationWait(unsigned ms) {
#if KV_WITH_THREADS
  Pause(ms);
#else
  (void)ms;
  SleepMs(1);
  CommunicationSteps();
#endif
}

void PauseKeepingCommunication(unsigned seconds) {
#if KV_WITH_THREADS
  Pause(seconds * 1000u);
#else
  const int64_t until = ClockMilliseconds() + static_cast<int64_t>(seconds) * 1000;
  while (ClockMilliseconds() < until && !StopRequested()) CommunicationWait(1);
#endif
}

void StopOnTermination() {
  DebugMessage("\n\rReceived termination signal.\n\r");
  WriteEventLog(LangText(kTextTerminationSignal), 99, 0);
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
    Pause(1000);
    return;
  }
  Now = ClockSeconds();
  if (SMHeader != nullptr) SMHeader->Heartbeat = Now;
  if (Settings.testMode && Now - Settings.testStart > 19) {
    WriteEventLog(LangText(kTextTestModeStops), 99, 0);
    RunFlag = 0;
  }
#if KV_WITH_THREADS
  // About a second, less when a committed status or the stop rings.
  if (!Pause(1000)) TakeRing(MainWake);
  HandleSignals();
  ThreadHangCheck();
  if (Steps.stampDevices) Steps.stampDevices();
#else
  // No threads: the loop turns as fast as its short sleep allows and runs
  // their steps itself; the supervisor keeps its once-a-second pace by the clock.
  SleepMs(1);
  HandleSignals();
  if (Steps.stampDevices) Steps.stampDevices();
  CommunicationSteps();
#endif
  for (int i = 0; i < kDeviceSlots; ++i) {
    if (SM_DEV[i] == nullptr || SM_DEV[i]->Name[0] == '\0') continue;
    actual_ctrl_dev = static_cast<uint16_t>(i);
    if (withSupervisor && Steps.supervisor) Steps.supervisor();
  }
  actual_ctrl_dev = 0xFFFF;
}
