/*
 * Exercises the GSM modem code against a simulated modem, from opening the port to the delivered
 * text. A fixture test fills the global INI settings, starts the modem or sends, then compares the
 * returned code with what the peer recorded and with the trace in the temporary directory. The
 * peer's records add up over a test, so later counts include earlier messages. Settings, clock
 * hooks and the open modem outlive a single test, which is why SetUp clears the settings and
 * TearDown closes the modem and resets the hooks.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "lang.h"
#include "bounded_text.h"
#include "clock.h"
#include "gsm_modem.h"
#include "gsm_port.h"
#include "prog_dir.h"
#include "shm/shm.h"
#include "sim_peer.h"
#include "testing/test_support.h"
#include "trace.h"

namespace {

// UseModem stores this centre and the peer's sms records give it back, so a record also shows
// which centre the message named.
const char kCentre[] = "+420603052000";

// Sleeps a fiftieth of the asked time: the virtual modem's waits (about 15 s
// for two recipients) pass in well under a second.
void FastSleep(uint64_t us) { std::this_thread::sleep_for(std::chrono::microseconds(us / 50)); }

class GsmModem : public ::testing::Test {
 protected:
  void SetUp() override {
    // INI is global: a recipient left by an earlier test would receive this one's messages too.
    memset(&INI.SMSConfig, 0, sizeof INI.SMSConfig);
    memset(INI.SmsRecipients, 0, sizeof INI.SmsRecipients);
    GSM_SelectBuild(kGsmDaemonBuild, nullptr);
    DL = 1;
    TraceSetFile(dir.path().c_str(), "debug.log");
  }
  void TearDown() override {
    // The modem is closed while the trace still points into dir, and the trace is detached before
    // dir, a member, is destroyed after TearDown.
    GSM_Close();
    SetClockHooks(nullptr, nullptr, nullptr);
    TraceSetFile(nullptr, nullptr);
    DL = 0;
  }
  // Stores kCentre on each call, so a test that wants another centre has to overwrite the field
  // afterwards and before the modem is started.
  static void UseModem(const std::string& port, unsigned allowed = 1, SmsConfigBlock* cfg = &INI.SMSConfig) {
    cfg->Allowed = static_cast<uint8_t>(allowed);
    StoreField(cfg->Port, sizeof cfg->Port, port.c_str());
    StoreField(cfg->SMSCentre, sizeof cfg->SMSCentre, kCentre);
  }
  // The index is not checked here, so i must lie below the size of INI.SmsRecipients. Entries a
  // test does not fill stay zeroed from SetUp and count as unused.
  static void Recipient(int i, const char* name, const char* number) {
    StoreField(INI.SmsRecipients[i].Name, sizeof INI.SmsRecipients[i].Name, name);
    StoreField(INI.SmsRecipients[i].TelNumber, sizeof INI.SmsRecipients[i].TelNumber, number);
  }
  static int Send(const std::string& text) { return GSM_SendSms(text.c_str(), INI.SmsRecipients, kMaxRecipients); }
  // Reads the whole log anew, so a match may come from any earlier call of the same test.
  bool Traced(const std::string& text) const { return dir.Read("debug.log").find(text) != std::string::npos; }
  static long MsSince(std::chrono::steady_clock::time_point t0) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count());
  }

  TempProgramDir dir;
};

using Rec = std::vector<std::string>;

TEST_F(GsmModem, TextReachesEveryRecipient) {
  GsmSimPeer sim(dir.path());
  ASSERT_TRUE(sim.Started());
  UseModem(sim.link());
  Recipient(0, "Alice", "+420600000001");
  Recipient(1, "", "+420600000009");  // no name: not in use
  Recipient(2, "Bob", "0601234567");
  Recipient(3, "Carl", "");           // no number
  // In the GSM alphabet the characters _ @ $ have other codes than in ASCII and the braces take an
  // escape pair, so the text comes back unchanged only when those conversions are right.
  const std::string text = "UPS_1 @ site {A}: on battery, 50% $";

  EXPECT_EQ(GSM_EnsureInitialised(), kGsmInitOk);
  GSM_SendText(text.c_str());
  EXPECT_EQ(GSM_IsBusy(), 0);
  EXPECT_TRUE(GSM_IsInitialised());
  // Two records are awaited for four table entries, because only entries 0 and 2 have both a name
  // and a number.
  ASSERT_TRUE(sim.WaitRecords("sms", 2, 2000));
  EXPECT_EQ(sim.Records("sms"), (std::vector<Rec>{{"+420600000001", kCentre, text}, {"0601234567", kCentre, text}}));
  EXPECT_TRUE(sim.Records("bad").empty());
  auto cmds = sim.Records("cmd");
  // Stops the test here when fewer commands came, since begin() + 4 would otherwise point past the
  // end.
  ASSERT_GE(cmds.size(), 4u);
  EXPECT_EQ(std::vector<Rec>(cmds.begin(), cmds.begin() + 4),
            (std::vector<Rec>{{"AT"}, {"ATZ"}, {"AT+CSCA=\"+420603052000\""}, {"AT+CMGF=0"}}));
  EXPECT_TRUE(Traced("\n GSM Modem communication: send SMS to Alice [+420600000001]"));

  // The modem stays open and initialised for the next message.
  EXPECT_EQ(GSM_EnsureInitialised(), kGsmInitOk);
  GSM_SendText("second");
  ASSERT_TRUE(sim.WaitRecords("sms", 4, 2000));
  EXPECT_EQ(sim.Records("sms")[3], (Rec{"0601234567", kCentre, "second"}));
  // A single ATZ after two initialisation calls and two messages shows that the running modem is
  // not reset again.
  size_t inits = 0;
  for (const Rec& c : sim.Records("cmd")) inits += c[0] == "ATZ";
  EXPECT_EQ(inits, 1u);

  // The modem thread's step sends nothing.
  GSM_ThreadStep();
  // A null and an empty text are both accepted and add nothing: two messages to two recipients
  // remain four records.
  GSM_SendText(nullptr);
  GSM_SendText("");
  EXPECT_EQ(sim.Records("sms").size(), 4u);
}

TEST_F(GsmModem, EmptyCentreKeepsTheModemsOwn) {
  GsmSimPeer sim(dir.path());
  ASSERT_TRUE(sim.Started());
  UseModem(sim.link());
  // Must follow UseModem, which has just stored kCentre. With the field empty, the start sequence
  // below goes from ATZ straight to AT+CMGF=0, without AT+CSCA.
  StoreField(INI.SMSConfig.SMSCentre, sizeof INI.SMSConfig.SMSCentre, "");
  Recipient(0, "Alice", "+420600000001");
  EXPECT_EQ(GSM_EnsureInitialised(), kGsmInitOk);
  GSM_SendText("no centre");
  ASSERT_TRUE(sim.WaitRecords("sms", 1, 2000));
  auto cmds = sim.Records("cmd");
  ASSERT_GE(cmds.size(), 3u);
  EXPECT_EQ(std::vector<Rec>(cmds.begin(), cmds.begin() + 3), (std::vector<Rec>{{"AT"}, {"ATZ"}, {"AT+CMGF=0"}}));
}

TEST_F(GsmModem, ModemAnsweringErrorOrNothing) {
  struct Case {
    const char* mode;
    long boundMs;  // one "AT" wait is 2 s; an ERROR ends it at once
  } cases[] = {{"error", 1000}, {"silent", 3000}};
  Recipient(0, "Alice", "+420600000001");
  // The bounds tell the two failures apart: 1000 ms is shorter than one 2 s wait, so an ERROR must
  // end the wait early, while 3000 ms leaves room for one silent wait but not for two.
  for (const Case& c : cases) {
    GsmSimPeer sim(dir.path(), {"--mode", c.mode});
    ASSERT_TRUE(sim.Started());
    UseModem(sim.link());
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(GSM_InitApplication(), kGsmNoAnswerAt) << c.mode;
    EXPECT_LT(MsSince(t0), c.boundMs) << c.mode;
    EXPECT_FALSE(GSM_IsInitialised());

    // Sending on a modem that is not ready tries to start it again, so this call gets a fresh time
    // and the same bound.
    t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(Send("lost"), kSmsModemNotReady) << c.mode;
    EXPECT_LT(MsSince(t0), c.boundMs) << c.mode;
    EXPECT_TRUE(Traced("\nGSM error: modem is not connected")) << c.mode;
    EXPECT_TRUE(sim.Records("sms").empty());

    // The failed start closed the port; the next message opens it anew.
    sim.Control("mode normal");
    EXPECT_EQ(Send("back"), kSmsAllSent) << c.mode;
    ASSERT_TRUE(sim.WaitRecords("sms", 1, 2000)) << c.mode;
    EXPECT_EQ(sim.Records("sms")[0], (Rec{"+420600000001", kCentre, "back"}));
    // The peer lives only as long as this pass of the loop, so the port is closed before the next
    // case starts its own peer.
    GSM_Close();
  }
}

TEST_F(GsmModem, FailedRecipientDoesNotStopTheOthers) {
  GsmSimPeer sim(dir.path(), {"--reject", "+420600000001"});
  ASSERT_TRUE(sim.Started());
  UseModem(sim.link());
  Recipient(0, "Alice", "+420600000001");
  Recipient(1, "Bob", "+420600000002");
  // One refusal decides the result even though Bob's message goes out; the records below show
  // which recipient was which.
  EXPECT_EQ(Send("one"), kSmsRecipientFailed);
  ASSERT_TRUE(sim.WaitRecords("sms", 1, 2000));
  EXPECT_EQ(sim.Records("rej"), (std::vector<Rec>{{"+420600000001", kCentre, "one"}}));
  EXPECT_EQ(sim.Records("sms"), (std::vector<Rec>{{"+420600000002", kCentre, "one"}}));
  EXPECT_TRUE(Traced("\nGSM error: message not confirmed by the modem"));

  // No prompt at all: each recipient fails after its wait, and the message
  // input the modem may still hold is cancelled, so the next command is read
  // as a command.
  sim.Control("mode nosend");
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(Send("two"), kSmsRecipientFailed);
  EXPECT_LT(MsSince(t0), 5500);
  // One cancel for each of the two recipients. The sms count stays at the single message delivered
  // from the first send.
  EXPECT_TRUE(sim.WaitRecords("cancel", 2, 2000));
  EXPECT_EQ(sim.Records("sms").size(), 1u);
  EXPECT_TRUE(Traced("\nGSM error: no prompt for the message"));

  sim.Control("mode normal");
  // Lifts the refusal given at the peer's start, so both recipients get the third text: one record
  // from the first send, none from the second and two from this one make three.
  sim.Control("accept +420600000001");
  EXPECT_EQ(Send("three"), kSmsAllSent);
  ASSERT_TRUE(sim.WaitRecords("sms", 3, 2000));
  EXPECT_TRUE(sim.Records("bad").empty());
}

TEST_F(GsmModem, UnusableNumberAndLongText) {
  GsmSimPeer sim(dir.path());
  ASSERT_TRUE(sim.Started());
  UseModem(sim.link());
  // Nobody named: nothing is sent, yet the modem is started.
  EXPECT_EQ(Send("nobody"), kSmsAllSent);
  EXPECT_TRUE(GSM_IsInitialised());

  // Blanks in a number are not stripped: the entry is refused, and the next one is still served.
  Recipient(0, "Blanks", "+420 600 000 001");
  Recipient(1, "Good", "+420600000002");
  // The digits and letters at the end show where the cut falls: 150 x and ten more characters make
  // 160, so the delivered text ends in 0123456789 and the letters are lost.
  std::string text = std::string(150, 'x') + "0123456789ABCDEFGHIJ";  // 170 characters
  EXPECT_EQ(Send(text), kSmsRecipientFailed);
  ASSERT_TRUE(sim.WaitRecords("sms", 1, 2000));
  EXPECT_EQ(sim.Records("sms"), (std::vector<Rec>{{"+420600000002", kCentre, text.substr(0, 160)}}));
  EXPECT_TRUE(Traced("\nGSM error: telephone number not usable [+420 600 000 001]"));
  EXPECT_TRUE(Traced("text cut to 160 characters"));
}

TEST_F(GsmModem, VirtualModemNeedsNoAnswers) {
  // A silent peer makes an ordinary start fail with kGsmNoAnswerAt, so success here can only come
  // from the virtual setting.
  GsmSimPeer sim(dir.path(), {"--mode", "silent"});
  ASSERT_TRUE(sim.Started());
  UseModem(sim.link(), kSmsAllowedVirtual);
  Recipient(0, "Alice", "+420600000001");
  Recipient(1, "Bob", "+12345678901");
  // Set before the start, so that the waits of both the initialisation and the sending go through
  // FastSleep.
  SetClockHooks(nullptr, nullptr, FastSleep);
  EXPECT_EQ(GSM_InitApplication(), kGsmInitOk);
  EXPECT_TRUE(GSM_IsInitialised());
  EXPECT_EQ(Send("virtual"), kSmsAllSent);
  EXPECT_TRUE(Traced("\n GSM debug message: GSM virtual initialization OK"));
  EXPECT_TRUE(Traced("\n GSM debug message: GSM virtual OK answer"));
  // The silent modem still read what it was given.
  ASSERT_TRUE(sim.WaitRecords("sms", 2, 2000));
  EXPECT_EQ(sim.Records("sms"),
            (std::vector<Rec>{{"+420600000001", kCentre, "virtual"}, {"+12345678901", kCentre, "virtual"}}));
}

TEST_F(GsmModem, PortThatCannotBeOpened) {
  ASSERT_TRUE(LoadShippedTexts(dir, kLangDaemon, 0));
  INI.Network.Port = TestPort(12);
  // Clears what an earlier run may have left under this port before the shared memory is opened.
  // SMHeader is used only after SM_Open has succeeded.
  SM_Remove(INI.Network.Port);
  ASSERT_EQ(SM_Open(), kSmOk);
  SMHeader->EventLogOn = 2;
  INI.System.EventLog = 2;

  UseModem("/nonexistent/gsm-modem");
  EXPECT_EQ(GSM_InitApplication(), kGsmPortNotOpened);
  Recipient(0, "Alice", "+420600000001");
  EXPECT_EQ(Send("lost"), kSmsModemNotReady);
  EXPECT_TRUE(Traced("Unable to open port /nonexistent/gsm-modem [Error: -1] !\n"));
  // One event-log entry per run, however often it fails.
  std::string log = dir.Read("event.log");
  // Both the start and the send above failed to open the port. Searching again from one character
  // behind the first entry must find nothing.
  size_t first = log.find("Cannot open GSM modem port /nonexistent/gsm-modem !");
  EXPECT_NE(first, std::string::npos);
  EXPECT_EQ(log.find("Cannot open GSM modem", first + 1), std::string::npos);
  SM_Close();
  SM_Remove(INI.Network.Port);

  // "USB" names the UPS adapter, not a modem line; an empty name opens nothing.
  for (const char* port : {"USB", ""}) {
    UseModem(port);
    EXPECT_EQ(GSM_InitApplication(), kGsmPortNotOpened) << port;
  }
  // The port is as unusable as before, yet the result is kGsmOff: being switched off takes
  // precedence over the port error.
  UseModem("/nonexistent/gsm-modem", kSmsAllowedOff);
  EXPECT_EQ(GSM_InitApplication(), kGsmOff);
  EXPECT_EQ(Send("off"), kSmsModemNotReady);
}

TEST(GsmPort, ConfiguredNames) {
  // The result is 0 for a usable name and 1 for a refused one, which leaves out empty. A null path
  // stands for the configured name itself. The long cases sit on the limit: a slash and
  // kModemPathSize - 2 characters leave one byte for the terminator, one character more is
  // refused, and kModemPathSize - 8 characters fail because the eight of /opt/kv/ fill that last
  // byte.
  struct Case {
    std::string configured;
    int result;
    const char* path;
  } cases[] = {
      {"COM1", 0, "/dev/ttyS0"},  // the configurators offer COM1..COM8
      {"COM8", 0, "/dev/ttyS7"},
      {"COM9", 0, "/opt/kv/COM9"},  // relative: in the program directory
      {"./modem", 0, "/opt/kv/./modem"},
      {"/dev/ttyUSB0", 0, "/dev/ttyUSB0"},
      {"USB", 1, ""},
      {"", 1, ""},
      {"/" + std::string(kModemPathSize - 2, 'x'), 0, nullptr},
      {"/" + std::string(kModemPathSize - 1, 'x'), 1, ""},  // never opened cut
      {std::string(kModemPathSize - 8, 'x'), 1, ""},       // cut with the directory
  };
  // ProgramDirectory is global and is put back after the loop. The loop uses EXPECT, which does
  // not leave the function, so a failed case still reaches the restoring copy.
  char saved[kProgramDirSize];
  CopyText(saved, sizeof saved, ProgramDirectory);
  CopyText(ProgramDirectory, sizeof ProgramDirectory, "/opt/kv/");
  for (const Case& c : cases) {
    char out[kModemPathSize];
    EXPECT_EQ(ResolveModemPort(c.configured.c_str(), out, sizeof out), c.result) << c.configured;
    EXPECT_EQ(std::string(out), c.path != nullptr ? c.path : c.configured) << c.configured;
  }
  CopyText(ProgramDirectory, sizeof ProgramDirectory, saved);
}

TEST_F(GsmModem, ConfiguratorBuildUsesItsOwnSettings) {
  GsmSimPeer sim(dir.path());
  ASSERT_TRUE(sim.Started());
  // The daemon's image says off; the configurator's working copy says on.
  SmsConfigBlock working{};
  UseModem(sim.link(), 1, &working);
  GSM_SelectBuild(kGsmConfiguratorBuild, &working);
  // Only the modem settings come from the working copy; Send still passes the recipients of INI.
  Recipient(0, "Alice", "+420600000001");
  EXPECT_EQ(GSM_InitApplication(), kGsmInitOk);
  EXPECT_EQ(Send("test"), kSmsAllSent);
  EXPECT_TRUE(sim.WaitRecords("sms", 1, 2000));
  EXPECT_TRUE(Traced("\n GSM Modem communication: modem respond: "));
  // The working block is a local variable, so the modem is closed and the daemon build selected
  // again before it goes out of scope; TearDown runs only after that.
  GSM_Close();
  GSM_SelectBuild(kGsmDaemonBuild, nullptr);
}

}  // namespace
