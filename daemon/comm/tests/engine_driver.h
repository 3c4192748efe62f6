// Calls the engine's two worker steps in a loop, as the daemon's threads do:
// the serial receive step and the serial request step, a quarter second apart.
#pragma once
#include <functional>

class ManualClock;

class EngineDriver {
 public:
  // With a manual clock every turn moves it 250 ms; without one the turns run
  // at the real pace.
  explicit EngineDriver(ManualClock* clock) : clock_(clock) {}

  // One turn in this thread: receive step, request step, a quarter second.
  void Turn();
  // Turns until done() holds (checked after every turn) or `seconds` of the
  // engine's time passed; true when it held.
  bool RunUntil(const std::function<bool()>& done, int seconds);
  // The same with the two steps in two threads, as in the daemon; done() runs
  // in the request thread, between its steps.
  bool RunThreadedUntil(const std::function<bool()>& done, int seconds);

 private:
  void Pause();
  ManualClock* clock_;
};
