#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "lang.h"
#include "clock.h"
#include "core/daemon_state.h"
#include "core/steps.h"
#include "core/threads.h"
#include "daemon_process.h"
#include "ini/ini_image.h"
#include "shm/shm.h"


namespace {

std::atomic<int64_t> gOffset{0};
int64_t ShiftedSeconds() { return static_cast<int64_t>(time(nullptr)) + gOffset.load(); }

std::atomic<bool> gBlockSerial{false}, gBlockNetwork{false};
std::atomic<int> gSerialSteps{0}, gNetworkSteps{0}, gSerialResets{0};

// A step that hangs while told to, at a cancellation point like a real
// blocking read would.
void HangWhile(std::atomic<bool>& flag) {
  while (flag.load()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

class Watchdog : public ::testing::Test {
 protected:
  void SetUp() override {
    INI = IniStructure{};
    INI.Network.Port = TestPort(21);
    SM_Remove(INI.Network.Port);
    ASSERT_EQ(SM_Open(), kSmOk);
    INI.System.EventLog = 2;
    SetClockHooks(ShiftedSeconds, nullptr, nullptr);
    Steps = DaemonSteps{};
    Steps.serialRequest = [] { ++gSerialSteps; HangWhile(gBlockSerial); };
    Steps.networkStep = [] { ++gNetworkSteps; HangWhile(gBlockNetwork); };
    Steps.resetSerialGroup = [] { ++gSerialResets; };
    RememberMainThread();
    StartGate.store(true);
  }
  void TearDown() override {
    gBlockSerial = false;
    gBlockNetwork = false;
    CancelThreads(kGroupAll);
    SetClockHooks(nullptr, nullptr, nullptr);
    gOffset = 0;
    SM_Close();
    SM_Remove(INI.Network.Port);
  }
  TempProgramDir dir;
};

TEST_F(Watchdog, RestartsOneHungGroupPerCheck) {
  ASSERT_TRUE(LoadShippedTexts(dir, kLangDaemon, 0));
  StartThreads(kGroupAll);
  ASSERT_TRUE(WaitFor([] { return gSerialSteps > 0 && gNetworkSteps > 0; }, 5000));
  ThreadHangCheck();  // all fresh: nothing happens
  EXPECT_FALSE(dir.Exists("event.log"));

  gBlockSerial = true;
  gBlockNetwork = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(400));  // both now hang in their step
  gOffset = 61;
  ThreadHangCheck();  // the last found is handled first: the network group
  EXPECT_NE(dir.Read("event.log").find("Thread hang detected [2] - threads restarted"), std::string::npos);
  EXPECT_EQ(dir.Read("event.log").find("[1]"), std::string::npos);
  EXPECT_GE(HeartbeatNetwork.load(), ShiftedSeconds() - 1);  // renewed by the restart

  ThreadHangCheck();  // one turn later: the serial group
  EXPECT_NE(dir.Read("event.log").find("Thread hang detected [1] - threads restarted"), std::string::npos);
  EXPECT_EQ(gSerialResets.load(), 1);

  gBlockSerial = false;
  gBlockNetwork = false;
  int before = gSerialSteps;
  ASSERT_TRUE(WaitFor([&] { return gSerialSteps > before; }, 5000));  // new threads step again
  std::string log = dir.Read("event.log");
  ThreadHangCheck();
  EXPECT_EQ(dir.Read("event.log"), log);
}

TEST_F(Watchdog, OffWithOptionAndGsmWithoutModem) {
  StartThreads(kGroupAll);
  ASSERT_TRUE(WaitFor([] { return gSerialSteps > 0; }, 5000));
  HeartbeatGsm = 1;  // the GSM thread ended at once: never reported hung
  Settings.watchdogOff = 1;
  gOffset = 120;
  ThreadHangCheck();
  EXPECT_FALSE(dir.Exists("event.log"));
  Settings.watchdogOff = 0;
  gOffset = 0;
}

}  // namespace
