// The whole road of an event, at real pace: the real daemon polls a simulated
// UPS over a pseudo-terminal; the UPS goes on battery, comes back, and goes
// on battery with a low battery, which makes the daemon send the UPS-off
// command and run its shutdown script, and then keep running.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <ctime>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "daemon_fixture.h"
#include "product_time.h"
#include "segment_view.h"
#include "shm/shm_layout.h"

namespace {

using namespace product_time;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

class EndToEnd : public DaemonProcessTest {
 protected:

  void WriteConfiguration(unsigned short port) {
    const std::string d = dir.path();
    dir.Write("dravel.ini",
              "[System]\nName=\"Lab\"\nLocation=\"Rack 7\"\nLanguage=0\nEventLog=2\nDataLog=0\n"
              "EnabledGroups=0\nHibernateSupport=0\nNodemon=1\nDebugLog=1\nDebugMode=3\nDelayOfAlarm=0\n"
              "[Serial]\nDevice=\"AUTO\"\nCheckRate=1\n"
              "[Network]\nCheckRate=5\nServer=0\nPort=" + std::to_string(port) + "\n"
              "[EmailConfig]\nAllowed=0\n[SMSConfig]\nAllowed=0\n"
              "[UPS_00]\nName=\"UPS'1 $(touch pwn)\"\nType=\"PLOXA 10kVA-01\"\nConnection=0\n"
              "Port=\"" + d + "ups-link\"\nAddress=1\nSystemShutdown=1\nSystemShutDelayAllow=1\n"
              "SystemShutdownDelay=10\nUPSShutdown=1\nUPSShutdownDelay=120\nUPSReboot=0\n");
    dir.Write("jobs.ini",
              "[Job_02]\nLog=1\nLocalMessage=1\nExecute=1\nFile=\"" + d + "prog.sh\"\n"
              "FileParameter=\"--ups $NAME --left $SHUTTIME\"\n"
              "[Job_03]\nLog=1\n[Job_04]\nLog=1\n");
    Script("ups_loc.scr", "cat \"$1\" >> \"$(dirname \"$0\")/loc.out\"; echo \"$1\" >> \"$(dirname \"$0\")/loc.args\"");
    Script("prog.sh", "cd \"$(dirname \"$0\")\"; for a in \"$@\"; do echo \"$a\" >> prog.out; done");
    Script("ups_shut.scr", "date > \"$(dirname \"$0\")/shut.marker\"");
  }
  void Script(const std::string& name, const std::string& body) {
    dir.Write(name, "#!/bin/sh\n" + body + "\n");
    chmod(dir.file(name).c_str(), 0755);
  }
  void StartSimulator(const std::vector<std::string>& devices = {"1:ploxa0"}) {
    std::vector<std::string> args = {"--control", dir.file("ctl"), "--record", dir.file("record.txt")};
    args.insert(args.end(), devices.begin(), devices.end());
    DaemonProcessTest::StartSimulator(UPSSIM_PATH, args);
  }
  // One case of a table on the running simulator: the UPS back to normal, a
  // fresh configuration, no event log or script marker of the case before.
  unsigned short NextCase(int salt) {
    Control("1 normal");
    const unsigned short port = TestPort(salt);
    WriteConfiguration(port);
    for (const char* f : {"event.log", "shut.marker"}) unlink(dir.file(f).c_str());
    return port;
  }
  void Control(const std::string& line) {
    int fd = open(dir.file("ctl").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0) << strerror(errno) << dir.Read("sim.out");
    std::string text = line + "\n";
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
  }
};

TEST_F(EndToEnd, BatteryCountdownReturnAndShutdown) {
  dir.CopyLanguage();
  const unsigned short port = TestPort(61);
  WriteConfiguration(port);
  StartSimulator();
  daemon_ = StartDaemonProcess(dir, {});
  SegmentView view(port);
  ASSERT_TRUE(WaitForProduct([&] { return view.Attach() != nullptr && view.header->Running == 1; }, kStartMs));
  SMDevice* ups = view.Slot(0);
  ASSERT_TRUE(WaitForProduct([&] { return ups->CS == 0 && ups->LastAnswerTime != 0; }, kStartMs + LinePassMs(1, 1)))
      << dir.Read("debug.log");
  EXPECT_EQ(view.header->ShutdownCountdown, 0xFFFF);

  // On battery: the log line, the local message, the program, the countdown.
  Control("1 battery");
  ASSERT_TRUE(WaitForProduct([&] { return Contains(dir.Read("event.log"), "02 Mains failure - operation on battery"); },
                             EventMs(1, 1)));
  // The program runs before the local message; both have ended once loc.args
  // holds its line (the file exists a moment before the line is in it).
  ASSERT_TRUE(WaitForProduct([&] { return dir.Exists("loc.args") && Contains(dir.Read("loc.args"), "\n"); }, kPassMs));
  const uint16_t shown = view.header->ShutdownCountdown;
  EXPECT_GT(shown, 500);
  EXPECT_LE(shown, 600);
  EXPECT_EQ(dir.Read("loc.out"), "UPS'1 $(touch pwn): Mains failure - operation on battery\n");
  EXPECT_EQ(dir.Read("loc.args"), dir.file("ups.msg") + "\n");
  const std::string args = dir.Read("prog.out");
  // On a command line the name keeps only harmless characters.
  const std::string head = "--ups\nUPS_1 __touch pwn_\n--left\n";
  EXPECT_EQ(args.substr(0, head.size()), head);
  const int left = std::stoi(args.substr(args.rfind("--left\n") + 7));
  EXPECT_GT(left, 500);
  EXPECT_LE(left, 600);
  EXPECT_FALSE(dir.Exists("pwn"));
  // It counts down: the next whole second, however slowly a loaded machine gets there.
  EXPECT_TRUE(WaitForProduct([&] { return view.header->ShutdownCountdown < shown; }, kPassMs));

  // Mains back before the end: countdown cancelled, return logged.
  Control("1 normal");
  ASSERT_TRUE(WaitForProduct([&] { return Contains(dir.Read("event.log"), "03 Mains restored"); }, EventMs(1, 1)));
  EXPECT_TRUE(WaitForProduct([&] { return view.header->ShutdownCountdown == 0xFFFF; }, kPassMs));
  EXPECT_FALSE(Contains(dir.Read("event.log"), "System shutdown procedure"));

  // Battery low on battery: shutdown at once.
  Control("1 lowbattery");
  ASSERT_TRUE(WaitForProduct(
      [&] { return Contains(dir.Read("event.log"), "System shutdown procedure started             [4]"); },
      EventMs(1, 1)))
      << dir.Read("event.log");
  EXPECT_TRUE(Contains(dir.Read("event.log"), "04 Battery low"));
  ASSERT_TRUE(WaitForProduct([&] { return Contains(dir.Read("record.txt"), "1 B1 06 78 00 2F"); }, kUpsCommandMs))
      << dir.Read("record.txt");
  ASSERT_TRUE(WaitForProduct([&] { return dir.Exists("shut.marker"); }, ProcedureToScriptMs(1)));
  // After the 30-second wait the daemon takes up its loop again.
  const int64_t beat = view.header->Heartbeat;
  ASSERT_TRUE(WaitForProduct([&] { return view.header->Heartbeat > beat + 1; }, kProcedureAfterScriptMs + 2 * kPassMs));
  EXPECT_EQ(kill(daemon_, 0), 0);
  Control("1 normal");
  EXPECT_TRUE(WaitForProduct([&] { return view.header->Running == 1 && view.header->ShutdownCountdown == 0xFFFF; },
                             EventMs(1, 1) + ProcedureToScriptMs(1) + kProcedureAfterScriptMs));
  // It still stops cleanly, and nothing went wrong inside it on the way.
  EXPECT_EQ(StopDaemon(10000), 90);
  EXPECT_FALSE(Contains(dir.Read("stdout.txt"), "Sanitizer")) << dir.Read("stdout.txt");
}

// A parallel pair of UPS devices, a transfer switch and a multi-module device
// on one line: the group event fires once both units are on battery, and the
// switch and the modules raise the events of their own job files.
TEST_F(EndToEnd, GroupSwitchAndModulesOnTheLine) {
  dir.CopyLanguage();
  const unsigned short port = TestPort(62);
  const std::string link = dir.file("ups-link");
  std::string devices;
  const char* units[][3] = {{"UPS-A", "PLOXA 10kVA-01", "1"}, {"UPS-B", "PLOXA 10kVA-01", "2"},
                            {"Switch", "VARKO3-switch-1", "3"}, {"Modules", "VARKO4-modules-1", "4"}};
  for (int i = 0; i < 4; ++i)
    devices += "[UPS_0" + std::to_string(i) + "]\nName=\"" + units[i][0] + "\"\nType=\"" + units[i][1] +
               "\"\nConnection=0\nPort=\"" + link + "\"\nAddress=" + units[i][2] + "\n";
  dir.Write("dravel.ini",
            "[System]\nName=\"Lab\"\nLanguage=0\nEventLog=2\nDataLog=0\nEnabledGroups=1\nHibernateSupport=0\n"
            "Nodemon=1\nDebugLog=1\nDebugMode=3\nDelayOfAlarm=0\n"
            "[Serial]\nDevice=\"AUTO\"\nCheckRate=1\n[Network]\nCheckRate=5\nServer=0\nPort=" +
                std::to_string(port) + "\n[EmailConfig]\nAllowed=0\n[SMSConfig]\nAllowed=0\n" + devices);
  dir.Write("jobs.ini", "[Job_02]\nLog=1\n");
  dir.Write("jobsSTS.ini", "[Job_02]\nLog=1\nMessage=\"Source 1 of $NAME lost\"\n");
  dir.Write("jobsKZD.ini", "[Job_04]\nLog=1\nMessage=\"Fault of $NAME\"\n"
                           "[Job_10]\nLog=1\nMessage=\"Module 1 of $NAME failed\"\n");
  dir.Write("group_00.ini", "[Common]\nName=\"Pair\"\n[UPS]\nUPS_00=1\nUPS_01=2\n"
                            "[Event_00]\nType1=3\nPriority1=255\nLog=1\nMessage=\"Both units of $NAME on battery\"\n");
  StartSimulator({"1:ploxa0", "2:ploxa0", "3:varko30", "4:varko31"});
  daemon_ = StartDaemonProcess(dir, {});
  SegmentView view(port);
  ASSERT_TRUE(WaitForProduct([&] { return view.Attach() != nullptr && view.header->Running == 1; }, kStartMs));
  ASSERT_TRUE(WaitForProduct(
      [&] {
        for (int i = 0; i < 4; ++i)
          if (view.Slot(i)->CS != 0 || view.Slot(i)->LastAnswerTime == 0) return false;
        return view.Slot(3)->Data.StatusBytes[4] == '1';
      },
      LinePassMs(4, 1)))
      << dir.Read("debug.log");
  auto logged = [&](const std::string& text) {
    return WaitForProduct([&] { return Contains(dir.Read("event.log"), text); }, EventMs(4, 1));
  };

  Control("1 battery");
  ASSERT_TRUE(logged("UPS-A            02 "));
  sleep(1);  // the rest of that pass, groups included, is written by now
  EXPECT_FALSE(Contains(dir.Read("event.log"), "Both units"));  // one of two
  Control("2 battery");
  ASSERT_TRUE(logged("UPS-B            02 "));
  EXPECT_TRUE(logged("Pair             00 Both units of Pair on battery")) << dir.Read("event.log");

  Control("3 battery");  // the switch loses its source 1
  EXPECT_TRUE(logged("Switch           02 Source 1 of Switch lost")) << dir.Read("event.log");
  Control("4 alarm");  // the modules report a fault and module 1 failed
  EXPECT_TRUE(logged("Modules          04 Fault of Modules")) << dir.Read("event.log");
  EXPECT_TRUE(logged("Modules          10 Module 1 of Modules failed")) << dir.Read("event.log");

  EXPECT_EQ(StopDaemon(10000), 90);
  EXPECT_FALSE(Contains(dir.Read("stdout.txt"), "Sanitizer")) << dir.Read("stdout.txt");
}

// What a real power cut looks like: UPS-A goes low, UPS-B 8 s later. One
// procedure per cause: its pauses last their time whatever the devices commit
// meanwhile, so the script runs once, and the cause that persists starts the
// procedure again only after its full cycle. UPS off goes out once per UPS,
// each with its event-log line.
TEST_F(EndToEnd, OneProcedureWhileASecondUpsGoesLow) {
  dir.CopyLanguage();
  const unsigned short port = TestPort(64);
  const std::string link = dir.file("ups-link");
  std::string devices;
  for (int i = 0; i < 2; ++i)
    devices += "[UPS_0" + std::to_string(i) + "]\nName=\"UPS-" + std::string(1, static_cast<char>('A' + i)) +
               "\"\nType=\"PLOXA 10kVA-01\"\nConnection=0\nPort=\"" + link + "\"\nAddress=" +
               std::to_string(i + 1) +
               "\nSystemShutdown=1\nSystemShutDelayAllow=1\nSystemShutdownDelay=10\n"
               "UPSShutdown=1\nUPSShutdownDelay=120\nUPSReboot=0\n";
  dir.Write("dravel.ini",
            "[System]\nName=\"Lab\"\nLanguage=0\nEventLog=2\nDataLog=0\nEnabledGroups=0\nHibernateSupport=0\n"
            "Nodemon=1\nDebugLog=1\nDebugMode=3\nDelayOfAlarm=0\n"
            "[Serial]\nDevice=\"AUTO\"\nCheckRate=1\n[Network]\nCheckRate=5\nServer=0\nPort=" +
                std::to_string(port) + "\n[EmailConfig]\nAllowed=0\n[SMSConfig]\nAllowed=0\n" + devices);
  Script("ups_shut.scr", "date >> \"$(dirname \"$0\")/shut.marker\"");
  StartSimulator({"1:ploxa0", "2:ploxa0"});
  daemon_ = StartDaemonProcess(dir, {});
  SegmentView view(port);
  ASSERT_TRUE(WaitForProduct([&] { return view.Attach() != nullptr && view.header->Running == 1; }, kStartMs));
  ASSERT_TRUE(WaitForProduct([&] { return view.Slot(0)->CS == 0 && view.Slot(1)->CS == 0; }, LinePassMs(2, 1)))
      << dir.Read("debug.log");
  auto starts = [&] {
    const std::string log = dir.Read("event.log");
    size_t n = 0;
    for (size_t at = log.find("System shutdown procedure started"); at != std::string::npos;
         at = log.find("System shutdown procedure started", at + 1))
      ++n;
    return n;
  };
  auto scriptRuns = [&] {
    const std::string t = dir.Read("shut.marker");
    return static_cast<size_t>(std::count(t.begin(), t.end(), '\n'));
  };

  Control("1 lowbattery");
  ASSERT_TRUE(WaitForProduct([&] { return starts() == 1; }, EventMs(2, 1))) << dir.Read("event.log");
  const int64_t first = MonotonicMs();
  sleep(8);
  Control("2 lowbattery");
  // The second start comes after the whole cycle (3 s, the script, 30 s, 1 s).
  ASSERT_TRUE(
      WaitForProduct([&] { return starts() == 2; }, ProcedureToScriptMs(1) + kProcedureAfterScriptMs + EventMs(2, 1)))
      << dir.Read("event.log");
  const int64_t second = MonotonicMs();
  EXPECT_GE(second - first, 33000);
  EXPECT_EQ(scriptRuns(), 1u) << dir.Read("event.log");
  // Each UPS gets its UPS-off command once, with a line naming it.
  ASSERT_TRUE(WaitForProduct([&] { return Contains(dir.Read("record.txt"), "2 B2 06 78 00 30"); }, kUpsCommandMs))
      << dir.Read("record.txt");
  const std::string log = dir.Read("event.log");
  EXPECT_TRUE(Contains(log, "UPS-A               UPS off command sent - delay: 120 s")) << log;
  EXPECT_TRUE(WaitForProduct(
      [&] { return Contains(dir.Read("event.log"), "UPS-B               UPS off command sent - delay: 120 s"); },
      kUpsCommandMs))
      << dir.Read("event.log");
  const std::string record = dir.Read("record.txt");
  EXPECT_EQ(record.find("1 B1 06 78 00 2F"), record.rfind("1 B1 06 78 00 2F")) << record;
  EXPECT_EQ(StopDaemon(10000), 90);
  EXPECT_FALSE(Contains(dir.Read("stdout.txt"), "Sanitizer")) << dir.Read("stdout.txt");
}

// The UPS is switched off only when the computer can go down: on the line,
// the UPS-off command goes out for a script the kernel can start alone (not
// for CRLF line ends or an interpreter that is not there), and each case has
// its event-log line.
TEST_F(EndToEnd, UpsOffOnlyWithAShutdownScriptThatCanRun) {
  const struct {
    const char* what;
    const char* body;  // nullptr: no script
    mode_t mode;
    const char* line;
    bool sent;
  } cases[] = {{"missing", nullptr, 0, "UPS off not sent: the shutdown script cannot be started", false},
               {"empty", "", 0750, "UPS off not sent: the shutdown script cannot be started", false},
               {"mode 0644", "#!/bin/sh\nexit 0\n", 0644, "UPS off not sent: the shutdown script cannot be started", false},
               {"CRLF line ends", "#!/bin/sh\r\nexit 0\r\n", 0750, "its first line ends in a CR", false},
               {"missing interpreter", "#!/usr/bin/no-such-shell\nexit 0\n", 0750,
                "its interpreter /usr/bin/no-such-shell cannot be run: No such file or directory", false},
               {"mode 0750", "#!/bin/sh\nexit 0\n", 0750, "UPS off command sent - delay: 120 s", true}};
  dir.CopyLanguage();
  StartSimulator();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const unsigned short port = NextCase(66);
    unlink(dir.file("ups_shut.scr").c_str());
    if (c.body != nullptr) {
      dir.Write("ups_shut.scr", c.body);
      chmod(dir.file("ups_shut.scr").c_str(), c.mode);
    }
    const size_t before = dir.Read("record.txt").size();
    daemon_ = StartDaemonProcess(dir, {});
    SegmentView view(port);
    ASSERT_TRUE(
        WaitForProduct([&] { return view.Attach() != nullptr && view.Slot(0)->CS == 0; }, kStartMs + LinePassMs(1, 1)));
    Control("1 lowbattery");
    ASSERT_TRUE(WaitForProduct([&] { return Contains(dir.Read("event.log"), c.line); }, EventMs(1, 1) + kUpsCommandMs))
        << dir.Read("event.log");
    const bool sent = c.sent;
    if (sent) {
      EXPECT_TRUE(WaitForProduct(
          [&] { return dir.Read("record.txt").find("1 B1 06 78 00 2F", before) != std::string::npos; }, kUpsCommandMs));
    } else {
      EXPECT_TRUE(Contains(dir.Read("event.log"), "Cannot start " + dir.file("ups_shut.scr")));
      EXPECT_TRUE(WaitForProduct(
          [&] { return Contains(dir.Read("event.log"), "UPS off not sent: the shutdown script cannot be started"); },
          kPassMs));
    }
    EXPECT_EQ(StopDaemon(10000), 90);
    EXPECT_EQ(dir.Read("record.txt").find("1 B1 06 78 00 2F", before) != std::string::npos, sent);
  }
}

