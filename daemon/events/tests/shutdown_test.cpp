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
#include "events/event_seams.h"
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
// What the UPS does when the mains return, after the delay.
const std::string kBackOn = ", the UPS switches on again when the mains return";
const std::string kStaysOff = ", the UPS stays off when the mains return";
const std::string kFromProcedure = " - from the shutdown procedure";
const std::string kRestart1 = ", restart after 1 min";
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
  EXPECT_EQ(NamedLogTexts(), (Texts{"|" + kStarted + "[2-0]", "UPS-A|" + kUpsOffSent + "120 s" + kBackOn + kRestart1 + kFromProcedure}));
  // UPS off with restart: the restart time first (1 minute), then the delay.
  EXPECT_EQ(Peer.frames, (std::vector<Frame>{{0xB1, 0x02, 0x01, 0x00, 0xB4}, {0xB1, 0x01, 0x78, 0x00, 0x2A}}));
  EXPECT_EQ(Peer.running, (std::vector<uint8_t>{0, 0}));
  EXPECT_EQ(SM_DEV[0]->SendUpsOff, 2);
  EXPECT_EQ(Lines("shut.marker"), (Texts{"done"}));
  EXPECT_EQ(SMHeader->Mailbox.PortLock, 0);
  EXPECT_EQ(SMHeader->Running, 0);
  // The daemon goes on; while the cause holds, the pass of the next second
  // starts it again, without sending the UPS its UPS-off command a second time.
  Turns(1);
  EXPECT_EQ(LogTexts().size(), 2u);  // the procedure's last second had its pass
  Turns(1);
  EXPECT_EQ(LogTexts().size(), 3u);
  EXPECT_EQ(Peer.frames.size(), 2u);
  EXPECT_EQ(Lines("shut.marker").size(), 2u);
  SetWord(0, 0);
  Turns(2);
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
  ASSERT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(expected, 0) == 0; }))
      << expected;
  for (const std::string& line : lines)
    EXPECT_EQ(LatinWordsOutsideLanguage(line, language, {"UPS-A"}), Texts{}) << line;
}

// Russian, Chinese.
INSTANTIATE_TEST_SUITE_P(RussianChinese, ShutdownLanguage, ::testing::Values(8, 6));

// A shutdown script that is missing, cannot run or fails is an event-log line
// naming it and the reason. A UPS is switched off only when the script can
// run, since the computer would otherwise lose its power while still up; the
// log says so. "Can run" is what the kernel will start: a "#!" line naming an
// interpreter that exists, without the CR another system's line ends leave. The procedure goes on and repeats, but the UPS gets its UPS-off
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
  const std::string sent = "UPS-A|" + kUpsOffSent + "120 s" + kStaysOff + kFromProcedure;
  const std::string held = "UPS-A|" + kUpsOffNotSent;
  const Case cases[] = {
      {"missing", 0, nullptr, "Cannot start " + script + ": No such file or directory", false},
      {"empty", 0755, "", "Cannot start " + script + ": the file is empty", false},
      {"mode 0644", 0644, "#!/bin/sh\nexit 0\n", "Cannot start " + script + ": Permission denied", false},
      {"CRLF line ends", 0750, "#!/bin/sh\r\nexit 0\r\n",
       "Cannot start " + script + ": its first line ends in a CR (line ends of another system)", false},
      {"missing interpreter", 0750, "#! /bin/no-such-shell -e\nexit 0\n",
       "Cannot start " + script + ": its interpreter /bin/no-such-shell cannot be run: No such file or directory", false},
      {"no #! line", 0750, "exit 0\n", "Cannot start " + script + ": it is neither a script starting with #! nor a program",
       false},
      {"mode 0750", 0750, "#!/bin/sh\nexit 0\n", "", true},
      {"a program", 0750, nullptr, "", true},
      {"exits 1", 0755, "#!/bin/sh\nexit 1\n", "|Failed " + script + ": ended with an error (exit status 1)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetSupervisor();
    Peer = MailboxPeer{};
    dir.Write("event.log", "");
    Ups();
    unlink(script.c_str());
    if (c.body != nullptr || c.mode != 0) {
      if (c.body != nullptr)
        dir.Write("ups_shut.scr", c.body);
      else
        TempProgramDir::CopyFileTo("/bin/true", script);  // a program the kernel runs
      chmod(script.c_str(), c.mode);
    }
    Start();
    SetWord(0, kOnBattery);
    Turns(63);  // the procedure, and again in the pass of the second after it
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
    Turns(2);
    SetWord(0, kOnBattery);
    Turns(61);
    EXPECT_EQ(Peer.frames.size(), c.upsOff ? 2u : 0u);
  }
}

