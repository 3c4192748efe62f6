// The link against the real daemon on loopback, with the simulated UPS line
// behind it and fake daemons beside it.
#include <fcntl.h>
#include <signal.h>
#include <sys/shm.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "browse_table.h"
#include "daemon_process.h"
#include "fake_daemon.h"
#include "forger.h"
#include "lang.h"
#include "link_fixture.h"
#include "clock.h"
#include "link_state.h"
#include "link_threads.h"
#include "shm/mailbox.h"
#include "shm/shm.h"
#include "string_sum.h"
#include "udp_link.h"
#include "viewer_commands.h"

namespace {

class WithDaemon : public LinkTest {
 protected:
  void TearDown() override {
    StopDaemon();
    if (sim_ > 0) {
      kill(sim_, SIGTERM);
      WaitExit(sim_, 5000);
    }
    LinkTest::TearDown();
  }

  // The daemon: a PLOXA UPS (address 1) and a VARKO UPS (address 2) on the
  // simulated line, and a device of another daemon at 127.0.0.2.
  void StartAll(uint16_t password, unsigned salt, int eventLog = 0, int viewerCheckRate = 0,
                uint16_t farPassword = StringSum("far")) {
    port = TestPort(salt);
    ddir.CopyLanguage();
    const std::string link = ddir.file("ups-link");
    ddir.Write("dravel.ini",
               "[System]\nName=\"Lab\"\nLanguage=0\nEventLog=" + std::to_string(eventLog) + "\nNodemon=1\nIgnoreRemoteUPSCommands=" +
                   std::to_string(ignoreRemote) + "\n"
               "PasswordProtection=" + std::to_string(password) +
               "\n[Serial]\nDevice=\"AUTO\"\nCheckRate=1\n[Network]\nCheckRate=1\nServer=1\nPort=" +
               std::to_string(port) +
               "\n[UPS_00]\nName=\"Line-PLOXA\"\nType=\"PLOXA 10kVA-01\"\nConnection=0\nPort=\"" + link +
               "\"\nAddress=1\n[UPS_01]\nName=\"Line-VARKO\"\nType=\"VARKO62xxxxxxx\"\nConnection=0\nPort=\"" + link +
               "\"\nAddress=2\n[UPS_02]\nName=\"Far-UPS\"\nType=\"PLOXA 10kVA-01\"\nConnection=3\n"
               "IPAddress=\"127.0.0.2\"\nDevice=4\nPassword=" + std::to_string(farPassword) + "\n");
    StartSimulator();
    // The daemon is a peer here: under the thread sanitizer its own findings
    // go to its output (its threads have tests of their own) and do not stop it.
    const char* tsan = getenv("TSAN_OPTIONS");
    const std::string saved = tsan != nullptr ? tsan : "";
    setenv("TSAN_OPTIONS", "halt_on_error=0 exitcode=0", 1);
    daemon_ = StartDaemonProcess(ddir, {"-debug"});
    if (tsan != nullptr)
      setenv("TSAN_OPTIONS", saved.c_str(), 1);
    else
      unsetenv("TSAN_OPTIONS");
    WriteViewerIni(vdir, port, viewerCheckRate);
    // The daemon creates the segment; the viewer attaches to it.
    ASSERT_TRUE(WaitFor([&] { return shmget(port, 0, 0) >= 0; }, 10000)) << ddir.Read("stdout.txt");
    ASSERT_EQ(StartViewer(vdir), 0);
    ASSERT_TRUE(WaitFor([&] { return SM_DEV[0]->CS == 0 && SM_DEV[0]->DataValid == 1; }, 20000))
        << ddir.Read("stdout.txt");
  }

  void StartSimulator() {
    sim_ = StartUpssim(ddir, {"upssim", "--link", ddir.file("ups-link"), "--record", ddir.file("record.txt"),
                              "1:ploxa0", "2:varko21"});
    ASSERT_GT(sim_, 0);
  }

  void StopDaemon() {
    if (daemon_ <= 0) return;
    SignalOnceCaught(daemon_, SIGTERM);
    WaitExit(daemon_, 10000);
    daemon_ = -1;
  }

