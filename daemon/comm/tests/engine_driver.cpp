/*
 * Runs the engine's receive and request steps turn by turn, in one thread or two. A turn counts as
 * 250 ms, so a limit of 20 seconds is 80 turns.
 */
#include "engine_driver.h"

#include <unistd.h>

#include <atomic>
#include <thread>

#include "clock.h"
#include "comm_test_support.h"
#include "poll_engine.h"

namespace {
constexpr int kTurnMs = 250;
constexpr unsigned kRealTurnUs = 30000;  // a manual turn still gives the device time to answer
}  // namespace

void EngineDriver::Pause() {
  if (clock_) {
    clock_->AdvanceMs(kTurnMs);
  } else {
    usleep(kTurnMs * 1000);
    Now = ClockSeconds();
  }
}

void EngineDriver::Turn() {
  COM_ReceiveStep();
  COM_Step();
  Pause();
}

bool EngineDriver::RunUntil(const std::function<bool()>& done, int seconds) {
  for (int turn = 0; turn < seconds * 1000 / kTurnMs; ++turn) {
    Turn();
    if (done()) return true;
  }
  return false;
}

bool EngineDriver::RunThreadedUntil(const std::function<bool()>& done, int seconds) {
  std::atomic<bool> stop{false};
  // Written by the requester alone and read here after the join, so it needs no atomic.
  bool result = false;
  std::thread receiver([&stop] {
    while (!stop.load()) COM_ReceiveStep();
  });
  std::thread requester([&] {
    for (int turn = 0; turn < seconds * 1000 / kTurnMs && !result; ++turn) {
      COM_Step();
      if (clock_) usleep(kRealTurnUs);
      Pause();
      result = done();
    }
    // Set after the last request step, so the receiver keeps reading as long as requests go out.
    stop.store(true);
  });
  requester.join();
  receiver.join();
  return result;
}
