#include "core/main_loop.h"

#include <poll.h>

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
  // A stopped daemon leaves no heartbeat: running flag and beat both say it,
  // while the shutdown procedure clears the flag only and keeps beating.
  if (SMHeader != nullptr) {
    SMHeader->Running = 0;
    SMHeader->Heartbeat = 0;
  }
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
// The steps of the worker threads, run by the one thread when they have work.
// A step that waits for the UPS port (a UPS command received over UDP) runs
// the others through the waits; it is not entered a second time meanwhile.
bool gInNetworkStep = false;
bool gInRequestStep = false;
bool gInReceiveStep = false;

void RunOnce(void (*step)(), bool& inside) {
  if (step == nullptr || inside) return;
  inside = true;
  step();
  inside = false;
}

struct Ready {
  bool serial = false;
  bool network = false;
};

int Smaller(int64_t ms, int due) { return due >= 0 && due < ms ? due : static_cast<int>(ms); }

// One wait for whatever comes first: bytes on the UPS port, a datagram, the
// polling engine's or a network device's next request, a ring (a committed
// status), the stop, or limitMs. An idle daemon thus wakes about once a second
// instead of turning a short sleep over and looking at every input.
Ready WaitForWork(int64_t limitMs) {
  pollfd p[3];
  int n = 0;
  const int serial = Steps.serialInputFd != nullptr && !gInReceiveStep ? Steps.serialInputFd() : -1;
  if (serial >= 0) p[n++] = pollfd{serial, POLLIN, 0};
  const int firstSocket = n;
  if (Steps.networkSockets != nullptr && !gInNetworkStep) {
    int fds[2];
    const int count = Steps.networkSockets(fds, 2);
    for (int i = 0; i < count; ++i) p[n++] = pollfd{fds[i], POLLIN, 0};
  }
  int ms = static_cast<int>(limitMs < 0 ? 0 : limitMs);
  if (!gInRequestStep && Steps.serialRequestDue != nullptr) ms = Smaller(ms, Steps.serialRequestDue());
  if (!gInNetworkStep && Steps.networkDue != nullptr) ms = Smaller(ms, Steps.networkDue());
  Ready r;
  if (PollWithWakeUp(p, n, ms) > 0) {
    r.serial = serial >= 0 && p[0].revents != 0;
    for (int i = firstSocket; i < n; ++i) r.network = r.network || p[i].revents != 0;
  }
  // The ring only ends the wait; the supervisor reads the committed status itself.
  TakeRing(MainWake);
  return r;
}

void RunReadySteps(const Ready& r) {
  if (r.network || (Steps.networkDue != nullptr && Steps.networkDue() == 0))
    RunOnce(Steps.networkStep, gInNetworkStep);
  if (r.serial) RunOnce(Steps.serialReceive, gInReceiveStep);
  // After the receive step, so that an answer it completed is taken at once.
  RunOnce(Steps.serialRequest, gInRequestStep);
}
#endif

}  // namespace

void CommunicationWait(unsigned ms) {
#if KV_WITH_THREADS
  PauseFor(ms);
#else
  RunReadySteps(WaitForWork(ms));
#endif
}

void PauseKeepingCommunication(unsigned seconds) {
#if KV_WITH_THREADS
  PauseFor(seconds * 1000u);
#else
  const int64_t until = ClockMilliseconds() + static_cast<int64_t>(seconds) * 1000;
  // Slices of at most a second keep the heartbeat, so viewers keep seeing the daemon.
  for (int64_t left = until - ClockMilliseconds(); left > 0 && !StopRequested(); left = until - ClockMilliseconds()) {
    RunReadySteps(WaitForWork(left < 1000 ? left : 1000));
    if (LongWaitHook) LongWaitHook();
  }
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
    PauseFor(1000);
    return;
  }
#if !KV_WITH_THREADS
  // Until the supervisor's next second, or earlier work.
  const Ready ready = WaitForWork(MsUntilSecond(Now.load() + 1));
#endif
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
  // No threads: the loop runs their steps itself when they have work; the
  // supervisor keeps its once-a-second pace by the clock.
  HandleSignals();
  if (Steps.stampDevices) Steps.stampDevices();
  RunReadySteps(ready);
#endif
  for (int i = 0; i < kDeviceSlots; ++i) {
    if (SM_DEV[i] == nullptr || SM_DEV[i]->Name[0] == '\0') continue;
    actual_ctrl_dev = static_cast<uint16_t>(i);
    if (withSupervisor && Steps.supervisor) Steps.supervisor();
  }
  actual_ctrl_dev = 0xFFFF;
}
