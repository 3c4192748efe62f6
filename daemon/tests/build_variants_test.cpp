// What differs between the daemon's builds, seen from outside: the start-up
// report and notices, a "USB" port, and (in every build) a daemon that polls a
// simulated UPS line, carries out a UPS command and a raw request received
// over UDP while it keeps polling, and stops on a termination signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "build_under_test.h"
#include "daemon_fixture.h"
#include "product_time.h"
#include "segment_view.h"
#include "wire_peer.h"

namespace {

using namespace product_time;

constexpr uint16_t kServerPassword = 4321;
// The single build names what it leaves out, and only that: SMS still go out.
const char* kSingleNotice = "The single-threaded version of Korvanix has no built-in e-mail client: e-mail goes to ups_eml.scr";
const char* kUsbNotice = "USB support not included in this version of Korvanix";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string YesNo(bool yes) { return yes ? " Yes" : " No"; }

class BuildUnderTest : public DaemonProcessTest {
 protected:
  void TearDown() override {
    DaemonProcessTest::TearDown();
    unsetenv("USB_DEVFS_PATH");
  }
  // The sample configuration on this test's port, with the UPS line at
  // linkPort and commands from the network allowed.
  void Prepare(unsigned salt, const std::string& linkPort) {
    port_ = PrepareDaemonDir(dir, salt);
    std::vector<IniEdit> edits = LinePortEdits(linkPort);
    edits.push_back({"System", "IgnoreRemoteUPSCommands", "0"});
    // Remote UPS commands are carried out only behind a server password.
    edits.push_back({"System", "PasswordProtection", std::to_string(kServerPassword)});
    ASSERT_TRUE(EditDaemonIni(dir, edits));
  }
  void StartSimulator() {
    DaemonProcessTest::StartSimulator(UPSSIM_PATH, {"--record", dir.file("frames.log"), "1:ploxa0", "2:varko21"});
  }
  void StartDaemon() {
    daemon_ = StartDaemonProcess(dir, {"-debug"});
    ASSERT_TRUE(WaitForProduct([&] { return view().Attach() != nullptr && view().header->Running == 1; }, kStartMs))
        << dir.Read("stdout.txt");
  }
  SegmentView& view() {
    if (!view_) view_ = std::make_unique<SegmentView>(port_);
    return *view_;
  }
  std::string Log() { return dir.Exists("event.log") ? dir.Read("event.log") : ""; }