// The start line names the rule of the device whose countdown ran out, not of
// the device the pass looked at last.
TEST_F(Shutdown, StartLineNamesTheDecidingDevicesRule) {
  Ups();  // UPS-A: one minute on battery
  UpsConfig& b = Device(1, "UPS-B", "PLOXA 10kVA-01");
  b.SystemShutdown = 1;
  b.SystemShutLeadAllow = 1;
  b.SystemShutdownLead = 5;
  Start();
  SM_DEV[1]->BatteryMinutes = 100;  // 95 minutes left by its rule
  SetWord(0, kOnBattery);
  SetWord(1, kOnBattery);
  Turns(61);
  EXPECT_EQ(NamedLogTexts(), (Texts{"|" + kStarted + "[2-0]", "UPS-A|" + kUpsOffSent + "120 s" + kStaysOff + kFromProcedure}));
}

TEST_F(Shutdown, MainsBackCancelsAStartedProcedure) {
  Ups();
  Start();
  SetWord(0, kOnBattery);
  Turns(61);
  EXPECT_EQ(ProcedureState, 1);
  EXPECT_EQ(Countdown(), 0);
  SetWord(0, 0);
  Turns(2);  // the pass of the second after the procedure's last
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
  EXPECT_EQ(LogTexts(), (Texts{kStarted + "[0]", kUpsOffSent + "120 s" + kStaysOff + kFromProcedure}));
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
  EXPECT_EQ(NamedLogTexts(), (Texts{"|" + kStarted + "[202]", "B|" + kUpsOffSent + "30 s" + kStaysOff + kFromProcedure,
                                     "A|" + kUpsOffSent + "30 s" + kStaysOff + kFromProcedure}));
  ProcedureGroup = 10;  // out of range: no command, no crash
  SystemShutdownProcedure(kShutdownGroupMembers);
  EXPECT_EQ(Peer.frames.size(), 2u);
}

// Back from hibernation only what really ended is reported: UPS-A, the cause,
// and UPS-C (low, no shutdown of its own) stay on battery through the
// procedure, log nothing again and run no job again; UPS-B's mains come back
// while the procedure waits, and its return is logged at once, with its job.
// The delays run again from the wake-up: the countdown from its full length,
// and at its end a new procedure with a new UPS-off command.
TEST_F(Shutdown, ResumeFromHibernationReportsOnlyWhatEnded) {
  Ups();
  Device(1, "UPS-B", "PLOXA 10kVA-01");
  Device(2, "UPS-C", "PLOXA 10kVA-01");
  INI.System.HibernateSupport = 1;
  for (int e : {2, 3, 4, 5}) INI.Jobs[e].Log = 1;
  for (int e : {2, 3, 5}) INI.Jobs[e].LocalMessage = 1;  // once per activation
  Script("ups_loc.scr", "cat \"$1\" >> \"$(dirname \"$1\")/loc.out\"");
  Start();
  // Every device answers in each turn; UPS-B's mains come back while the
  // procedure runs (at A's UPS-off command).
  Steps.stampDevices = [] {
    ServeMailbox();
    if (!Peer.frames.empty()) SM_DEV[1]->StatusWord = 0;
    for (int i = 0; i < 3; ++i) SM_DEV[i]->LastAnswerTime = ClockSeconds();
  };
  constexpr uint16_t kLow = 0x0002;
  SetWord(0, kOnBattery);
  SetWord(1, kOnBattery);
  SetWord(2, kOnBattery | kLow);
  Turns(63);  // the procedure, and the first second after the wake-up
  EXPECT_EQ(SMHeader->Running, 1);
  EXPECT_EQ(Countdown(), 59);  // the full minute from the wake-up
  EXPECT_EQ(NamedLogTexts(), (Texts{"UPS-A|02 Mains failure - operation on battery",
                                    "UPS-B|02 Mains failure - operation on battery",
                                    "UPS-C|02 Mains failure - operation on battery", "UPS-C|04 Battery low",
                                    "|" + kStarted + "[2-0]", "UPS-A|" + kUpsOffSent + "120 s" + kStaysOff + kFromProcedure,
                                    "UPS-B|03 Mains restored - return from battery operation",
                                    "|Hibernation state forced"}));
  EXPECT_EQ(Lines("loc.out"), (Texts{"UPS-A: Mains failure - operation on battery",
                                     "UPS-B: Mains failure - operation on battery",
                                     "UPS-C: Mains failure - operation on battery",
                                     "UPS-B: Mains restored - return from battery operation"}));
  const size_t lines = NamedLogTexts().size();
  Turns(58);
  EXPECT_EQ(NamedLogTexts().size(), lines);
  Turns(1);
  const Texts all = NamedLogTexts();
  EXPECT_EQ(Texts(all.begin() + static_cast<long>(lines), all.end()),
            (Texts{"|" + kStarted + "[2-0]", "UPS-A|" + kUpsOffSent + "120 s" + kStaysOff + kFromProcedure, "|Hibernation state forced"}));
  EXPECT_EQ(Lines("loc.out").size(), 4u);
}

