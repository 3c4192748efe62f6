#include "core/threads.h"

#include <pthread.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "bounded_text.h"
#include "clock.h"
#include "core/build_switches.h"
#include "core/daemon_state.h"
#include "core/steps.h"
#include "ini/ini_image.h"
#include "lang.h"
#include "lang_format.h"
#include "logs/event_log.h"
#include "trace.h"
#include "wake.h"

std::atomic<bool> StartGate{true};
std::atomic<int64_t> HeartbeatSerialRQ{0};
std::atomic<int64_t> HeartbeatNetwork{0};
std::atomic<int64_t> HeartbeatGsm{0};

namespace {

constexpr int kTextThreadHang = 59;  // "Thread hang detected [%u] - threads restarted"

constexpr int64_t kHangSeconds = 60;

struct Worker {
  const char* trace;
  const char* name;  // the thread's name as top, ps and perf show it
  int group;
  std::atomic<int64_t>* heartbeat;  // nullptr: none of its own
  void (*DaemonSteps::*step)();
  WakeUp* DaemonSteps::*wakeUp;  // the subsystem's wake-up for this thread; nullptr: its own
  pthread_t id;
  std::atomic<bool> running;
  std::atomic<bool> stop;  // asks the thread to end at its next turn
  WakeUp own;
};

Worker gWorkers[] = {
    {"\n   Serial thread ... ", "Serial", kGroupSerial, nullptr, &DaemonSteps::serialReceive,
     &DaemonSteps::serialReceiveWake, {}, {false}, {false}, {}},
    {"\n   Serial RQ thread ... ", "Serial RQ", kGroupSerial, &HeartbeatSerialRQ, &DaemonSteps::serialRequest,
     &DaemonSteps::serialRequestWake, {}, {false}, {false}, {}},
    {"\n   Network thread ... ", "Network", kGroupNetwork, &HeartbeatNetwork, &DaemonSteps::networkStep, nullptr, {},
     {false}, {false}, {}},
    {"\n   GSM Modem thread ... ", "GSM Modem", kGroupGsm, &HeartbeatGsm, &DaemonSteps::gsmStep, nullptr, {},
     {false}, {false}, {}},
};

std::atomic<bool> gThreadsRunning{false};
pthread_t gMainThread;

bool InGroup(const Worker& w, int group) { return group == kGroupAll || w.group == group; }

WakeUp& WakeUpOf(Worker& w) {
  WakeUp* given = w.wakeUp != nullptr ? Steps.*(w.wakeUp) : nullptr;
  return given != nullptr ? *given : w.own;
}

unsigned PeriodMs(const Worker& w) {
  if (w.step == &DaemonSteps::serialReceive) {
    char dev[sizeof INI.Serial.Device + 1];
    FIELD_TO_STRING(INI.Serial.Device, dev);
    // 400 microseconds: the adapter's small packets must be collected quickly.
    if (KV_WITH_USB && strcmp(dev, "USB") == 0) return 1;
  }
  return 250;
}

void ThreadPrologue(const Worker& w) {
  // Deferred cancellation only: a thread ends at a sleep or a blocking call,
  // never in the middle of a write to a shared field.
  pthread_setcanceltype(PTHREAD_CANCEL_DEFERRED, nullptr);
  pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, nullptr);
  PauseFor(1000);
  while (!StartGate.load() && !StopRequested()) {
    DebugMessage("!");
    PauseFor(250);
  }
}

// The network thread receives while it waits; its step polls the network devices.
bool NetworkThreadWaits(const Worker& w) {
  return w.step == &DaemonSteps::networkStep && Steps.networkWait != nullptr && Steps.networkDue != nullptr &&
         Steps.networkPoll != nullptr;
}

// Sleeps until the thread's next work is due. A thread that waits for work is
// not hung: its heartbeat is cleared meanwhile and set again for its step, so
// the watchdog judges steps, not waits (which may last as long as nothing
// needs doing). Threads whose subsystem gives no wait keep a fixed period.
void SleepUntilDue(Worker& w, unsigned period) {
  void (*serialWait)(int) = Steps.serialWait;
  int (*requestDue)() = Steps.serialRequestDue;
  if (w.step == &DaemonSteps::serialReceive && serialWait != nullptr) {
    serialWait(period < 250 ? static_cast<int>(period) : -1);
  } else if (w.step == &DaemonSteps::serialRequest && requestDue != nullptr) {
    if (w.heartbeat) w.heartbeat->store(0);
    int ms = requestDue();
    Pause(ms < 0 ? kLongestPauseMs : static_cast<unsigned>(ms));
  } else if (NetworkThreadWaits(w)) {
    if (w.heartbeat) w.heartbeat->store(0);
    Steps.networkWait(Steps.networkDue());
  } else {
    Pause(period);
  }
  TakeRing(WakeUpOf(w));
}

