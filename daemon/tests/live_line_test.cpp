// The running daemon with every thread busy at once: the serial threads poll a
// simulated line whose devices go on battery, the main loop handles the events
// and writes the data log, and the network thread answers data requests. Run
// under ThreadSanitizer, this is the test that sees the threads share the
// device records.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "daemon_process.h"
#include "segment_view.h"
#include "wire_peer.h"

namespace {

bool Has(const TempProgramDir& dir, const char* file, const char* text) {
  return dir.Exists(file) && dir.Read(file).find(text) != std::string::npos;
}

pid_t StartSimulator(const TempProgramDir& dir) {
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(dir.file("sim.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    execl(UPSSIM_PATH, "upssim", "--link", dir.file("ups-link").c_str(), "--control", dir.file("ctl").c_str(),
          "1:ploxa0", "2:varko21", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

bool Control(const TempProgramDir& dir, const std::string& line) {
  int fd = open(dir.file("ctl").c_str(), O_WRONLY);
  if (fd < 0) return false;
  std::string text = line + "\n";
  bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return written;
}

// The device data of slot dev as a viewer asks for it (a 97-byte answer).
bool AnswersData(Peer& viewer, unsigned short port, uint16_t dev) {
  viewer.ReceiveAll(0);
  for (int i = 0; i < 20; ++i) {
    viewer.SendTo(port, Request(3, dev, 0));
    if (viewer.Receive(250).size() == 97) return true;
  }
  return false;
}

TEST(DaemonRun, LiveLineEventsDataLogAndNetworkTogether) {
  TempProgramDir dir;
  const unsigned short port = PrepareDaemonDir(dir, 63);
  std::string ini = dir.Read("dravel.ini");
  ini = std::regex_replace(ini, std::regex("\\./ups-link"), dir.file("ups-link"));
  ini = std::regex_replace(ini, std::regex("\nDataLogRate=\\d+\n"), "\nDataLogRate=1\n");
  ini = std::regex_replace(ini, std::regex("\nDelayOfAlarm=\\d+\n"), "\nDelayOfAlarm=0\n");
  // The pair's group rules read both devices; their own events run as well.
  ini = std::regex_replace(ini, std::regex("\nDeviceActions=1\n"), "\nDeviceActions=0\n");
  dir.Write("dravel.ini", ini);

  pid_t sim = StartSimulator(dir);
  ASSERT_TRUE(WaitFor([&] { return Has(dir, "sim.out", "ready"); }, 5000));
  pid_t daemon = StartDaemonProcess(dir, {});
  Peer viewer;
  SegmentView view(port);
  bool polled = WaitFor(
      [&] {
        SMDevice* a = view.Slot(0);
        SMDevice* b = view.Slot(1);
        return a != nullptr && a->CS == 0 && a->LastAnswerTime != 0 && b->CS == 0 && b->LastAnswerTime != 0;
      },
      20000);
  bool before = AnswersData(viewer, port, 1);
  bool switched = Control(dir, "1 battery") && Control(dir, "2 battery");
  bool events = WaitFor([&] { return Has(dir, "event.log", "operation on battery"); }, 20000);
  bool logged = WaitFor([&] { return dir.Exists("data_00.log") && dir.Exists("data_01.log"); }, 10000);
  bool after = AnswersData(viewer, port, 2);
  Control(dir, "1 normal");
  bool restored = WaitFor([&] { return Has(dir, "event.log", "Mains restored"); }, 20000);

  kill(daemon, SIGTERM);
  const int status = WaitExit(daemon, 15000);
  kill(sim, SIGTERM);
  WaitExit(sim, 5000);
  const std::string out = dir.Read("stdout.txt");
  EXPECT_TRUE(polled) << out;
  EXPECT_TRUE(before);
  EXPECT_TRUE(switched);
  EXPECT_TRUE(events) << dir.Read("event.log");
  EXPECT_TRUE(logged);
  EXPECT_TRUE(after);
  EXPECT_TRUE(restored) << dir.Read("event.log");
  EXPECT_EQ(status, 90) << out;
  EXPECT_EQ(out.find("Sanitizer"), std::string::npos) << out;
}

}  // namespace
