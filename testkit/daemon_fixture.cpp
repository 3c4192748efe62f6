/*
 * Runs the real daemon and, when asked, a simulated UPS line as child processes of one test.
 * StartProtectedLine goes the whole way: it prepares the directory, edits the ini, starts the
 * simulator, starts the daemon and then polls the daemon's shared segment. daemon_ and sim_ hold
 * the pids between the calls, and a value of 0 or less leaves TearDown nothing to stop.
 */
#include "daemon_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "product_time.h"
#include "segment_view.h"

void DaemonProcessTest::TearDown() {
  // The daemon ends first, so its UPS line is still served while it shuts down.
  if (daemon_ > 0) StopDaemon(10000);
  if (sim_ > 0) {
    kill(sim_, SIGTERM);
    WaitExit(sim_, 5000);
    sim_ = -1;
  }
}

void DaemonProcessTest::StartSimulator(const char* upssim, const std::vector<std::string>& args) {
  std::vector<std::string> all = {"upssim", "--link", dir.file("ups-link")};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  const std::string out = dir.file("sim.out");
  sim_ = ForkChild();
  if (sim_ == 0) {
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    execv(upssim, argv.data());
    _exit(127);
  }
  ASSERT_GT(sim_, 0);
  ASSERT_TRUE(WaitFor([&] { return dir.Read("sim.out").find("ready") != std::string::npos; }, 5000));
}

bool DaemonProcessTest::Simulate(const std::string& line) {
  int fd = open(dir.file("ctl").c_str(), O_WRONLY);
  if (fd < 0) return false;
  const std::string text = line + "\n";
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return written;
}

int DaemonProcessTest::StopDaemon(int timeoutMs) {
  SignalOnceCaught(daemon_, SIGTERM);
  int status = WaitExit(daemon_, timeoutMs);
  // WaitExit has reaped the child by now, killed or not; clearing the pid keeps TearDown from
  // signalling a number the system may have given away again.
  daemon_ = -1;
  return status;
}

unsigned short DaemonProcessTest::StartProtectedLine(const char* upssim, unsigned salt, uint16_t secret,
                                                     const std::vector<IniEdit>& more) {
  using namespace product_time;
  const unsigned short port = PrepareDaemonDir(dir, salt);
  std::vector<IniEdit> edits = LinePortEdits(dir.file("ups-link"));
  edits.push_back({"System", "PasswordProtection", std::to_string(secret)});
  edits.push_back({"System", "IgnoreRemoteUPSCommands", "0"});
  // Edits are applied in order, so one in more overrides a default for the same key.
  edits.insert(edits.end(), more.begin(), more.end());
  if (!EditDaemonIni(dir, edits)) return 0;
  StartSimulator(upssim, {"--record", dir.file("frames.log"), "1:ploxa0", "2:varko21"});
  daemon_ = StartDaemonProcess(dir, {});
  SegmentView view(port);
  const bool answered = WaitForProduct(
      [&] {
        const SMDevice* s = view.Slot(0);
        return s != nullptr && s->CS == 0 && s->LastAnswerTime != 0;
      },
      kStartMs + LinePassMs(kSampleDevices, kSampleCheckRateS));
  return answered ? port : 0;
}