void* WorkerMain(void* arg) {
  Worker& w = *static_cast<Worker*>(arg);
  pthread_setname_np(pthread_self(), w.name);
  SetThreadWakeUp(&WakeUpOf(w), &w.stop);
  if (w.step == &DaemonSteps::gsmStep) {
    if (INI.SMSConfig.Allowed == 0) {
      DebugMessage("\n GSM Modem communication not allowed ! \n");
      return nullptr;
    }
    DebugMessage("\n Start GSM Modem timer thread ... \n");
  }
  ThreadPrologue(w);
  const unsigned period = PeriodMs(w);
  while (!StopRequested()) {
    SleepUntilDue(w, period);
    if (StopRequested()) break;
    pthread_testcancel();
    if (w.heartbeat) w.heartbeat->store(ClockSeconds());
    void (*step)() = NetworkThreadWaits(w) ? Steps.networkPoll : Steps.*(w.step);
    if (step != nullptr) step();  // "-nocomm" is honoured inside the steps
  }
  return nullptr;
}

void CheckThreadCreate(int result) {
  if (result == 0) {
    DebugMessage("OK");
    return;
  }
  DebugPrintf("\nThread creation failed - error: %i [%X]", result, static_cast<unsigned>(result));
  errno = result;
  perror("Thread creation failed");
  exit(kExitThreadCreate);
}

bool JoinWithin(Worker& w, int seconds) {
  timespec until{};
  clock_gettime(CLOCK_REALTIME, &until);
  until.tv_sec += seconds;
  return pthread_timedjoin_np(w.id, nullptr, &until) == 0;
}

// Asks the thread to end at its next turn; only a thread that does not come
// back (hung inside its step) is cancelled, and one stuck outside any
// cancellation point is left behind rather than holding the main loop.
void StopWorker(Worker& w) {
  w.stop.store(true);
  Ring(WakeUpOf(w));
  if (!JoinWithin(w, 3)) {
    pthread_cancel(w.id);
    if (!JoinWithin(w, 3)) pthread_detach(w.id);
  }
  w.running.store(false);
}

}  // namespace

void RememberMainThread() { gMainThread = pthread_self(); }
bool IsMainThread() { return pthread_equal(pthread_self(), gMainThread) != 0; }

void BlockDaemonSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGALRM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void StartThreads(int group) {
  if (group == kGroupAll) DebugMessage("\nStart threads:");
  // Workers inherit this mask: the signals reach the main thread only.
  sigset_t old;
  pthread_sigmask(SIG_SETMASK, nullptr, &old);
  BlockDaemonSignals();
  int64_t now = ClockSeconds();
  for (Worker& w : gWorkers) {
    if (!InGroup(w, group)) continue;
    if (w.heartbeat) w.heartbeat->store(now);
    w.stop.store(false);
    DebugMessage(w.trace);
    int rc = pthread_create(&w.id, nullptr, WorkerMain, &w);
    if (rc == 0) w.running.store(true);
    CheckThreadCreate(rc);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (group == kGroupAll) {
    DebugMessage("\n");
    gThreadsRunning.store(true);
  }
}

void CancelThreads(int group) {
  if (!gThreadsRunning.load()) return;
  DebugMessage("\nCancel threads:");
  for (Worker& w : gWorkers) {
    if (!InGroup(w, group) || !w.running.load()) continue;
    DebugMessage(w.trace);
    StopWorker(w);
  }
  if (group == kGroupAll) gThreadsRunning.store(false);
}

void ThreadHangCheck() {
  if (Settings.watchdogOff) return;
  int64_t now = ClockSeconds();
  int found = -1;
  auto stale = [now](const std::atomic<int64_t>& hb) {
    int64_t t = hb.load();
    return t != 0 && now - t > kHangSeconds;
  };
  if (stale(HeartbeatSerialRQ)) {
    DebugMessage("\nThread hang detected: SerialRQ ");
    found = kGroupSerial;
  }
  if (stale(HeartbeatNetwork)) {
    DebugMessage("\nThread hang detected: Network ");
    found = kGroupNetwork;
  }
  if (INI.SMSConfig.Allowed != 0 && stale(HeartbeatGsm)) {
    DebugMessage("\nThread hang detected: GSM ");
    found = kGroupGsm;
  }
  if (found < 0) return;
  char group[12], text[kLanguageTextSize + 16];
  snprintf(group, sizeof group, "%u", static_cast<unsigned>(found));
  LangFormat(text, sizeof text, kTextThreadHang, group);
  WriteEventLog(text, 99, 0);
  DebugMessage("\nThreads restarting ... ");
  CancelThreads(found);
  if (found == kGroupSerial && Steps.resetSerialGroup) Steps.resetSerialGroup();
  if (found == kGroupNetwork && Steps.resetNetworkGroup) Steps.resetNetworkGroup();
  StartThreads(found);
}