// The data log of a VARKO UPS: the identification answers come first and carry
// no measurements; the first record already holds every value of the UPS's
// status answer, the battery values figured from it included.
TEST_F(EndToEnd, FirstDataLogRecordHoldsMeasurements) {
  dir.CopyLanguage();
  const unsigned short port = TestPort(65);
  dir.Write("dravel.ini",
            "[System]\nName=\"Lab\"\nLanguage=0\nEventLog=2\nDataLog=1\nDataLogRate=1\nDataLogMin=1\n"
            "DataLogMax=2\nEnabledGroups=0\nHibernateSupport=0\nNodemon=1\nDebugLog=1\nDebugMode=3\n"
            "DelayOfAlarm=0\n[Serial]\nDevice=\"AUTO\"\nCheckRate=1\n[Network]\nCheckRate=5\nServer=0\nPort=" +
                std::to_string(port) + "\n[EmailConfig]\nAllowed=0\n[SMSConfig]\nAllowed=0\n"
            "[UPS_00]\nName=\"UPS-V\"\nType=\"VARKO11201XX\"\nConnection=0\nPort=\"" + dir.file("ups-link") +
                "\"\nAddress=0\n");
  StartSimulator({"0:varko21"});
  daemon_ = StartDaemonProcess(dir, {});
  ASSERT_TRUE(
      WaitForProduct([&] { return Contains(dir.Read("data_00.log"), "\n"); }, kStartMs + LinePassMs(1, 1) + kPassMs))
      << dir.Read("debug.log");
  const std::string first = dir.Read("data_00.log").substr(0, dir.Read("data_00.log").find('\n'));
  // The record's fields end the line: Vin1..3, battery voltage, charge, minutes,
  // load 1..3, Vout1..3, input and output frequency, temperature.
  std::vector<std::string> words;
  std::istringstream in(first);
  for (std::string w; in >> w;) words.push_back(w);
  ASSERT_GE(words.size(), 15u) << first;
  const std::vector<std::string> fields(words.end() - 15, words.end());
  const std::vector<std::string> expected = {"230", "0", "0", "81", "100", "40", "35", "0",
                                             "0",   "230", "0", "0", "50.0", "50.0", "25"};
  EXPECT_EQ(fields, expected) << first;
  EXPECT_EQ(StopDaemon(10000), 90);
}

}  // namespace

