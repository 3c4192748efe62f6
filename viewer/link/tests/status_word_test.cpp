// Where the viewer's build of the status word differs from the daemon's.
#include <gtest/gtest.h>

#include <functional>

#include "shm/shm_layout.h"
#include "status_word.h"
#include "udp_link.h"
#include "link_state.h"

namespace {

// Identical input goes through CalcStatusWord and ViewerCalcStatusWord, so a mismatch between the
// two words can only come from the rules. The lost and on-battery records below go through the
// viewer's calculation alone.
TEST(ViewerStatusWord, DiffersFromTheDaemonsInFourPlaces) {
  struct Case {
    const char* what;
    uint8_t type;
    std::function<void(SMDevice&)> setup;
    uint16_t daemonWord, viewerWord;
  };
  // In the first row both words share 0x0800; the daemon adds bit 5 (0x20) where the viewer adds
  // bit 3 (0x08).
  const Case cases[] = {
      {"PLOXA bit 3 despite a2 bit 3, bit 5 not by it", 14,
       [](SMDevice& s) { s.Data.StatusBits = 0x02; s.Data.AlarmBytes[2] = 0x08; }, 0x0820, 0x0808},
      {"VARKO bit 4 also by byte 416 bit 2", 21, [](SMDevice& s) { s.Data.StatusBytes[0] = 0x0C; }, 0x0000, 0x0010},
      {"JQW the same", 24, [](SMDevice& s) { s.Data.StatusBytes[0] = 0x0C; }, 0x0000, 0x0010},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both start zeroed, so bits are set only by the type and the setup.
    SMDevice daemon{}, viewer{};
    daemon.DeviceType = viewer.DeviceType = c.type;
    c.setup(daemon);
    c.setup(viewer);
    CalcStatusWord(&daemon);
    ViewerCalcStatusWord(&viewer, 1000);
    EXPECT_EQ(daemon.StatusWord, c.daemonWord);
    EXPECT_EQ(viewer.StatusWord, c.viewerWord);
  }
  SMDevice lost{};
  lost.DeviceType = 14;
  lost.CS = 254;
  ViewerCalcStatusWord(&lost, 1000);
  EXPECT_EQ(lost.BatteryPercent, 0xFFFF);  // the daemon keeps 255
  EXPECT_EQ(lost.BatteryMinutes, 0xFFFF);
  // The start time is kept in the record, so both calls must get the same one: the first stores
  // 5000, the second yields 5042 - 5000 = 42 seconds.
  SMDevice onBattery{};
  onBattery.DeviceType = 14;
  onBattery.Data.StatusBits = 0x08;
  ViewerCalcStatusWord(&onBattery, 5000);
  ViewerCalcStatusWord(&onBattery, 5042);
  EXPECT_EQ(onBattery.BatteryStartTime, 5000u);
  EXPECT_EQ(onBattery.BatterySeconds, 42);
}

}  // namespace

namespace {

// The local daemon by its heartbeat; the running flag only tells the
// shutdown procedure apart.
TEST(LocalDaemon, JudgedByItsHeartbeatNotItsRunningFlag) {
  const int64_t now = 1700000000;
  // The rows pin the limit: a heartbeat 9 seconds old still counts, one 10 seconds old does not,
  // whatever the flag says. A heartbeat ahead of now is refused too.
  const struct {
    const char* what;
    bool attached;
    uint8_t running;
    int64_t heartbeat;
    LocalDaemon judged;
  } cases[] = {
      {"beating", true, 1, now - 1, kDaemonRunning},
      {"in its shutdown procedure", true, 0, now - 3, kDaemonShuttingDown},
      {"procedure, nine seconds", true, 0, now - 9, kDaemonShuttingDown},
      {"silent for ten seconds", true, 1, now - 10, kDaemonAbsent},
      {"stopped (no heartbeat)", true, 0, 0, kDaemonAbsent},
      {"heartbeat in the future", true, 1, now + 60, kDaemonAbsent},
      {"no segment", false, 1, now, kDaemonAbsent},
  };
  for (const auto& c : cases)
    EXPECT_EQ(JudgeLocalDaemon(c.attached, c.running, c.heartbeat, now), c.judged) << c.what;
}

}  // namespace
