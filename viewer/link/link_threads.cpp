#include "link_threads.h"

#include <cstdio>
#include <cstring>

#include "browse_table.h"
#include "clock.h"
#include "link_state.h"
#include "net/ident_block.h"
#include "shm/shm.h"
#include "trace.h"
#include "udp_link.h"
#include "wake.h"

namespace {

constexpr unsigned kCycleMs = 900;
constexpr int kBrowseRounds = 11;

// One wait of ms on the thread's own wake-up, which only a stop rings: a
// thread at rest wakes once a cycle, and a stop ends the wait at once. False
// when asked to stop.
bool Pause(const std::atomic<bool>& stop, unsigned ms) {
  if (stop.load()) return false;
  ::Pause(ms);
  return !stop.load();
}

}  // namespace

void PollCycleAfterPause(int64_t) {
  // A daemon started after us takes its key back: follow it to its segment.
  SM_Reattach();
  pollTick();
  {
    std::lock_guard<std::mutex> lock(RecordMutex);
    if (WorkingDevice != nullptr && WorkingDevice->DataValid != 0) {
      IdentBlockView b;
      memcpy(&b, WorkingDevice->IdentBlock, sizeof b);
      int16_t countdown = static_cast<int16_t>(b.ShutdownCountdown);
      if (countdown >= 0) {
        b.ShutdownCountdown = static_cast<uint16_t>(countdown - 1);
        memcpy(WorkingDevice->IdentBlock, &b, sizeof b);
      }
    }
  }
}

int PollThread::Start() {
  if (thread_.joinable()) return 0;
  stop_.store(false);
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error& e) {
    DebugPrintf("\nThread creation failed - error: %i [%X]", e.code().value(), e.code().value());
    return 1;
  }
  DebugMessage("OK");
  return 0;
}

void PollThread::Stop() {
  stop_.store(true);
  Ring(wake_);
  if (thread_.joinable()) thread_.join();
}

void PollThread::Run() {
  SetThreadWakeUp(&wake_, &stop_);
  TakeRing(wake_);  // the stop of an earlier run
  while (!stop_.load()) {
    const int64_t t = ClockSeconds();
    if (!Pause(stop_, kCycleMs)) break;
    PollCycleAfterPause(t);
  }
}

bool BrowseThread::Start(std::atomic<int>* busy, uint16_t requestType, const std::string& address) {
  if (busy == nullptr || busy->load() != 0) return false;
  if (thread_.joinable()) thread_.join();  // the previous browse has ended: busy is 0
  busy->store(1);
  stop_.store(false);
  PrepareWakeUp(ended_);
  TakeRing(ended_);
  try {
    thread_ = std::thread([this, busy, requestType, address] { Run(busy, requestType, address); });
  } catch (const std::system_error&) {
    busy->store(0);
    return false;
  }
  return true;
}

int BrowseThread::EndedFd() {
  PrepareWakeUp(ended_);
  return ended_.fd.load();
}

void BrowseThread::Stop() {
  stop_.store(true);
  Ring(wake_);
  if (thread_.joinable()) thread_.join();
}

void BrowseThread::Run(std::atomic<int>* busy, uint16_t type, std::string address) {
  SetThreadWakeUp(&wake_, &stop_);
  TakeRing(wake_);  // the stop of an earlier run
  ClearBrowseTable();
  char target[128];
  snprintf(target, sizeof target, "%s", address.c_str());
  bool go = true;
  for (int round = 0; round < kBrowseRounds && go; ++round) {
    UDP_SendRequestIfOpen(type, target, 0xFFFF, nullptr, 0, 3, 0);
    go = Pause(stop_, kCycleMs);
    if (go) receiveUdpIfOpen();
  }
  if (go && Pause(stop_, kCycleMs)) receiveUdpIfOpen();
  UDP_BrowseEnded();
  GroupBrowseResults();
  busy->store(0);
  Ring(ended_);
}
