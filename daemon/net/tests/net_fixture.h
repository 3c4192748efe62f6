// The daemon's UDP layer in the test process: a real shared-memory segment
// under a per-test key, real sockets on loopback, devices set up by the
// daemon's own InitDevices. The test thread drives the network steps.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "core/steps.h"
#include "ini/ini_image.h"
#include "shm/shm.h"
#include "testing/test_support.h"
#include "wire_peer.h"

class NetFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Configures device section i before Start().
  UpsConfig& Device(int i, const char* name, const char* type, uint16_t connection,
                    const char* address = "", uint16_t remoteDevice = 0);
  // Sets the devices up and opens the sockets, as the daemon's start-up does.
  void Start();
  // Sends the request to the daemon's passive port and runs network steps until
  // an answer arrives (empty after timeoutMs).
  Bytes Ask(Peer& client, const Bytes& request, int timeoutMs = 2000);
  // Runs network steps for about ms milliseconds.
  void Steps(int ms);

  SMDevice& Slot(int i) { return *SM_DEV[i]; }

  TempProgramDir dir;
  uint16_t port = 0;
};

// A clock the tests move by hand: seconds and milliseconds of one value, and
// sleeps that only advance it.
struct FakeClock {
  static std::atomic<int64_t> ms;
  static void Install(int64_t startSeconds);
  static void Set(int64_t seconds) { ms.store(seconds * 1000); }
};

// Real time running a hundred times faster, for waits of many seconds.
void InstallFastClock();
