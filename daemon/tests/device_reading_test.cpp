// Every device the configuration names is read, or shown as lost: a VARKO UPS
// whose RS answers count every data character in L, devices of connection
// kinds the daemon never polls, and devices behind a USB adapter that is not
// there.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "daemon_fixture.h"
#include "product_time.h"
#include "segment_view.h"

namespace {

// An event-log line holding both texts.
bool Logged(const TempProgramDir& dir, const std::string& a, const std::string& b) {
  if (!dir.Exists("event.log")) return false;
  std::istringstream in(dir.Read("event.log"));
  for (std::string line; std::getline(in, line);)
    if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
  return false;
}

bool Lost(const SMDevice* s) { return s != nullptr && s->CS > 200 && (s->StatusWord & 0x8000) != 0; }

// Context switches of the daemon's thread of that name so far; -1 when not found.
long ContextSwitches(pid_t pid, const char* thread) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* d = opendir(tasks.c_str());
  if (d == nullptr) return -1;
  long total = -1;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream comm(tasks + "/" + e->d_name + "/comm");
    std::string name;
    std::getline(comm, name);
    if (name != thread) continue;
    std::ifstream status(tasks + "/" + e->d_name + "/status");
    total = 0;
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        total += atol(line.substr(line.find(':') + 1).c_str());
    }
  }
  closedir(d);
  return total;
}

using namespace product_time;

class DeviceReading : public DaemonProcessTest {};

TEST_F(DeviceReading, VarkoUpsWithLCountingEveryCharacterGoesOnBattery) {
  const unsigned short port = PrepareDaemonDir(dir, 67);
  std::vector<IniEdit> edits = LinePortEdits(dir.file("ups-link"));
  edits.push_back({"System", "DelayOfAlarm", "0"});
  edits.push_back({"System", "DeviceActions", "0"});  // the device's own events, not its group's
  ASSERT_TRUE(EditDaemonIni(dir, edits));
  // upssim's RS answers count every data character in L unless told otherwise.
  StartSimulator(UPSSIM_PATH, {"--control", dir.file("ctl"), "1:ploxa0", "2:varko21"});
  daemon_ = StartDaemonProcess(dir, {});
  SegmentView view(port);
  const bool read = WaitForProduct(
      [&] {
        const SMDevice* s = view.Slot(1);
        return s != nullptr && s->CS == 0 && s->Data.Vin[0] == 230 && s->Data.BatteryCharge == 100;
      },
      kStartMs + LinePassMs(kSampleDevices, kSampleCheckRateS));
  ASSERT_TRUE(read) << dir.Read("stdout.txt");
  ASSERT_TRUE(Simulate("2 battery"));
  const bool failure =
      WaitForProduct([&] { return Logged(dir, "UPS-B", "02 Mains failure - operation on battery"); },
                     EventMs(kSampleDevices, kSampleCheckRateS));
  const SMDevice* b = view.Slot(1);
  EXPECT_TRUE(failure) << dir.Read("event.log");
  EXPECT_EQ(b->Data.Vin[0], 0);
  EXPECT_EQ(b->Data.BatteryCharge, 80);
  EXPECT_EQ(b->Data.Autonomy, 30);
  EXPECT_EQ(StopDaemon(), 90);
}

TEST_F(DeviceReading, ModemLineAndSnmpDevicesAreLostFromTheStart) {
  const unsigned short port = PrepareDaemonDir(dir, 68);
  ASSERT_TRUE(EditDaemonIni(dir, {{"UPS_00", "Connection", "2"},
                                  {"UPS_00", "IPAddress", "127.0.0.1"},
                                  {"UPS_01", "Connection", "1"},
                                  {"UPS_01", "Port", dir.file("ups-link")}}));
  // The modem line opens; whatever is asked on it is recorded.
  StartSimulator(UPSSIM_PATH, {"--record", dir.file("frames.log"), "2:varko21"});
  daemon_ = StartDaemonProcess(dir, {});
  SegmentView view(port);
  const bool snmp = WaitForProduct([&] { return Logged(dir, "UPS-A: ", "SNMP devices are not polled"); }, kStartMs);
  ASSERT_TRUE(snmp) << dir.Read("stdout.txt") << dir.Read("event.log");
  // The lines are written once the slots are set up, before any thread runs.
  EXPECT_TRUE(Logged(dir, "UPS-B: ", "Devices on a modem line are not polled")) << dir.Read("event.log");
  ASSERT_TRUE(Lost(view.Slot(0)));
  ASSERT_TRUE(Lost(view.Slot(1)));
  // Several CheckRates on: still lost for the same reason, and nothing was asked.
  sleep(3);
  EXPECT_TRUE(Lost(view.Slot(0)));
  EXPECT_TRUE(Lost(view.Slot(1)));
  EXPECT_STREQ(view.Slot(0)->StatusText, "SNMP - not polled");
  EXPECT_STREQ(view.Slot(1)->StatusText, "Modem line - not polled");
  EXPECT_EQ(dir.Read("frames.log"), "");
  EXPECT_EQ(StopDaemon(), 90);
}


TEST_F(DeviceReading, MissingUsbAdapterLosesItsDevicesAtOnceAndTheSerialThreadWaits) {
  const unsigned short port = PrepareDaemonDir(dir, 69);
  ASSERT_TRUE(EditDaemonIni(dir, {{"UPS_00", "Port", "USB"}, {"UPS_01", "Port", "USB"}}));
  // A USB file system with one bus and no device on it.
  const std::string usbfs = dir.file("usbfs");
  ASSERT_EQ(mkdir(usbfs.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((usbfs + "/001").c_str(), 0755), 0);
  setenv("USB_DEVFS_PATH", usbfs.c_str(), 1);
  daemon_ = StartDaemonProcess(dir, {});
  unsetenv("USB_DEVFS_PATH");
  SegmentView view(port);
  ASSERT_TRUE(WaitForProduct([&] { return view.Attach() != nullptr && view.header->Running == 1; }, kStartMs))
      << dir.Read("stdout.txt");
  // Not after the adapter's eight retries of CheckRate + 4 seconds each.
  const bool lost = WaitFor([&] { return Lost(view.Slot(0)) && Lost(view.Slot(1)); }, 10000);
  EXPECT_TRUE(lost) << int(view.Slot(0)->CS) << " " << int(view.Slot(1)->CS);
  EXPECT_STREQ(view.Slot(0)->StatusText, "Communication lost");
  EXPECT_TRUE(Logged(dir, "USB adapter", "not found")) << dir.Read("event.log");
  // With nothing to read, the Serial thread sleeps until the adapter is found.
  const long before = ContextSwitches(daemon_, "Serial");
  ASSERT_GE(before, 0);
  sleep(2);
  const long after = ContextSwitches(daemon_, "Serial");
  EXPECT_LT(after - before, 20) << "the Serial thread turns while the adapter is away";
  EXPECT_EQ(StopDaemon(), 90);
}


}  // namespace
