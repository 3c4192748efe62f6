// The directory a daemon is started from gives it nothing: a relative port in
// the configuration is the program directory's, even when root starts the
// daemon by hand from a folder that holds a file of the same name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "daemon_fixture.h"
#include "segment_view.h"

namespace {

class StartDirectory : public DaemonProcessTest {};

TEST_F(StartDirectory, RelativePortIsTheProgramDirectorys) {
  const unsigned short port = PrepareDaemonDir(dir, 64);
  ASSERT_TRUE(EditDaemonIni(dir, LinePortEdits("./ups-link")));
  TempProgramDir elsewhere;
  elsewhere.Write("ups-link", "a user's file, no UPS\n");  // would fail as no terminal

  StartSimulator(UPSSIM_PATH, {"--record", dir.file("frames.log"), "1:ploxa0", "2:varko21"});
  char started[4096];
  ASSERT_NE(getcwd(started, sizeof started), nullptr);
  ASSERT_EQ(chdir(elsewhere.path().c_str()), 0);
  daemon_ = StartDaemonProcess(dir, {});
  ASSERT_EQ(chdir(started), 0);

  SegmentView view(port);
  bool polled = WaitFor(
      [&] {
        const SMDevice* s = view.Slot(0);
        return s != nullptr && s->CS == 0 && s->LastAnswerTime != 0;
      },
      20000);
  int status = StopDaemon();
  EXPECT_TRUE(polled) << dir.Read("stdout.txt");
  EXPECT_EQ(elsewhere.Read("ups-link"), "a user's file, no UPS\n");
  EXPECT_EQ(status, 90);
}

}  // namespace
