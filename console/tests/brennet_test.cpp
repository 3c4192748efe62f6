// Brennet end to end: the real program in a tmux pane on a temporary program
// directory, driven by keys and checked through the saved files.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "bounded_text.h"
#include "brennet_fixture.h"
#include "ini/ini_image.h"
#include "ini/ini_reader.h"
#include "ini/ini_writer.h"
#include "string_sum.h"
#include "testing/test_support.h"
#include "tmux_pane.h"

namespace {

TEST_F(BrennetTest, LeavingWithoutChangeAsksNothing) {
  Start();
  LeaveAll(1, "");
  EXPECT_EQ(WaitExit(), 0);
  ExpectFilesUntouched();
  ExpectTerminalRestored();
}

TEST_F(BrennetTest, ChangedNameIsSavedOnYes) {
  Start();
  Enter();
  ASSERT_TRUE(pane_.WaitMarker("1 - Computer name:     Server room A"));
  Enter();
  Entry("Rack 7");
  ASSERT_TRUE(pane_.WaitMarker("1 - Computer name:     Rack 7")) << pane_.Screen();
  LeaveAll(2, "y");
  EXPECT_EQ(WaitExit(), 1);
  ExpectTerminalRestored();
  Reload();
  EXPECT_EQ(FIELD(INI.System.Name), "Rack 7");
  EXPECT_EQ(FIELD(INI.System.Location), "Building 2, basement");
  EXPECT_EQ(FIELD(INI.Ups[1].Name), "UPS-B");
  EXPECT_EQ(INI.Groups[0].Members[1], 2);
  EXPECT_EQ(INI.Schedules[0].Action, 3);
}

// Ctrl-C in a menu ends the program with the terminal as it was: its modes,
// the cursor shown and the colours reset. The shell goes on (it traps the
// interrupt for itself).
TEST_F(BrennetTest, InterruptRestoresTheTerminal) {
  Start("trap 'true' INT\n");
  pane_.Record(dir_.file("terminal.log"));
  Enter();
  ASSERT_TRUE(pane_.WaitMarker("1 - Computer name"));
  Enter();
  Entry("Rack 7");
  ASSERT_TRUE(pane_.WaitMarker("Rack 7"));
  EXPECT_EQ(pane_.Query("#{cursor_flag}"), "0\n");  // hidden in the menus
  pane_.Keys({"C-c"});
  EXPECT_EQ(WaitExit(), 128 + SIGINT);
  ExpectTerminalRestored();
  // What the terminal was sent last: the cursor shown, the colours reset.
  auto restored = [&] {
    const std::string out = dir_.Read("terminal.log");
    size_t hide = out.rfind("\x1b[?25l"), show = out.rfind("\x1b[?25h"), plain = out.rfind("\x1b[0m");
    return show != std::string::npos && (hide == std::string::npos || show > hide) && plain != std::string::npos &&
           plain > out.rfind("\x1b[1;37m");
  };
  EXPECT_TRUE(pane_.WaitScreen([&](const std::string&) { return restored(); })) << "cursor or colours left as set";
  ExpectFilesUntouched();
}

// A save that fails names the file and the reason and goes back to the menu
// with the edits; once the directory is writable, saving again works. Root
// writes into any directory, so Brennet then runs as nobody.
TEST_F(BrennetTest, FailedSaveNamesTheReasonAndKeepsTheEdits) {
  // The test's own script writes into the directory too: only root can.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run Brennet as another user";
  const std::string runner = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  ASSERT_EQ(chmod(dir_.path().c_str(), 0555), 0);
  Start("", runner);
  Enter();
  ASSERT_TRUE(pane_.WaitMarker("1 - Computer name"));
  Enter();
  Entry("Rack 7");
  ASSERT_TRUE(pane_.WaitMarker("1 - Computer name:     Rack 7"));
  LeaveAll(2, "y");
  ASSERT_TRUE(pane_.WaitText("Saving the configuration failed !")) << pane_.Screen();
  EXPECT_TRUE(pane_.WaitText(dir_.file("dravel.ini") + ": Permission denied")) << pane_.Screen();
  ExpectFilesUntouched();

  // The directory and its files made the user's.
  for (const char* name : {"", "dravel.ini", "jobs.ini", "jobsSTS.ini", "group_00.ini", "sensor.ini", "modular.ini",
                           "jobsJQW.ini", "jobsKZD.ini"})
    ASSERT_EQ(chown(dir_.file(name).c_str(), 65534, 65534), 0) << name;
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  Enter();  // back to the menu, the edit still there
  ASSERT_TRUE(pane_.WaitMarker("1 - System")) << pane_.Screen();
  Enter();
  ASSERT_TRUE(pane_.WaitMarker("1 - Computer name:     Rack 7")) << pane_.Screen();
  LeaveAll(2, "y");
  EXPECT_EQ(WaitExit(), 1);
  ExpectTerminalRestored();
  Reload();
  EXPECT_EQ(FIELD(INI.System.Name), "Rack 7");
}

TEST_F(BrennetTest, AnswerNoDiscardsTheChange) {
  Start();
  Enter();
  ASSERT_TRUE(pane_.WaitMarker("1 - Computer name"));
  Enter();
  Entry("Rack 7");
  ASSERT_TRUE(pane_.WaitMarker("Rack 7"));
  LeaveAll(2, "n");
  EXPECT_EQ(WaitExit(), 0);
  ExpectFilesUntouched();
  ExpectTerminalRestored();
}

TEST_F(BrennetTest, LanguagesOfferedAreThoseThatLoadAndDataLogStaysInOrder) {
  std::string lang = dir_.Read("langnew_00.ini");
  dir_.Write("langnew_01.ini", "Deutsch" + lang.substr(lang.find('\n')));
  std::string broken = lang;
  broken.replace(broken.find("[Brennet]"), 9, "[Other]");
  dir_.Write("langnew_02.ini", "Broken" + broken.substr(broken.find('\n')));
  dir_.Write("langnew_03.ini", "Dansk" + lang.substr(lang.find('\n')));
  Start();
  Enter();
  ASSERT_TRUE(pane_.WaitMarker("1 - Computer name"));
  Choose("4 - Language");
  ASSERT_TRUE(pane_.WaitMarker("English"));
  std::string screen = pane_.Screen();
  EXPECT_NE(screen.find("Deutsch"), std::string::npos);
  EXPECT_EQ(screen.find("Broken"), std::string::npos);
  EXPECT_EQ(screen.find("Dansk"), std::string::npos);  // the list ends at the gap
  Choose("Deutsch");
  ASSERT_TRUE(pane_.WaitMarker("4 - Language:     Deutsch")) << pane_.Screen();

  // A minimum above the maximum (48) becomes the maximum less one.
  Choose("6.2 - Hours kept");
  Entry("50");
  ASSERT_TRUE(pane_.WaitText("must stay below"));
  ASSERT_TRUE(pane_.WaitMarker("6.2 - Hours kept:     47", 6000))
      << pane_.Screen();
  LeaveAll(2, "y");
  EXPECT_EQ(WaitExit(), 1);
  Reload();
  EXPECT_EQ(INI.System.Language, 1);
  EXPECT_EQ(INI.System.DataLogMin, 47);
  EXPECT_EQ(INI.System.DataLogMax, 48);
}

TEST_F(BrennetTest, NetworkDeviceWithPasswordGoesToTheLowestFreeSlot) {
  Start();
  ASSERT_NO_FATAL_FAILURE(NewDeviceNameEntry());
  Entry("UPS-C");
  ASSERT_TRUE(pane_.WaitMarker("1 - Name:     UPS-C")) << pane_.Screen();

  // An identification of no known family is asked again, with what a valid
  // one looks like; Enter alone leaves it as it was, even when invalid.
  auto fieldValue = [](const std::string& s) {
    size_t a = s.find("Device identification:");
    return a == std::string::npos ? std::string("?") : s.substr(a, s.find('\n', a) - a);
  };
  Choose("2 - Device identification");
  ASSERT_TRUE(pane_.WaitText("e.g. PLOXA 10kVA-01")) << pane_.Screen();
  Entry("PLOXA");
  ASSERT_TRUE(pane_.WaitText("Unknown device identification !"));
  ASSERT_TRUE(pane_.WaitScreen([&](const std::string& s) {
    return s.find("New value") != std::string::npos && s.find("e.g. PLOXA 10kVA-01") != std::string::npos &&
           fieldValue(s).find("PLOXA") == std::string::npos;
  })) << pane_.Screen();
  Enter();
  ASSERT_TRUE(pane_.WaitMarker("2 - Device identification:     Unknown device identification !")) << pane_.Screen();
  Choose("2 - Device identification");
  Entry("PLOXA 3kVA-XX");
  ASSERT_TRUE(pane_.WaitMarker("2 - Device identification:     PLOXA 3kVA-XX")) << pane_.Screen();

  Choose("4 - Connection");
  ASSERT_TRUE(pane_.WaitMarker("1 - Connection:     [Local port]"));
  Enter();
  ASSERT_TRUE(pane_.WaitMarker("[TCP/IP]"));
  Choose("2.1 - Network address");
  Entry("192.0.2.7");
  ASSERT_TRUE(pane_.WaitMarker("2.1 - Network address:     192.0.2.7"));
  Choose("2.2 - Device no.");
  Entry("4");
  ASSERT_TRUE(pane_.WaitMarker("2.2 - Device no.:     4"));
  Choose("2.3 - Password");
  ASSERT_TRUE(pane_.WaitMarker("2.3 - Password:     [Yes]"));
  Choose("2.3.1 - Enter the password");
  ASSERT_TRUE(pane_.WaitText("New value"));
  pane_.Keys({"-l", "s3cret"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(pane_.Screen().find("s3cret"), std::string::npos) << "password echoed";
  Enter();
  ASSERT_TRUE(pane_.WaitMarker("2.3.1 - Enter the password"));
  ASSERT_TRUE(pane_.WaitText("[TCP/IP]"));
  LeaveAll(1, "");
  ASSERT_TRUE(pane_.WaitMarker("4 - Connection"));
  LeaveAll(1, "");
  ASSERT_TRUE(pane_.WaitText("3 - UPS-C")) << pane_.Screen();
  EXPECT_NE(pane_.Screen().find("TCP/IP - 192.0.2.7 - 4"), std::string::npos);
  LeaveAll(2, "y");
  EXPECT_EQ(WaitExit(), 1);

  Reload();
  const UpsConfig& ups = INI.Ups[2];
  EXPECT_EQ(FIELD(ups.Name), "UPS-C");
  EXPECT_EQ(FIELD(ups.Type), "PLOXA 3kVA-XX");
  EXPECT_EQ(ups.Connection, 3);
  EXPECT_EQ(FIELD(ups.IPAddress), "192.0.2.7");
  EXPECT_EQ(ups.Device, 4);
  EXPECT_EQ(ups.Password, StringSum("s3cret"));
  EXPECT_EQ(ups.SystemShutdownDelay, 5);
  EXPECT_EQ(ups.MessageRate, 60);
  EXPECT_EQ(ups.UPSReboot, 1);
  EXPECT_EQ(INI.Ups[3].Name[0], '\0');
  EXPECT_EQ(dir_.Read("dravel.ini").find("s3cret"), std::string::npos);
}

// The name entry says how much of a name is kept; "ИБП Серверная" (25 bytes)
// is kept to its first 19 bytes, ten whole letters, and the screen shows
// what was kept with its count.
TEST_F(BrennetTest, LongDeviceNameIsKeptToWholeCharactersAndSaysSo) {
  const std::string name = "\xD0\x98\xD0\x91\xD0\x9F \xD0\xA1\xD0\xB5\xD1\x80\xD0\xB2\xD0\xB5\xD1\x80"
                           "\xD0\xBD\xD0\xB0\xD1\x8F";
  const std::string kept = name.substr(0, 19);
  Start();
  ASSERT_NO_FATAL_FAILURE(NewDeviceNameEntry());
  ASSERT_TRUE(pane_.WaitText("The name keeps at most 20 bytes (a letter takes 1 to 4 bytes).")) << pane_.Screen();
  Entry(name);
  ASSERT_TRUE(pane_.WaitText(kept + "  19/20 bytes")) << pane_.Screen();
  ASSERT_TRUE(pane_.WaitMarker("1 - Name:     " + kept)) << pane_.Screen();
  LeaveAll(3, "y");
  EXPECT_EQ(WaitExit(), 1);
  Reload();
  EXPECT_EQ(FIELD(INI.Ups[2].Name), kept);
}

TEST_F(BrennetTest, NumbersOutOfRangeAreRefusedAndTheLeadMustCoverTheDelay) {
  StartInNetworkMenu();
  ASSERT_FALSE(HasFatalFailure());
  Choose("3 - UDP port");
  Entry("66536");
  ASSERT_TRUE(pane_.WaitText("Value out of range !"));
  ASSERT_TRUE(pane_.WaitMarker("3 - UDP port:     33000", 6000)) << pane_.Screen();
  LeaveAll(2, "");
  ASSERT_TRUE(pane_.WaitMarker("1 - System"));

  // UPS-A: UPS switch-off after 120 s, lead 5 min. 301 s need 6 minutes: the
  // delay is refused and stays until the lead is raised.
  Choose("2 - Devices");
  ASSERT_TRUE(pane_.WaitMarker("1 - UPS-A"));
  Enter();
  ASSERT_TRUE(pane_.WaitMarker("1 - Name:     UPS-A"));
  Choose("7.1 - Delay (seconds)");
  Entry("301");
  ASSERT_TRUE(pane_.WaitText("lead time must cover"));
  ASSERT_TRUE(pane_.WaitMarker("7.1 - Delay (seconds):     120", 6000)) << pane_.Screen();
  ASSERT_TRUE(pane_.MoveTo("6.1 - Battery time left (minutes)", "Up")) << pane_.Screen();
  Enter();
  Entry("6");
  ASSERT_TRUE(pane_.WaitMarker("6.1 - Battery time left (minutes):     6", 6000)) << pane_.Screen();
  Choose("7.1 - Delay (seconds)");
  Entry("301");
  ASSERT_TRUE(pane_.WaitMarker("7.1 - Delay (seconds):     301", 6000)) << pane_.Screen();
  LeaveAll(3, "y");
  EXPECT_EQ(WaitExit(), 1);
  Reload();
  EXPECT_EQ(INI.Network.Port, 33000);
  EXPECT_EQ(INI.Ups[0].UPSShutdownDelay, 301);
  EXPECT_EQ(INI.Ups[0].SystemShutdownLead, 6);
}

// Remote UPS commands stay ignored while the server password is empty: the
// switch refuses with a message; with a password it turns and is saved.
TEST_F(BrennetTest, RemoteCommandsNeedTheServerPassword) {
  StartInNetworkMenu();
  ASSERT_FALSE(HasFatalFailure());
  Choose("4 - Ignore remote UPS commands");
  ASSERT_TRUE(pane_.WaitText("Remote UPS commands need a network password")) << pane_.Screen();
  ASSERT_TRUE(pane_.WaitMarker("4 - Ignore remote UPS commands:     [Yes]", 6000)) << pane_.Screen();
  Choose("7 - Password");
  ASSERT_TRUE(pane_.WaitText("7 - Password:     [Yes]")) << pane_.Screen();
  ASSERT_TRUE(pane_.MoveTo("4 - Ignore remote UPS commands", "Up")) << pane_.Screen();
  Enter();
  ASSERT_TRUE(pane_.WaitMarker("4 - Ignore remote UPS commands:     [No]")) << pane_.Screen();
  LeaveAll(3, "y");
  EXPECT_EQ(WaitExit(), 1);
  Reload();
  EXPECT_EQ(INI.System.IgnoreRemoteUPSCommands, 0);
  EXPECT_NE(INI.System.PasswordProtection, 0);
}

TEST_F(BrennetTest, SmsRecipientsAreAddedAndRemoved) {
  Start();
  Choose("3 - Communication");
  ASSERT_TRUE(pane_.WaitMarker("1 - SMS recipients"));
  Enter();
  ASSERT_TRUE(pane_.WaitMarker("1 - Name:"));
  Choose("2 - - not used -");
  Entry("Night shift");
  ASSERT_TRUE(pane_.WaitText("Telephone number"));
  Entry("+420600000002");
  ASSERT_TRUE(pane_.WaitMarker("Night shift")) << pane_.Screen();
  ASSERT_TRUE(pane_.MoveTo("1 - Name:", "Up"));
  Enter();
  Entry("*");
  ASSERT_TRUE(pane_.WaitMarker("1 - - not used -")) << pane_.Screen();
  LeaveAll(3, "y");
  EXPECT_EQ(WaitExit(), 1);
  Reload();
  EXPECT_EQ(FIELD(INI.SmsRecipients[0].Name), "Night shift");
  EXPECT_EQ(FIELD(INI.SmsRecipients[0].TelNumber), "+420600000002");
  EXPECT_EQ(INI.SmsRecipients[1].Name[0], '\0');
}

TEST_F(BrennetTest, DeviceOfAGroupIsNotRemoved) {
  Start();
  Choose("2 - Devices");
  ASSERT_TRUE(pane_.WaitMarker("1 - UPS-A"));
  Enter();
  ASSERT_TRUE(pane_.WaitMarker("1 - Name:     UPS-A"));
  Enter();
  Entry("*");
  ASSERT_TRUE(pane_.WaitText("cannot be removed"));
  ASSERT_TRUE(pane_.WaitMarker("1 - Name:     UPS-A", 6000));
  LeaveAll(3, "");
  EXPECT_EQ(WaitExit(), 0);
  ExpectFilesUntouched();
}

TEST_F(BrennetTest, RemovedDeviceTakesItsReferencesAlong) {
  // Three devices; the group and a JQW system use A and C, B has a schedule
  // and a sensor, C has a schedule and a sensor.
  ASSERT_EQ(LoadIniFiles(), 0);
  INI.Ups[2] = INI.Ups[1];
  StoreField(INI.Ups[2].Name, sizeof INI.Ups[2].Name, "UPS-C");
  INI.Groups[0].Members[1] = 3;
  StoreField(INI.Modular[0].Name, sizeof INI.Modular[0].Name, "Cabinets");
  INI.Modular[0].BPUIndex[0] = 3;
  INI.Schedules[0].UpsIndex = 1;
  INI.Schedules[1] = INI.Schedules[0];
  INI.Schedules[1].UpsIndex = 2;
  INI.Schedules[1].Action = 2;
  INI.Sensors[0].IndexUPS = 2;
  INI.Sensors[1] = INI.Sensors[0];
  StoreField(INI.Sensors[1].Name, sizeof INI.Sensors[1].Name, "Battery room");
  INI.Sensors[1].IndexUPS = 1;
  ASSERT_EQ(SaveAllINI(), 0);

  Start();
  Choose("2 - Devices");
  ASSERT_TRUE(pane_.WaitMarker("1 - UPS-A"));
  Choose("2 - UPS-B");
  ASSERT_TRUE(pane_.WaitMarker("1 - Name:     UPS-B"));
  Enter();
  Entry("*");
  ASSERT_TRUE(pane_.WaitMarker("2 - UPS-C")) << pane_.Screen();
  LeaveAll(2, "y");
  EXPECT_EQ(WaitExit(), 1);

  Reload();
  EXPECT_EQ(FIELD(INI.Ups[0].Name), "UPS-A");
  EXPECT_EQ(FIELD(INI.Ups[1].Name), "UPS-C");
  EXPECT_EQ(INI.Ups[2].Name[0], '\0');
  EXPECT_EQ(INI.Groups[0].Members[0], 1);
  EXPECT_EQ(INI.Groups[0].Members[1], 2);
  EXPECT_EQ(INI.Modular[0].BPUIndex[0], 2);
  EXPECT_EQ(INI.Schedules[0].Action, 2);
  EXPECT_EQ(INI.Schedules[0].UpsIndex, 1);
  EXPECT_EQ(INI.Schedules[1].Action, 0);
  EXPECT_EQ(FIELD(INI.Sensors[0].Name), "Rack temperature");
  EXPECT_EQ(INI.Sensors[0].IndexUPS, 1);
  EXPECT_EQ(INI.Sensors[1].Name[0], '\0');
}

// ---- Without a terminal ----

// Runs the Brennet binary at program with stdin from input (closed after it),
// its output in dir/out.txt and its errors in dir/err.txt; the exit status, or
// -1 when it did not end in 10 s.
int RunPiped(const TempProgramDir& dir, const std::string& program, const std::string& input) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[0], 0);
    close(fds[0]);
    close(fds[1]);
    int out = open(dir.file("out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) dup2(out, 1);
    int err = open(dir.file("err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, 2);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    execv(program.c_str(), argv);
    _exit(127);
  }
  close(fds[0]);
  if (!input.empty() && write(fds[1], input.data(), input.size()) < 0) return -1;
  close(fds[1]);
  for (int waited = 0; waited < 10000; waited += 20) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

// Each failure keeps its text and names the file and the reason on standard
// error.
TEST(BrennetStart, FailuresEndWithTheirStatus) {
  struct Case {
    const char* what;
    int status;
    const char* text;
    const char* file;    // named on standard error, with
    const char* reason;  // this reason
  };
  const Case cases[] = {
      {"no dravel.ini", 2, "Cannot load initialization file !", "dravel.ini", "No such file or directory"},
      {"no language file", 5, "Cannot load language strings file !", "langnew_00.ini", "No such file or directory"},
      {"no [Brennet] section", 5, "Cannot load language strings file !", "langnew_00.ini", "no [Brennet] section"},
      {"directory too long", 2, "Program directory path too long !", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    TempProgramDir dir;
    dir.CopySample();
    dir.CopyLanguage();
    std::string program = dir.PlaceProgram(BRENNET_BIN, "Brennet");
    std::string what = c.what;
    if (what == "no dravel.ini") unlink(dir.file("dravel.ini").c_str());
    if (what == "no language file") unlink(dir.file("langnew_00.ini").c_str());
    if (what == "no [Brennet] section") {
      std::string lang = dir.Read("langnew_00.ini");
      lang.replace(lang.find("[Brennet]"), 9, "[Other]");
      dir.Write("langnew_00.ini", lang);
    }
    if (what == "directory too long") {
      // The directory of the executable itself, whatever name it was started by.
      const std::string deep = std::string(200, 'd') + "/" + std::string(60, 'e');
      ASSERT_EQ(mkdir(dir.file(deep.substr(0, 200)).c_str(), 0755), 0);
      ASSERT_EQ(mkdir(dir.file(deep).c_str(), 0755), 0);
      program = dir.PlaceProgram(BRENNET_BIN, deep + "/Brennet");
    }
    EXPECT_EQ(RunPiped(dir, program, ""), c.status) << c.what;
    EXPECT_NE(dir.Read("out.txt").find(c.text), std::string::npos) << c.what;
    if (c.file != nullptr) {
      EXPECT_NE(dir.Read("err.txt").find(dir.file(c.file) + ": " + c.reason), std::string::npos)
          << c.what << ": " << dir.Read("err.txt");
    }
  }
}

TEST(BrennetStart, EndOfInputLeavesWithoutSaving) {
  TempProgramDir dir;
  dir.CopySample();
  dir.CopyLanguage();
  std::string before = dir.Read("dravel.ini");
  // System menu, name entry, a new name, then the input ends.
  EXPECT_EQ(RunPiped(dir, dir.PlaceProgram(BRENNET_BIN, "Brennet"), "\n\nOther name\n"), 0);
  EXPECT_EQ(dir.Read("dravel.ini"), before);
}

}  // namespace
