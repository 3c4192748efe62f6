// The UPS line vanishes under the running daemon (the simulated UPS killed, as
// an unplugged USB-serial adapter would) and comes back on a new terminal
// behind the same path: the daemon notices, reopens the path and polls again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <dirent.h>

#include <fstream>
#include <map>

#include <regex>
#include <string>
#include <vector>

#include "daemon_fixture.h"
#include "segment_view.h"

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
  const unsigned short port = PrepareDaemonDir(dir, 62);
  // A long CheckRate: the reopened line is polled at once all the same, not
  // a whole CheckRate after the port came back.
  std::vector<IniEdit> edits = LinePortEdits(dir.file("ups-link"));
  edits.push_back({"Serial", "CheckRate", "20"});
  ASSERT_TRUE(EditDaemonIni(dir, edits));

  StartSimulator(UPSSIM_PATH, Line(dir, "frames1.log"));
  daemon_ = StartDaemonProcess(dir, {});
  bool polled = WaitFor([&] { return Has(dir, "frames1.log", "1 C1"); }, 20000);

  kill(sim_, SIGKILL);  // gone without a word, its terminal with it
  waitpid(sim_, nullptr, 0);
  sim_ = -1;
  // A device that is unplugged takes its node with it. The simulator's link
  // would stay behind naming its old pseudo-terminal, whose number the next
  // pseudo-terminal anyone opens may take: the daemon would reopen that one.
  unlink(dir.file("ups-link").c_str());
  bool lost = WaitFor([&] { return Has(dir, "event.log", "Serial port"); }, 10000);
  // Nothing can answer on a port that is gone: both devices show communication
  // lost long before their time-outs (five of CheckRate + 4 s each) ran out.
  SegmentView view(port);
  bool devicesLost = WaitFor(
      [&] {
        SMDevice* a = view.Slot(0);
        SMDevice* b = view.Slot(1);
        return a != nullptr && b != nullptr && a->CS > 200 && b->CS > 200 && (a->StatusWord & 0x8000) != 0;
      },
      10000);
  sleep(3);  // a few reopen tries while the device is missing
  StartSimulator(UPSSIM_PATH, Line(dir, "frames2.log"));
  bool back = WaitFor([&] { return Has(dir, "event.log", "reopened"); }, 10000);
  bool polledAgain = WaitFor([&] { return dir.Exists("frames2.log") && !dir.Read("frames2.log").empty(); }, 8000);

  int status = StopDaemon();
  const std::string log = dir.Read("event.log");
  EXPECT_TRUE(polled) << dir.Read("stdout.txt");
  EXPECT_TRUE(lost) << log;
  EXPECT_TRUE(devicesLost);
  EXPECT_TRUE(back) << log;
  EXPECT_TRUE(polledAgain) << dir.Read("frames2.log");
  EXPECT_TRUE(std::regex_search(log, std::regex("Serial port \\S+ups-link lost: (hang-up|Input/output error)\n")))
      << log;
  EXPECT_EQ(status, 90);
  // Standard error hears of the outage once, and of its end, not of every try.
  const std::string out = dir.Read("stdout.txt");
  size_t tries = 0;
  for (size_t at = out.find("Cannot open the UPS serial port"); at != std::string::npos;
       at = out.find("Cannot open the UPS serial port", at + 1))
    ++tries;
  EXPECT_EQ(tries, 1u) << out;
  EXPECT_TRUE(std::regex_search(out, std::regex("Serial port \\S+ups-link reopened"))) << out;
}

}  // namespace

namespace {

// Context switches of each thread of a process by its name: each is a wake-up.
std::map<std::string, long> SwitchesByThread(pid_t pid) {
  std::map<std::string, long> out;
  const std::string task = "/proc/" + std::to_string(pid) + "/task";
  DIR* d = opendir(task.c_str());
  if (d == nullptr) return out;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    const std::string base = task + "/" + e->d_name;
    std::ifstream comm(base + "/comm");
    std::string name;
    std::getline(comm, name);
    std::ifstream status(base + "/status");
    long total = 0;
    for (std::string line; std::getline(status, line);)
      if (line.find("ctxt_switches:") != std::string::npos) total += std::stol(line.substr(line.find(':') + 1));
    out[name] += total;
  }
  closedir(d);
  return out;
}

}  // namespace

// Without a device on a serial line the two serial threads have no work and
// do not wake at all.
TEST_F(SerialLine, SerialThreadsSleepWithoutASerialDevice) {
  PrepareDaemonDir(dir, 64);
  ASSERT_TRUE(EditDaemonIni(dir, {{"UPS_00", "Connection", "3"},
                                  {"UPS_00", "IPAddress", "127.0.0.1"},
                                  {"UPS_01", "Connection", "3"},
                                  {"UPS_01", "IPAddress", "127.0.0.1"}}));
  daemon_ = StartDaemonProcess(dir, {});
  ASSERT_TRUE(WaitFor([&] { return SwitchesByThread(daemon_).count("Serial RQ") == 1; }, 10000));
  sleep(3);  // past the threads' start
  const auto before = SwitchesByThread(daemon_);
  sleep(10);
  const auto after = SwitchesByThread(daemon_);
  for (const char* name : {"Serial", "Serial RQ"}) {
    ASSERT_EQ(before.count(name), 1u) << name;
    EXPECT_EQ(after.at(name), before.at(name)) << name;
  }
  EXPECT_EQ(StopDaemon(), 90);
}