  unsigned short port_ = 0;
  std::unique_ptr<SegmentView> view_;
};

TEST_F(BuildUnderTest, PollsTheLineServesUdpCommandsAndStops) {
  Prepare(81, dir.file("ups-link"));
  StartSimulator();
  StartDaemon();
  auto ok = [&](int i) { return strncmp(view().Slot(i)->CommText, "OK", 3) == 0; };
  ASSERT_TRUE(WaitForProduct([&] { return ok(0) && ok(1); }, LinePassMs(kSampleDevices, kSampleCheckRateS)))
      << dir.Read("stdout.txt");

  // The build reports itself.
  std::string out = dir.Read("stdout.txt");
  EXPECT_TRUE(Contains(out, "\n Thread support:" + YesNo(kBuildHasThreads)));
  EXPECT_TRUE(Contains(out, "\n USB support:" + YesNo(kBuildHasUsb)));
  EXPECT_TRUE(Contains(out, "\n GSM support: Yes")) << "SMS work in every build";
  EXPECT_EQ(Contains(out, "Start threads:"), kBuildHasThreads);
  EXPECT_EQ(Contains(out, "POSIX version"), kBuildHasThreads);
  EXPECT_EQ(Contains(out, kSingleNotice), !kBuildHasThreads);
  EXPECT_FALSE(Contains(out, kUsbNotice));

  // A raw request for the PLOXA device and a UPS command for the VARKO
  // device, from a viewer over UDP: both need the polling engine while the
  // daemon waits for them.
  Peer viewer;
  const Bytes batteryTest = {0xB1, 0x04, 0x00, 0x00, 0xB5};  // PLOXA command 4 to address 1
  Bytes raw(286, 0);
  raw[2] = 14;
  Put16(raw, 4, 3002);
  raw[7] = 255;
  std::copy(batteryTest.begin(), batteryTest.end(), raw.begin() + 8);
  Put16(raw, 278, static_cast<uint16_t>(batteryTest.size()));
  viewer.SendTo(port_, Request(5, 1, kServerPassword, raw));
  Bytes answer = viewer.Receive(BoundMs(kUpsCommandMs));
  ASSERT_EQ(answer.size(), 289u);
  EXPECT_EQ(answer[288], 0) << "answered, not timed out";
  const uint16_t length = U16(answer, 286);
  ASSERT_GE(length, 1);
  ASSERT_LE(length, 270);
  EXPECT_EQ(answer[16 + length - 1], 0x06) << "acknowledged";
  // The simulator writes its record beside its answer: the line may come a
  // moment after the daemon's reply.
  EXPECT_TRUE(WaitForProduct([&] { return Contains(dir.Read("frames.log"), "1 B1 04 00 00 B5"); }, 0));

  Bytes command(4, 0);
  Put16(command, 0, 3);  // "TG"
  viewer.SendTo(port_, Request(15, 2, kServerPassword, command));
  Bytes done = viewer.Receive(BoundMs(kUpsCommandMs));
  ASSERT_GE(done.size(), 17u);
  EXPECT_EQ(U16(done, 0), 15);
  EXPECT_EQ(done[16], 0);
  EXPECT_TRUE(WaitForProduct([&] { return Contains(dir.Read("frames.log"), "2 02 20 23 54 47 30 30"); }, 0));
  EXPECT_TRUE(ok(0) && ok(1)) << "polling went on";

  EXPECT_EQ(StopDaemon(), 90);
  std::string log = Log();
  size_t start = log.find("Korvanix UPS monitoring started");
  size_t gsm = log.find(kSingleNotice);
  size_t stop = log.find("Korvanix UPS monitoring stopped");
  ASSERT_NE(start, std::string::npos);
  EXPECT_NE(stop, std::string::npos);
  if (kBuildHasThreads) {
    EXPECT_EQ(gsm, std::string::npos);
  } else {
    EXPECT_GT(gsm, start);
    EXPECT_LT(gsm, stop);
  }
}

// "USB" as the port: the adapter in the full build (here none is plugged in),
// a device path like any other in the builds without USB support.
TEST_F(BuildUnderTest, UsbAsThePort) {
  // Never the machine's own USB devices: the search sees one mouse only.
  const std::string devfs = dir.path() + "usbfs/";
  std::filesystem::create_directories(devfs + "001");
  std::ofstream(devfs + "001/001", std::ios::binary)
      .write("\x12\x01\x00\x02\x00\x00\x00\x08\x34\x12\x78\x56\x00\x01\x01\x02\x00\x01", 18);
  setenv("USB_DEVFS_PATH", devfs.c_str(), 1);
  Prepare(82, "USB");
  StartDaemon();
  ASSERT_TRUE(WaitForProduct([&] { return Contains(dir.Read("stdout.txt"), "Main loop") ||
                                   Contains(dir.Read("stdout.txt"), "is running"); }, kStartMs));
  std::string out = dir.Read("stdout.txt");
  if (kBuildHasUsb) {
    EXPECT_TRUE(Contains(out, "USB communication is used !"));
    EXPECT_TRUE(Contains(out, "USB-RS232 adapter not found or cannot to open !"));
    EXPECT_FALSE(Contains(out, kUsbNotice));
    EXPECT_NE(view().Slot(0)->CS, 255) << "the port counts as open; writes look for the adapter";
  } else {
    EXPECT_TRUE(Contains(out, kUsbNotice));
    EXPECT_TRUE(Contains(out, "Unable to open port USB [Error: -1] !"));
    EXPECT_TRUE(Contains(Log(), kUsbNotice));
    for (int i : {0, 1}) {
      EXPECT_EQ(view().Slot(i)->CS, 255);
      EXPECT_STREQ(view().Slot(i)->CommText, "! General error !");
    }
  }
  EXPECT_EQ(StopDaemon(), 90);
}

#if !KV_BUILD_THREADS
// Without threads there is no SMTP client: e-mail goes to the user script
// even when the configuration enables the built-in client.
TEST_F(BuildUnderTest, EmailGoesToTheScriptWithoutThreads) {
  Prepare(83, dir.file("no-such-line"));  // both devices lose communication at once
  ASSERT_TRUE(EditDaemonIni(dir, {{"EmailConfig", "Allowed", "1"},
                                  {"EmailConfig", "Server", "127.0.0.1"},
                                  {"System", "DeviceActions", "0"}}));
  ASSERT_TRUE(Contains(dir.Read("dravel.ini"), "[EmailConfig]\nAllowed=1\n"));
  std::string jobs = dir.Read("jobs.ini");
  size_t at = jobs.find("\nEmail=0\n");  // job 0: communication lost
  ASSERT_NE(at, std::string::npos);
  jobs.replace(at, 9, "\nEmail=1\n");
  dir.Write("jobs.ini", jobs);
  dir.Write("ups_eml.scr", "#!/bin/sh\ncat \"$1\" >> \"$(dirname \"$0\")/eml.out\"\n");
  chmod(dir.file("ups_eml.scr").c_str(), 0755);

  StartDaemon();
  // The line never opens: both devices count as lost from the start.
  EXPECT_TRUE(WaitForProduct([&] { return dir.Exists("eml.out") && Contains(dir.Read("eml.out"), "UPS-B"); },
                             kSampleAlarmDelayS * 1000 + 2 * kPassMs))
      << dir.Read("stdout.txt");
  EXPECT_TRUE(Contains(dir.Read("eml.out"), "Communication with the UPS lost"));
  EXPECT_FALSE(Contains(dir.Read("stdout.txt"), "MAPI_InitApplication"));
  EXPECT_EQ(StopDaemon(), 90);
}
#endif

}  // namespace