// A UPS still low after the wake-up: its status is what it said before the
// sleep until it answers again, so no procedure starts in the second of the
// resume; its next answer starts it by the battery-low rule. "Mains failure"
// and "Battery low" stay one line each, their e-mail one message.
TEST_F(Shutdown, ResumeWithAUpsStillLowWaitsForItsAnswer) {
  static bool answering;
  static std::vector<std::string> mails;
  answering = true;
  mails.clear();
  Ups();
  INI.System.HibernateSupport = 1;
  for (int e : {2, 4}) {
    INI.Jobs[e].Log = 1;
    INI.Jobs[e].Email = 1;
  }
  INI.EmailConfig.Allowed = 1;
  Senders.emailRunning = [] { return 1; };
  Senders.emailQueue = [](const char* text, int) { return mails.emplace_back(text), 0; };
  Start();
  Steps.stampDevices = [] {
    ServeMailbox();
    if (answering) SM_DEV[0]->LastAnswerTime = ClockSeconds();
  };
  SetWord(0, kOnBattery | 0x0002);
  answering = true;
  Turns(1);  // at once: on battery and low
  ASSERT_EQ(Lines("shut.marker").size(), 0u);
  const Texts first = {"UPS-A|02 Mains failure - operation on battery", "UPS-A|04 Battery low",
                       "|" + kStarted + "[4]", "UPS-A|" + kUpsOffSent + "120 s" + kStaysOff + kFromProcedure, "|Hibernation state forced"};
  EXPECT_EQ(NamedLogTexts(), first);
  answering = false;
  Turns(3);  // silent since the wake-up: judged on nothing it said before
  EXPECT_EQ(NamedLogTexts(), first);
  EXPECT_EQ(Countdown(), 0xFFFF);
  answering = true;
  Turns(1);
  Texts again = first;
  again.insert(again.end(), {"|" + kStarted + "[4]", "UPS-A|" + kUpsOffSent + "120 s" + kStaysOff + kFromProcedure,
                             "|Hibernation state forced"});
  EXPECT_EQ(NamedLogTexts(), again);
  EXPECT_EQ(mails, (Texts{"UPS-A: Mains failure - operation on battery", "UPS-A: Battery low"}));
  EXPECT_EQ(Peer.frames.size(), 2u);  // a new shutdown after the wake-up: UPS off again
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
            (Texts{"00 Communication with the UPS lost [S]", kStarted + "[2-0]", kUpsOffSent + "120 s" + kStaysOff + kFromProcedure}));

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
