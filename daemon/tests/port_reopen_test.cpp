// The UPS line vanishes under the running daemon (the simulated UPS killed, as
// an unplugged USB-serial adapter would) and comes back on a new terminal
// behind the same path: the daemon notices, reopens the path and polls again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "daemon_fixture.h"

namespace {

// The sample's two devices on the simulated line, its frames recorded.
std::vector<std::string> Line(const TempProgramDir& dir, const char* record) {
  return {"--record", dir.file(record), "1:ploxa0", "2:varko21"};
}

bool Has(const TempProgramDir& dir, const char* file, const char* text) {
  return dir.Exists(file) && dir.Read(file).find(text) != std::string::npos;
}

class SerialLine : public DaemonProcessTest {};

TEST_F(SerialLine, VanishedDeviceIsReopened) {
  PrepareDaemonDir(dir, 62);
  ASSERT_TRUE(EditDaemonIni(dir, LinePortEdits(dir.file("ups-link"))));

  StartSimulator(UPSSIM_PATH, Line(dir, "frames1.log"));
  daemon_ = StartDaemonProcess(dir, {});
  bool polled = WaitFor([&] { return Has(dir, "frames1.log", "1 C1"); }, 20000);

  kill(sim_, SIGKILL);  // gone without a word, its terminal with it
  waitpid(sim_, nullptr, 0);
  sim_ = -1;
  bool lost = WaitFor([&] { return Has(dir, "event.log", "Serial port"); }, 10000);
  StartSimulator(UPSSIM_PATH, Line(dir, "frames2.log"));
  bool back = WaitFor([&] { return Has(dir, "event.log", "reopened"); }, 10000);
  bool polledAgain = WaitFor([&] { return Has(dir, "frames2.log", "1 C1"); }, 20000);

  int status = StopDaemon();
  const std::string log = dir.Read("event.log");
  EXPECT_TRUE(polled) << dir.Read("stdout.txt");
  EXPECT_TRUE(lost) << log;
  EXPECT_TRUE(back) << log;
  EXPECT_TRUE(polledAgain) << dir.Read("frames2.log");
  EXPECT_TRUE(std::regex_search(log, std::regex("Serial port \\S+ups-link lost: (hang-up|Input/output error)\n")))
      << log;
  EXPECT_EQ(status, 90);
}

}  // namespace
