// The system shutdown procedure: its log line, the UPS-off commands, the
// shutdown script, the wait, and what follows (going on, or hibernation).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bounded_text.h"
#include "clock.h"
#include "core/steps.h"
#include "events/job_state.h"
#include "events/shutdown.h"
#include "events/supervisor.h"
#include "events_fixture.h"
#include "lang.h"
#include "status_word.h"

namespace {

using Texts = std::vector<std::string>;
using Frame = std::vector<uint8_t>;

constexpr uint16_t kOnBattery = 0x0004;
const std::string kStarted = "System shutdown procedure started             ";
const std::string kUpsOffSent = "UPS off command sent - delay: ";
const std::string kUpsOffNotSent = "UPS off not sent: the shutdown script cannot be started";

class Shutdown : public EventsFixture {
 protected:
  // A PLOXA UPS (address 1) in slot 0, one minute on battery allowed, UPS off
  // 120 s after the shutdown.
  UpsConfig& Ups() {
    UpsConfig& u = Device(0, "UPS-A", "PLOXA 10kVA-01");
    u.SystemShutdown = 1;
    u.SystemShutDelayAllow = 1;
    u.SystemShutdownDelay = 1;
    u.UPSShutdown = 1;
    u.UPSShutdownDelay = 120;
    return u;
  }
  int64_t Seconds() const { return FakeMicroseconds() / 1000000; }
};

TEST_F(Shutdown, ProcedureAfterTheCountdown) {
  Ups().UPSReboot = 1;
  Script("ups_shut.scr", "echo done >> \"$(dirname \"$0\")/shut.marker\"");
  Start();
  SetWord(0, kOnBattery);
  Turns(1);
  EXPECT_EQ(Countdown(), 60);
  Turns(59);
  EXPECT_FALSE(dir.Exists("shut.marker"));
  const int64_t before = Seconds();
  Turns(1);
  EXPECT_GE(Seconds() - before, 34);  // the procedure's own 33 s, and the turn
  EXPECT_EQ(NamedLogTexts(), (Texts{"|" + kStarted + "[2-0]", "UPS-A|" + kUpsOffSent + "120 s"}));
  // UPS off with restart: the restart time first (1 minute), then the delay.
  EXPECT_EQ(Peer.frames, (std::vector<Frame>{{0xB1, 0x02, 0x01, 0x00, 0xB4}, {0xB1, 0x01, 0x78, 0x00, 0x2A}}));
  EXPECT_EQ(Peer.running, (std::vector<uint8_t>{0, 0}));
  EXPECT_EQ(SM_DEV[0]->SendUpsOff, 2);
  EXPECT_EQ(Lines("shut.marker"), (Texts{"done"}));
  EXPECT_EQ(SMHeader->Mailbox.PortLock, 0);
  EXPECT_EQ(SMHeader->Running, 0);
  // The daemon goes on; while the cause holds, the next pass starts it again,
  // without sending the UPS its UPS-off command a second time.
  Turns(1);
  EXPECT_EQ(LogTexts().size(), 3u);
  EXPECT_EQ(Peer.frames.size(), 2u);
  EXPECT_EQ(Lines("shut.marker").size(), 2u);
  SetWord(0, 0);
  Turns(1);
  EXPECT_EQ(SMHeader->Running, 1);
  EXPECT_EQ(Countdown(), 0xFFFF);
}

// The UPS-off line in Russian and Chinese: the delay's unit is the language's,
// and no English word is left in the line.
class ShutdownLanguage : public Shutdown, public ::testing::WithParamInterface<int> {};

TEST_P(ShutdownLanguage, UpsOffLineSpeaksTheLanguage) {
  const int language = GetParam();
  dir.CopyLanguage(language);
  ASSERT_EQ(LoadLanguageStrings(kLangDaemon, language), 0);
  Ups();
  Script("ups_shut.scr", "exit 0");
  Start();
  SetWord(0, kOnBattery);
  Turns(61);
  std::string seconds = ShippedLanguageText(language, "[KORVanix]", 341);
  ASSERT_NE(seconds.find("%s"), std::string::npos);
  seconds.replace(seconds.find("%s"), 2, "120");
  const std::string expected = "UPS-A|" + ShippedLanguageText(language, "[KORVanix]", 227) + " " + seconds;
  const Texts lines = NamedLogTexts();
  ASSERT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
  for (const std::string& line : lines)
    EXPECT_EQ(LatinWordsOutsideLanguage(line, language, {"UPS-A"}), Texts{}) << line;
}

// Russian, Chinese.
INSTANTIATE_TEST_SUITE_P(RussianChinese, ShutdownLanguage, ::testing::Values(8, 6));

// A shutdown script that is missing, cannot run or fails is an event-log line
// naming it and the reason. A UPS is switched off only when the script can
// run, since the computer would otherwise lose its power while still up; the
// log says so. The procedure goes on and repeats, but the UPS gets its UPS-off
// command once for this shutdown; a new shutdown sends it again.
TEST_F(Shutdown, UpsOffOnlyWithAShutdownScriptThatCanRun) {
  struct Case {
    const char* what;
    mode_t mode;
    const char* body;  // nullptr: no script
    std::string line;
    bool upsOff;
  };
  const std::string script = dir.file("ups_shut.scr");
  const std::string sent = "UPS-A|" + kUpsOffSent + "120 s";
  const std::string held = "UPS-A|" + kUpsOffNotSent;
  const Case cases[] = {
      {"missing", 0, nullptr, "Cannot start " + script + ": No such file or directory", false},
      {"empty", 0755, "", "Cannot start " + script + ": the file is empty", false},
      {"mode 0644", 0644, "exit 0", "Cannot start " + script + ": Permission denied", false},
      {"mode 0750", 0750, "exit 0", "", true},
      {"exits 1", 0755, "exit 1", "|Failed " + script + ": ended with an error (exit status 1)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetSupervisor();
    Peer = MailboxPeer{};
    dir.Write("event.log", "");
    Ups();
    unlink(script.c_str());
    if (c.body != nullptr) {
      dir.Write("ups_shut.scr", c.body);
      chmod(script.c_str(), c.mode);
    }
    Start();
    SetWord(0, kOnBattery);
    Turns(62);  // the procedure, and again in the next pass
    const std::string start = "|" + kStarted + "[2-0]";
    Texts expected;
    if (c.upsOff) {
      expected = {start, sent};
      if (!c.line.empty()) expected.push_back(c.line);
      expected.push_back(start);
      if (!c.line.empty()) expected.push_back(c.line);
    } else {
      expected = {start, "|" + c.line, held, start, "|" + c.line, held};
    }
    EXPECT_EQ(NamedLogTexts(), expected);
    EXPECT_EQ(Peer.frames.size(), c.upsOff ? 1u : 0u);
    SetWord(0, 0);  // mains back: the shutdown is over
    Turns(1);
    SetWord(0, kOnBattery);
    Turns(61);
    EXPECT_EQ(Peer.frames.size(), c.upsOff ? 2u : 0u);
  }
}

TEST_F(Shutdown, MainsBackCancelsAStartedProcedure) {
  Ups();
  Start();
  SetWord(0, kOnBattery);
  Turns(61);
  EXPECT_EQ(ProcedureState, 1);
  EXPECT_EQ(Countdown(), 0);
  SetWord(0, 0);
  Turns(1);
  EXPECT_EQ(ProcedureState, 0);
  EXPECT_EQ(Countdown(), 0xFFFF);
  EXPECT_EQ(SM_DEV[0]->SendUpsOff, 0);
}

// A job's Shutdown action: its delay is counted down in the header, and the
// device it marks gets its UPS-off command even without a battery rule.
TEST_F(Shutdown, ShutdownActionOfAnEvent) {
  UpsConfig& u = Ups();
  u.SystemShutdown = 0;
  INI.Jobs[0].Shutdown = 1;
  INI.Jobs[0].ShutdownDelay = 20;
  Start();
  SetWord(0, 0x8000);
  Turns(1);
  EXPECT_EQ(Countdown(), 20);
  Turns(10);
  EXPECT_EQ(Countdown(), 10);
  Turns(10);
  EXPECT_EQ(LogTexts(), (Texts{kStarted + "[0]", kUpsOffSent + "120 s"}));
  EXPECT_EQ(Peer.frames, (std::vector<Frame>{{0xB1, 0x06, 0x78, 0x00, 0x2F}}));
}

TEST_F(Shutdown, UpsOffOnlyWhereConfigured) {
  UpsConfig& u = Ups();
  u.UPSShutdown = 0;  // marked? no: nothing to send
  Start();
  SetWord(0, kOnBattery);
  Turns(61);
  EXPECT_TRUE(Peer.frames.empty());
  EXPECT_EQ(SM_DEV[0]->SendUpsOff, 0);

  // A mark on a device whose delay is 0 is used up without a command.
  SM_DEV[0]->SendUpsOff = 1;
  SM_DEV[0]->UpsShutdownDelay = 0;
  ProcedureReason = 98;
  SystemShutdownProcedure(kShutdownMarkedDevices);
  EXPECT_TRUE(Peer.frames.empty());
  EXPECT_EQ(SM_DEV[0]->SendUpsOff, 2);
}

TEST_F(Shutdown, GroupModeSendsToTheMembers) {
  Device(0, "A", "PLOXA 10kVA-01");
  Device(1, "B", "PLOXA 10kVA-01");
  GroupConfig& g = INI.Groups[2];
  StoreField(g.Name, sizeof g.Name, "Pair");
  g.Members[0] = 2;
  g.Members[3] = 17;  // not a slot: ignored
  g.Members[5] = 1;
  g.AllowedUPSShutdown = 1;
  g.UPSShutdownDelay = 30;
  Start();
  ProcedureGroup = 2;
  ProcedureReason = 202;
  SystemShutdownProcedure(kShutdownGroupMembers);
  EXPECT_EQ(Peer.frames, (std::vector<Frame>{{0xB2, 0x06, 0x1E, 0x00, 0xD6}, {0xB1, 0x06, 0x1E, 0x00, 0xD5}}));
  EXPECT_EQ(NamedLogTexts(), (Texts{"|" + kStarted + "[202]", "B|" + kUpsOffSent + "30 s", "A|" + kUpsOffSent + "30 s"}));
  ProcedureGroup = 10;  // out of range: no command, no crash
  SystemShutdownProcedure(kShutdownGroupMembers);
  EXPECT_EQ(Peer.frames.size(), 2u);
}

// Back from hibernation the events' delays and once-actions start again (the
// countdown from its full length), but only what really ended is reported:
// UPS-A, the cause, and UPS-C (low, no shutdown of its own) stay on battery
// through the procedure and log no return; UPS-B's mains come back meanwhile,
// and its return is logged and its job runs.
TEST_F(Shutdown, ResumeFromHibernationReportsOnlyWhatEnded) {
  Ups();
  Device(1, "UPS-B", "PLOXA 10kVA-01");
  Device(2, "UPS-C", "PLOXA 10kVA-01");
  INI.System.HibernateSupport = 1;
  for (int e : {2, 3, 4, 5}) INI.Jobs[e].Log = 1;
  for (int e : {2, 3, 5}) INI.Jobs[e].LocalMessage = 1;  // once per activation
  Script("ups_loc.scr", "cat \"$1\" >> \"$(dirname \"$1\")/loc.out\"");
  Start();
  // UPS-B's mains come back while the procedure runs (at A's UPS-off command).
  Steps.stampDevices = [] {
    ServeMailbox();
    if (!Peer.frames.empty()) SM_DEV[1]->StatusWord = 0;
  };
  constexpr uint16_t kLow = 0x0002;
  SetWord(0, kOnBattery);
  SetWord(1, kOnBattery);
  SetWord(2, kOnBattery | kLow);
  Turns(61);  // the procedure, and the first pass after the wake-up
  EXPECT_EQ(SMHeader->Running, 1);
  EXPECT_EQ(Countdown(), 60);
  const Texts all = NamedLogTexts();
  auto resumed = std::find(all.begin(), all.end(), "|Hibernation state forced");
  ASSERT_NE(resumed, all.end()) << Log();
  const Texts after(resumed + 1, all.end());
  EXPECT_EQ(after, (Texts{"UPS-A|02 Mains failure - operation on battery",
                          "UPS-B|03 Mains restored - return from battery operation",
                          "UPS-C|02 Mains failure - operation on battery", "UPS-C|04 Battery low"}));
  EXPECT_EQ(Lines("loc.out"), (Texts{"UPS-A: Mains failure - operation on battery",
                                     "UPS-B: Mains failure - operation on battery",
                                     "UPS-C: Mains failure - operation on battery",
                                     "UPS-A: Mains failure - operation on battery",
                                     "UPS-B: Mains restored - return from battery operation",
                                     "UPS-C: Mains failure - operation on battery"}));
}

// Communication lost while counting down: the last status bits stay, so the
// time on battery keeps counting; the remaining battery time is no longer
// known, so a countdown of that rule alone goes away until it comes back.
TEST_F(Shutdown, CommunicationLostDuringTheCountdown) {
  INI.Jobs[0].Log = 1;
  Ups();
  Start();
  SetWord(0, kOnBattery);
  Turns(21);
  EXPECT_EQ(Countdown(), 40);
  SM_DEV[0]->CS = 254;
  CalcStatusWord(SM_DEV[0]);
  Turns(1);
  EXPECT_EQ(Countdown(), 39);
  Turns(39);
  EXPECT_EQ(LogTexts(),
            (Texts{"00 Communication with the UPS lost [S]", kStarted + "[2-0]", kUpsOffSent + "120 s"}));

  INI.Ups[0].SystemShutDelayAllow = 0;
  INI.Ups[0].SystemShutLeadAllow = 1;
  INI.Ups[0].SystemShutdownLead = 5;
  ResetSupervisor();
  Start();
  SM_DEV[0]->BatteryMinutes = 25;
  SetWord(0, kOnBattery);
  Turns(1);
  EXPECT_EQ(Countdown(), 1200);
  SM_DEV[0]->CS = 254;
  CalcStatusWord(SM_DEV[0]);
  Turns(1);
  EXPECT_EQ(Countdown(), 0xFFFF);
  SM_DEV[0]->CS = 0;
  SM_DEV[0]->BatteryMinutes = 20;
  SetWord(0, kOnBattery);
  Turns(1);
  EXPECT_EQ(Countdown(), 900);
}

}  // namespace
