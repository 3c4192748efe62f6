// The daemon stand-in of the window tests, seen through the viewer's own link:
// the viewer attaches its segment, the poll copies the selected slot, and a
// stopped heartbeat reads as a stopped daemon.
#include <gtest/gtest.h>

#include <cstring>

#include "clock.h"
#include "lang.h"
#include "link_fixture.h"
#include "link_state.h"
#include "segment_fixture.h"
#include "shm/shm.h"
#include "udp_link.h"

namespace {

using viewer_testing::DaemonSegment;

class SegmentFixtureTest : public LinkTest {
 protected:
  TempProgramDir dir;
};

TEST_F(SegmentFixtureTest, ViewerCopiesTheSelectedSlotAndSeesTheDaemonStop) {
  UseFakeClock();
  const uint16_t key = TestPort(41);
  DaemonSegment daemon(key);
  ASSERT_TRUE(daemon.ok());
  viewer_testing::WriteViewerDir(dir, key, viewer_testing::DeviceSections({{"Line", "VARKO62xxxxxxx"}}));
  ASSERT_EQ(StartViewer(dir, {}, false), 0);
  ASSERT_NE(SMHeader, nullptr);
  EXPECT_NE(HeaderRunning(), 0);

  SMDevice ups = viewer_testing::MakeDevice("Line", 21, 0x0002, "SN-1");
  ups.Data.Vin[0] = 230;
  daemon.FillSlot(2, ups);
  SelectLocalDevice(2);
  pollTick();
  WorkingSnapshot s;
  TakeWorkingSnapshot(&s);
  EXPECT_STREQ(s.record.Name, "Line");
  EXPECT_EQ(s.record.DeviceType, 21);
  EXPECT_EQ(s.record.Data.Vin[0], 230);
  EXPECT_EQ(s.commLost, 0);

  daemon.EditSlot(2, [](SMDevice& d) { d.CS = 254; });
  pollTick();
  TakeWorkingSnapshot(&s);
  EXPECT_EQ(s.commLost, 1);

  // The heartbeat follows the replaceable clock while the daemon "runs" ...
  AdvanceFakeClock(60);
  ASSERT_TRUE(PollUntil([] { return HeaderHeartbeat() >= ClockSeconds(); }, 2000));
  EXPECT_NE(HeaderRunning(), 0);
  // ... and stands still once it stopped: the viewer counts it as gone.
  daemon.SetRunning(false);
  daemon.EditSlot(2, [](SMDevice& d) { d.CS = 0; });
  AdvanceFakeClock(20);
  pollTick();
  TakeWorkingSnapshot(&s);
  EXPECT_EQ(s.record.DataValid, 0);
  EXPECT_EQ(std::string(s.record.StatusText), Shown(378));
  EXPECT_EQ(HeaderRunning(), 0);
}

}  // namespace