  WorkingSnapshot Snap() {
    WorkingSnapshot s;
    TakeWorkingSnapshot(&s);
    return s;
  }

  // The event log's lines that hold text.
  std::string LogLineWith(const std::string& text) { return LineWith(ddir.Read("event.log"), text); }

  TempProgramDir ddir, vdir;
  uint16_t port = 0;
  pid_t daemon_ = -1, sim_ = -1;
  int ignoreRemote = 1;
};

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string s;
  char b[4];
  for (uint8_t v : bytes) {
    snprintf(b, sizeof b, " %02X", v);
    s += b;
  }
  return s;
}

TEST_F(WithDaemon, DirectIpPollRunsTheRequestCycleAndMirrorsTheSlot) {
  REQUIRE_PRIVATE_NETWORK();
  StartAll(0, 30);
  FakeDaemonOptions sniff;  // sees what goes to the daemon, answers nothing
  sniff.port = port;
  sniff.raw = true;
  sniff.silent = true;
  FakeDaemon sniffer(sniff);
  ASSERT_TRUE(sniffer.ok());
  SelectRemoteDevice("127.0.0.1", 1, 0);
  for (int tick = 0; tick < 10; ++tick) {
    pollTick();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  pollTick();
  // IDENTIF until the type is known, then DEVDATA, DEVDATA, IDENTIF, ...
  std::string order;
  for (const Bytes& r : sniffer.Requests())
    if (U16(r, 0) == GET_IDENTIF || U16(r, 0) == GET_DEVDATA) order += U16(r, 0) == GET_IDENTIF ? 'I' : 'D';
  size_t first = order.find('D');
  ASSERT_NE(first, std::string::npos) << order;
  ASSERT_GT(first, 0u);
  const std::string cycle = order.substr(first);
  ASSERT_GE(cycle.size(), 6u) << order;
  for (size_t i = 0; i < cycle.size(); ++i) EXPECT_EQ(cycle[i], "DDI"[i % 3]) << order;

  WorkingSnapshot s = Snap();
  const SMDevice& slot = *SM_DEV[0];
  EXPECT_EQ(memcmp(s.record.Name, slot.Name, sizeof slot.Name), 0);
  EXPECT_EQ(s.record.DeviceType, slot.DeviceType);
  EXPECT_EQ(s.record.SerialAddress, slot.SerialAddress);
  EXPECT_EQ(s.record.CS, 0);
  EXPECT_EQ(s.record.DataValid, 1);
  EXPECT_EQ(s.commLost, 0);
  EXPECT_EQ(s.record.Data.Vin[0], slot.Data.Vin[0]);
  EXPECT_EQ(s.record.Data.Vout[0], slot.Data.Vout[0]);
  EXPECT_EQ(s.record.Data.BatteryCharge, slot.Data.BatteryCharge);
  EXPECT_EQ(s.record.Data.NominalPower, slot.Data.NominalPower);
  EXPECT_EQ(memcmp(s.record.Data.StatusTextCopy, slot.Data.StatusTextCopy, 30), 0);
  EXPECT_EQ(memcmp(s.record.StatusText, slot.StatusText, 29), 0);
  EXPECT_EQ(s.record.StatusWord & 0x7FFF, slot.StatusWord & 0x7FFF);

  // A forged answer from another port of the same host changes nothing.
  Bytes forged(676, 0);
  Put16(forged, 250, 999);
  Peer stranger(static_cast<uint16_t>(port + 1));
  stranger.SendTo(ViewerPort.load(), Answer(GET_DEVDATA, 1, 0, forged));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  pollTick();
  EXPECT_NE(Snap().record.Data.Vin[0], 999);
  // An open daemon answers with password 0, which only a slot without a
  // password takes: a value typed for it is refused, none is accepted.
  EXPECT_EQ(UDP_CheckPassword("127.0.0.1", 1, 0), kPasswordAccepted);
  EXPECT_EQ(UDP_CheckPassword("127.0.0.1", 1, 4711), kPasswordRefused);
}

TEST_F(WithDaemon, CommandsReachTheLineThroughTheMailboxAndFarDevicesOverUdp) {
  REQUIRE_PRIVATE_NETWORK();
  StartAll(0, 31, 2);
  // The local slots: the poll copies them, the daemon's liveness is watched.
  SelectLocalDevice(1);
  pollTick();
  EXPECT_EQ(memcmp(Snap().record.Name, "Line-VARKO", 10), 0);
  EXPECT_EQ(Snap().record.DeviceType, 21);
  EXPECT_EQ(IsCommandAvailable(4, 0), 1);
  EXPECT_EQ(IsCommandAvailable(11, 1), 0);
  EXPECT_EQ(IsCommandAvailable(1, 16), 0);

  // PLOXA: UPS off after 1 s without restart.
  EXPECT_EQ(TarvinUPSOFF(0, 1, 0xFFFF), 0);
  // VARKO: off after 1 s, restart after 5 min, byte-sum check.
  CommandCrcFlag = 0;
  EXPECT_EQ(TarvinUPSOFF(1, 1, 5), 0);
  std::vector<uint8_t> cr = {0x02, 0x20, 0x23, 'C', 'R', '0', '8', '0', '0', '0', '1', '0', '0', '0', '5'};
  unsigned sum = 0;
  for (size_t i = 1; i < cr.size(); ++i) sum += cr[i];
  for (int shift = 12; shift >= 0; shift -= 4) cr.push_back(static_cast<uint8_t>(0x30 + ((sum >> shift) & 0xF)));
  cr.push_back(0x03);
  const std::string record = ddir.Read("record.txt");
  EXPECT_NE(record.find("1 B1 06 01 00 B8\n"), std::string::npos) << record;
  EXPECT_NE(record.find("2" + Hex(cr) + "\n"), std::string::npos) << record;
  ASSERT_NE(SMOperator, nullptr);
  EXPECT_EQ(MailboxLoadLock(SMOperator->Mailbox), 0);
  // Each is one event-log line naming the UPS, the command and the viewer.
  const std::string off = LogLineWith("Line-PLOXA");
  EXPECT_NE(off.find("UPS off command sent - delay: 1 s, the UPS stays off when the mains return - from the viewer"), std::string::npos) << off;
  const std::string reboot = LogLineWith("Line-VARKO");
  EXPECT_NE(reboot.find("UPS off command sent - delay: 1 s, the UPS switches on again when the mains return, restart after 5 min - from the viewer"), std::string::npos)
      << reboot;

  // A device of another daemon: the UDP request with its number and password value.
  FakeDaemonOptions far;
  far.address = "127.0.0.2";
  far.port = port;
  far.raw = true;
  far.devices = {{4, "Far"}};
  FakeDaemon fake(far);
  ASSERT_TRUE(fake.ok());
  EXPECT_EQ(SendUpsCommand(2, 11, 0), 0);
  EXPECT_EQ(TarvinUPSOFF(2, 30, 0xFFFF), 0);
  EXPECT_EQ(TarvinUPSOFF(2, 0, 0xFFFF), 1);  // a delay of 0 is refused
  ASSERT_TRUE(WaitFor([&] { return fake.Count(SET_UPSCOMMAND) == 1 && fake.Count(SET_UPSSHUTDOWN) == 1; }, 3000));
  for (const Bytes& r : fake.Requests()) {
    uint16_t ident = U16(r, 0);
    if (ident != SET_UPSCOMMAND && ident != SET_UPSSHUTDOWN) continue;
    EXPECT_EQ(U16(r, 2), 4);
    EXPECT_EQ(U16(r, 12), StringSum("far"));
    EXPECT_EQ(r.size(), 20u);
    EXPECT_EQ(U16(r, 16), ident == SET_UPSCOMMAND ? 11 : 30);
    EXPECT_EQ(U16(r, 18), ident == SET_UPSCOMMAND ? 0 : 0xFFFF);
  }

  // A daemon whose heartbeat stopped: the local device shows text 378.
  UseFakeClock(HeaderHeartbeat() + 20);
  pollTick();
  EXPECT_EQ(Snap().record.DataValid, 0);
  EXPECT_EQ(std::string(Snap().record.StatusText), Shown(378));
}

// A peer's remote UPS off with the server's password: the frame on the line,
// and the line names the UPS and the sender.
TEST_F(WithDaemon, RemoteUpsOffIsLoggedWithItsSender) {
  REQUIRE_PRIVATE_NETWORK();
  ignoreRemote = 0;
  StartAll(StringSum("secret"), 33, 2);
  Peer peer;
  Bytes payload(4, 0);
  Put16(payload, 0, 1);
  Put16(payload, 2, 0xFFFF);
  peer.SendTo(port, Request(SET_UPSSHUTDOWN, 1, StringSum("secret"), payload));
  const std::string from = "from the network peer 127.0.0.1:" + std::to_string(peer.port());
  ASSERT_TRUE(WaitFor([&] { return !LogLineWith(from).empty(); }, 20000)) << ddir.Read("event.log");
  const std::string line = LogLineWith(from);
  EXPECT_NE(line.find("Line-PLOXA"), std::string::npos) << line;
  EXPECT_NE(line.find("UPS off command sent - delay: 1 s"), std::string::npos) << line;
  EXPECT_TRUE(WaitFor([&] { return ddir.Read("record.txt").find("1 B1 06 01 00 B8\n") != std::string::npos; }, 20000))
      << ddir.Read("record.txt");
}

// One browse while the poll thread runs: the real daemon and two fakes at
// 127.0.0.2 and 127.0.0.3 answer; each sender's records end up together.
TEST_F(WithDaemon, BrowseGroupsTheDaemonAndTwoFakes) {
  REQUIRE_PRIVATE_NETWORK();
  StartAll(StringSum("secret"), 32);
  FakeDaemonOptions b;
  b.address = "127.0.0.2";
  b.port = port;
  b.raw = true;
  b.devices = {{1, "Fake-B1"}, {2, "Fake-B2"}};
  FakeDaemonOptions c = b;
  c.address = "127.0.0.3";
  c.devices = {{1, "Fake-C1", 21}};
  FakeDaemon fakeB(b), fakeC(c);
  ASSERT_TRUE(fakeB.ok() && fakeC.ok());
  UseFastSleeps(4);
  SelectRemoteDevice("127.0.0.1", 1, StringSum("secret"));
  PollThread poll;
  ASSERT_EQ(poll.Start(), 0);
  std::atomic<int> busy{0};
  BrowseThread browse;
  ASSERT_TRUE(browse.Start(&busy));
  EXPECT_EQ(busy.load(), 1);
  EXPECT_FALSE(browse.Start(&busy));  // one browse at a time
  for (int i = 0; i < 200 && busy.load() != 0; ++i) {
    WorkingSnapshot s;
    TakeWorkingSnapshot(&s);  // the GUI reads meanwhile
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(busy.load(), 0);
  poll.Stop();
  std::lock_guard<std::mutex> lock(BrowseMutex);
  ASSERT_EQ(BrowseCount, 6);  // three devices of the daemon, two of B, one of C
  std::vector<std::string> senders;
  for (int i = 0; i < BrowseCount; ++i) {
    std::string a = BrowseRemoteIPAddress[i];
    if (senders.empty() || senders.back() != a) senders.push_back(a);
  }
  ASSERT_EQ(senders.size(), 3u) << "one block per sender";
  int d = 0, fb = 0, fc = 0;
  for (int i = 0; i < BrowseCount; ++i) {
    std::string a = BrowseRemoteIPAddress[i];
    (a == "127.0.0.1" ? d : a == "127.0.0.2" ? fb : fc)++;
    EXPECT_EQ(strncmp(BrowseData[i].OwnAddress, a.c_str(), 20), 0);
  }
  EXPECT_EQ(d, 3);
  EXPECT_EQ(fb, 2);
  EXPECT_EQ(fc, 1);
  // The protected daemon's data came through with the right password value.
  EXPECT_EQ(Snap().record.CS, 0);
}

TEST_F(WithDaemon, PasswordCheckAgainstAProtectedThenAStoppedDaemon) {
  REQUIRE_PRIVATE_NETWORK();
  StartAll(StringSum("secret"), 33);
  EXPECT_EQ(UDP_CheckPassword("127.0.0.1", 1, StringSum("secret")), kPasswordAccepted);
  EXPECT_EQ(UDP_CheckPassword("127.0.0.1", 1, StringSum("guess")), kPasswordRefused);
  StopDaemon();
  UseFakeClock();
  EXPECT_EQ(UDP_CheckPassword("127.0.0.1", 1, StringSum("secret")), kPasswordNoAnswer);
}

// A forger floods the viewer's port (the kernel's choice, read here as a
// local user could) with "battery low" answers from the daemon's own address
// and port, with every password value but the daemon's, and with refusals:
// nothing forged is shown and the poll goes on taking the daemon's answers.
TEST_F(WithDaemon, ForgedFloodLeavesThePollGoing) {
  REQUIRE_PRIVATE_NETWORK();
  Forger forger;
  if (!forger.ok()) GTEST_SKIP() << "raw sockets not permitted here";
  const uint16_t secret = StringSum("secret");
  StartAll(secret, 35);
  SelectRemoteDevice("127.0.0.1", 1, secret);
  ASSERT_TRUE(PollUntil([&] { return Snap().record.CS == 0 && Snap().record.DataValid == 1; }, 10000));
  Bytes battery(676, 0);
  battery[1] = 0xFF;
  PutText(battery, 66, 30, "Battery low");
  Put16(battery, 250, 111);
  std::atomic<bool> stop{false};
  std::thread flood([&] {
    const uint16_t to = ViewerPort.load();
    for (int password = 0; password < 65536 && !stop.load(); ++password) {
      if (password == secret) continue;
      forger.Send(port, to, Answer(GET_DEVDATA, 1, static_cast<uint16_t>(password), battery));
      if (password % 8 == 0) forger.Send(port, to, Answer(UDP_ERROR, 1, 0, {4, 4, 0}));
      if (password % 64 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  bool forgedShown = false;
  int64_t lastAnswer = Snap().record.LastAnswerTime;
  int advanced = 0;
  for (int tick = 0; tick < 25; ++tick) {
    pollTick();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const WorkingSnapshot s = Snap();
    if (s.record.Data.Vin[0] == 111) forgedShown = true;
    if (s.record.LastAnswerTime > lastAnswer) {
      ++advanced;
      lastAnswer = s.record.LastAnswerTime;
    }
  }
  stop.store(true);
  flood.join();
  EXPECT_FALSE(forgedShown);
  EXPECT_FALSE(PollPasswordRefused());
  EXPECT_GE(advanced, 3) << "the daemon's answers kept being taken";
  pollTick();
  EXPECT_EQ(Snap().record.CS, 0);
}

// A viewer showing a protected device without its password for five minutes
// (a fake clock, CheckRate 5 s): the refusal rests its polling, so the daemon
// never reaches its back-off, and the right password entered then is answered.
TEST_F(WithDaemon, RefusedPasswordIsNotSentAgain) {
  REQUIRE_PRIVATE_NETWORK();
  const uint16_t secret = StringSum("secret");
  // Here nobody answers at 127.0.0.2 but the daemon itself: its own poll
  // carries its own password, so only the viewer could spend the budget.
  StartAll(secret, 34, 2, 5, secret);
  UseFakeClock();
  SelectRemoteDevice("127.0.0.1", 1, 0);
  for (int second = 0; second < 300; ++second) {
    pollTick();
    AdvanceFakeClock(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(PollPasswordRefused());
  EXPECT_EQ(std::string(Snap().record.StatusText), Shown(753));
  SetClockHooks(nullptr, nullptr, nullptr);
  EXPECT_EQ(UDP_CheckPassword("127.0.0.1", 1, secret), kPasswordAccepted);
  SelectRemoteDevice("127.0.0.1", 1, secret);
  EXPECT_TRUE(PollUntil([&] { return Snap().record.CS == 0 && Snap().record.DataValid == 1; }, 10000));
  const std::string log = ddir.Read("event.log");
  EXPECT_EQ(log.find("Wrong UDP passwords"), std::string::npos) << log;
}

}  // namespace
