// The viewer's two background threads. The poll thread brings the working
// record up to date about every 900 ms for the life of the main window; a
// browse thread runs one browse (eleven broadcast rounds 900 ms apart) and
// groups the answers. Both end when asked and are joined, never cancelled.
#pragma once
#include <atomic>
#include <string>
#include <thread>

#include "wake.h"

class PollThread {
 public:
  PollThread() = default;
  ~PollThread() { Stop(); }
  PollThread(const PollThread&) = delete;
  PollThread& operator=(const PollThread&) = delete;
  // 0 started, 1 the thread could not be created (the viewer then runs
  // without updates of the working record).
  int Start();
  void Stop();
  bool Running() const { return thread_.joinable(); }

 private:
  void Run();
  std::atomic<bool> stop_{false};
  WakeUp wake_;  // rung by Stop: ends the thread's one wait of a cycle
  std::thread thread_;
};

// One poll cycle after the 900 ms pause: the tick, the countdown of the
// remote device, the daemon's liveness. t is the time taken before the pause.
void PollCycleAfterPause(int64_t t);

class BrowseThread {
 public:
  BrowseThread() = default;
  ~BrowseThread() { Stop(); }
  BrowseThread(const BrowseThread&) = delete;
  BrowseThread& operator=(const BrowseThread&) = delete;
  // Starts one browse; busy is set to 1 now and to 0 as the thread's last
  // action. false while the previous browse still runs.
  bool Start(std::atomic<int>* busy, uint16_t requestType = 16, const std::string& address = "");
  // Ends a browse that still runs (at its next pause) and joins it.
  void Stop();
  // Readable once the browse has ended (busy 0), until the next Start: a
  // window waits on it instead of looking every few milliseconds.
  int EndedFd();

 private:
  void Run(std::atomic<int>* busy, uint16_t type, std::string address);
  std::atomic<bool> stop_{false};
  WakeUp wake_;
  WakeUp ended_;
  std::thread thread_;
};
