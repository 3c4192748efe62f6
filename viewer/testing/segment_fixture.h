// A stand-in for the daemon in the viewer's tests: it owns a private
// shared-memory segment under a per-test key, keeps Running and Heartbeat
// fresh from a background timer, and lets a test put any device record into
// any slot. The viewer under test attaches the segment as it would the
// daemon's, and its own poll thread copies the selected slot.
#pragma once
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "shm/shm_layout.h"
#include "testing/test_support.h"

namespace viewer_testing {

class DaemonSegment {
 public:
  // Creates the segment under key (TestPort(salt) makes one per test) and
  // starts the heartbeat. ok() tells whether the segment exists.
  explicit DaemonSegment(uint16_t key);
  ~DaemonSegment();  // stops the heartbeat, detaches and removes the segment
  DaemonSegment(const DaemonSegment&) = delete;
  DaemonSegment& operator=(const DaemonSegment&) = delete;

  bool ok() const { return header_ != nullptr; }
  uint16_t key() const { return key_; }
  SM_HEADER* header() { return header_; }
  // The operators' segment, where the viewer writes its commands.
  OperatorArea* operators() { return operators_; }
  SMDevice* slot(int index);  // nullptr outside 0..15 or without a segment

  // Puts a whole record into a slot in one copy (the viewer never sees a
  // record half from one case and half from the next).
  void FillSlot(int index, const SMDevice& record);
  // Changes a slot through a copy of it, written back whole.
  void EditSlot(int index, const std::function<void(SMDevice&)>& edit);
  void ClearSlot(int index);

  // While false the heartbeat stops and Running reads 0: a daemon that ended.
  void SetRunning(bool running);
  // A daemon that crashed: the header stays as it was, heartbeat and all,
  // until SetRunning(true).
  void Crash();
  // While true Running reads 0 and the heartbeat goes on: the daemon runs its
  // system shutdown procedure.
  void SetShutdownProcedure(bool running);

 private:
  void Beat();
  uint16_t key_;
  int id_ = -1;
  SM_HEADER* header_ = nullptr;
  int opsId_ = -1;
  OperatorArea* operators_ = nullptr;
  std::atomic<bool> running_{true};
  std::atomic<bool> crashed_{false};
  std::atomic<bool> procedure_{false};
  std::atomic<bool> stop_{false};
  std::thread beat_;
};

// The replaceable clock held still for a test: seconds move only by
// Advance, while sleeps take real time divided by sleepDivisor, so the
// viewer's poll thread copies the slot many times a second. Restores the
// real clock when it goes. One at a time.
class ManualClock {
 public:
  explicit ManualClock(int64_t startSeconds = 1700000000, unsigned sleepDivisor = 20);
  ~ManualClock();
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;
  void Advance(int64_t seconds);
  int64_t Now() const;
};

// A device record as the daemon leaves it after good answers: name, type,
// CS 0, data valid, status word, the serial number; the rest zero.
SMDevice MakeDevice(const char* name, uint8_t deviceType, uint16_t statusWord = 0,
                    const char* serialNumber = "");

// One [UPS_nn] section of the configuration (connection 0, address index + 1).
struct ListedDevice {
  std::string name;
  std::string type;  // the configured type text, e.g. "PLOXA 10kVA-01"
};
std::string DeviceSections(const std::vector<ListedDevice>& devices);

// The viewer's program directory: language files and dravel.ini whose
// [Network] Port is key, followed by more (sections such as DeviceSections).
// Extra files (group_00.ini, modular.ini ...) go in with dir.Write.
void WriteViewerDir(const TempProgramDir& dir, uint16_t key, const std::string& more);

}  // namespace viewer_testing
