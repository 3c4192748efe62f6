// The UPS line vanishes under the running daemon (the simulated UPS killed, as
// an unplugged USB-serial adapter would) and comes back on a new terminal
// behind the same path: the daemon notices, reopens the path and polls again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "daemon_process.h"

namespace {

pid_t StartSimulator(const TempProgramDir& dir, const char* record) {
  pid_t pid = fork();
  if (pid == 0) {
    if (!freopen((dir.path() + "sim.out").c_str(), "a", stdout)) _exit(126);
    execl(UPSSIM_PATH, "upssim", "--link", dir.file("ups-link").c_str(), "--record", dir.file(record).c_str(),
          "1:ploxa0", "2:varko21", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

bool Has(const TempProgramDir& dir, const char* file, const char* text) {
  return dir.Exists(file) && dir.Read(file).find(text) != std::string::npos;
}

TEST(SerialLine, VanishedDeviceIsReopened) {
  TempProgramDir dir;
  PrepareDaemonDir(dir, 62);
  ASSERT_TRUE(EditDaemonIni(dir, LinePortEdits(dir.file("ups-link"))));

  pid_t sim = StartSimulator(dir, "frames1.log");
  ASSERT_TRUE(WaitFor([&] { return dir.Exists("ups-link"); }, 5000));
  pid_t daemon = StartDaemonProcess(dir, {});
  bool polled = WaitFor([&] { return Has(dir, "frames1.log", "1 C1"); }, 20000);

  kill(sim, SIGKILL);  // gone without a word, its terminal with it
  waitpid(sim, nullptr, 0);
  bool lost = WaitFor([&] { return Has(dir, "event.log", "Serial port"); }, 10000);
  sim = StartSimulator(dir, "frames2.log");
  bool back = WaitFor([&] { return Has(dir, "event.log", "reopened"); }, 10000);
  bool polledAgain = WaitFor([&] { return Has(dir, "frames2.log", "1 C1"); }, 20000);

  kill(daemon, SIGTERM);
  int status = WaitExit(daemon, 15000);
  kill(sim, SIGTERM);
  waitpid(sim, nullptr, 0);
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