namespace {

// How the daemon ends after SIGTERM: exit status and the milliseconds it took.
struct Ending {
  int status;
  int64_t ms;
};

// A UPS command placed in the command mailbox, as the viewer places it: the
// daemon sends it and waits for its answer.
void PlaceUpsCommand(SegmentView& view) {
  CommandMailbox& m = view.Attach()->Mailbox;
  const uint8_t frame[] = {0xB1, 0x06, 0x78, 0x00, 0x2F};  // UPS off after 120 s
  __atomic_store_n(&m.PortLock, 1, __ATOMIC_RELEASE);
  m.Device = 0;
  m.DeviceType = 14;
  m.Command = 3002;
  memcpy(m.Request, frame, sizeof frame);
  m.RequestLength = sizeof frame;
  __atomic_store_n(&m.RQStatus, 255, __ATOMIC_RELEASE);
}

}  // namespace

// SIGTERM ends the daemon within 3 seconds whatever it is doing, with its exit
// status and its last event-log line: every wait gives way to the stop.
TEST_F(EndToEnd, StopsAtOnceInEveryState) {
  enum State { kMains, kBattery, kSilent, kPauseAfterUpsOff, kShutdownProcedure, kCommandWaiting };
  const struct {
    const char* what;
    State state;
  } cases[] = {{"on mains", kMains},
               {"on battery", kBattery},
               {"silent UPS", kSilent},
               {"pause after UPS off, before the script", kPauseAfterUpsOff},
               {"shutdown procedure after the script", kShutdownProcedure},
               {"UPS command waiting for its answer", kCommandWaiting}};
  dir.CopyLanguage();
  StartSimulator();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const unsigned short port = NextCase(63);
    daemon_ = StartDaemonProcess(dir, {});
    SegmentView view(port);
    ASSERT_TRUE(
        WaitForProduct([&] { return view.Attach() != nullptr && view.Slot(0)->CS == 0; }, kStartMs + LinePassMs(1, 1)));
    switch (c.state) {
      case kMains: break;
      case kBattery:
        Control("1 battery");
        ASSERT_TRUE(WaitForProduct([&] { return Contains(dir.Read("event.log"), "02 Mains failure"); }, EventMs(1, 1)));
        break;
      case kSilent:
        Control("1 silent");
        sleep(2);
        break;
      case kPauseAfterUpsOff: {
        const size_t before = dir.Read("record.txt").size();
        Control("1 lowbattery");
        ASSERT_TRUE(
            WaitForProduct([&] { return dir.Read("record.txt").find("1 B1 06 78 00 2F", before) != std::string::npos; },
                           EventMs(1, 1) + kUpsCommandMs));
        break;
      }
      case kShutdownProcedure:
        Control("1 lowbattery");
        ASSERT_TRUE(WaitForProduct([&] { return Contains(dir.Read("event.log"), "System shutdown procedure"); },
                                   EventMs(1, 1)));
        ASSERT_TRUE(WaitForProduct([&] { return dir.Exists("shut.marker"); }, ProcedureToScriptMs(1)));
        break;
      case kCommandWaiting:
        Control("1 silent");
        const size_t before = dir.Read("record.txt").size();
        PlaceUpsCommand(view);
        ASSERT_TRUE(
            WaitForProduct([&] { return dir.Read("record.txt").find("1 B1 06 78 00 2F", before) != std::string::npos; },
                           kUpsCommandMs))
            << [&] {
                 std::string t = dir.Read("debug.log");
                 return t.substr(t.size() > 2500 ? t.size() - 2500 : 0);
               }();
        break;
    }
    const int64_t start = MonotonicMs();
    const int status = StopDaemon(10000);
    const Ending e{status, MonotonicMs() - start};
    EXPECT_EQ(e.status, 90);
    EXPECT_LE(e.ms, 3000);
    const std::string log = dir.Read("event.log");
    EXPECT_TRUE(Contains(log, "Received termination signal")) << log;
    EXPECT_EQ(log.substr(log.rfind('\n', log.size() - 2) + 1).find("monitoring stopped") != std::string::npos, true)
        << log;
  }
}
