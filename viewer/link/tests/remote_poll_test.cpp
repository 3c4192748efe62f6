// Polling a remote device over UDP against fake daemons: what is applied, what
// is dropped, time-outs, error answers, password values, the password check.
#include <arpa/inet.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "clock.h"
#include "daemon_process.h"
#include "ini/ini_image.h"
#include "link_threads.h"
#include "net/asked_requests.h"
#include "net/ident_block.h"
#include "net/udp_socket.h"
#include "shm/shm.h"
#include "fake_daemon.h"
#include "lang.h"
#include "link_fixture.h"
#include "link_state.h"
#include "udp_link.h"
#include "viewer_commands.h"

namespace {

class RemotePoll : public LinkTest {
 protected:
  // The viewer polls device 1 at 127.0.0.1 every checkRate seconds.
  void Start(int checkRate, uint16_t password = 0) {
    port = TestPort(20);
    WriteViewerIni(dir, port, checkRate);
    ASSERT_EQ(StartViewer(dir), 0);
    SelectRemoteDevice("127.0.0.1", 1, password);
  }
  WorkingSnapshot Snap() {
    WorkingSnapshot s;
    TakeWorkingSnapshot(&s);
    return s;
  }
  void SettleAndPoll() {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    pollTick();
  }
  // Ticks until a request of type went out to the (silent) fake and is open.
  bool OpenRequest(FakeDaemon& fake, uint16_t type) {
    for (int tries = 0; tries < 6; ++tries) {
      const size_t before = fake.Requests().size();
      pollTick();
      for (int waited = 0; fake.Requests().size() == before && waited < 2000; waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (fake.Requests().size() > before && U16(fake.Requests().back(), 0) == type) return true;
    }
    return false;
  }
  void Deliver(FakeDaemon& fake, const Bytes& datagram) {
    fake.SendFrom(ViewerPort.load(), datagram);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    drainUdpReplies();
  }
  TempProgramDir dir;
  uint16_t port = 0;
};

TEST_F(RemotePoll, IdentificationThenDataFromTheAskedDaemon) {
  REQUIRE_PRIVATE_NETWORK();
  Start(0);
  FakeDaemonOptions o;
  o.port = port;
  o.commText = std::string(30, 'C');  // no terminator in either text
  o.statusText = std::string(30, 'S');
  FakeDaemon fake(o);
  ASSERT_TRUE(fake.ok());
  ASSERT_TRUE(PollUntil([&] { return Snap().record.DataValid == 1; }, 5000));
  WorkingSnapshot s = Snap();
  EXPECT_STREQ(s.record.Name, "Fake-UPS");
  EXPECT_EQ(s.record.DeviceType, 14);
  EXPECT_EQ(s.record.Data.Vin[0], 230);
  EXPECT_EQ(s.record.CS, 0);
  EXPECT_EQ(s.commLost, 0);
  EXPECT_EQ(std::string(s.record.CommText), std::string(29, 'C'));
  EXPECT_EQ(std::string(s.record.StatusText), std::string(29, 'S'));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.record.ViewerArea)), "DRAVEL - 6.1.2");
  EXPECT_EQ(strlen(s.record.LastAnswerText), 24u);
  // Full 16-bit device numbers go out.
  SelectRemoteDevice("127.0.0.1", 0x0101, 0);
  SettleAndPoll();
  SettleAndPoll();
  std::vector<Bytes> requests = fake.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(U16(requests.back(), 2), 0x0101);
}

// Datagrams that must change nothing, each from the fake the viewer polls
// unless said otherwise; afterwards a good answer still gets through.
TEST_F(RemotePoll, MalformedOrForeignDatagramsAreDropped) {
  REQUIRE_PRIVATE_NETWORK();
  Start(0);
  FakeDaemonOptions o;
  o.port = port;
  o.silent = true;  // the test answers in its name
  FakeDaemon fake(o);
  Bytes identif(127, 0);
  identif[73] = 14;
  ASSERT_TRUE(OpenRequest(fake, GET_IDENTIF));
  Deliver(fake, Answer(GET_IDENTIF, 1, 0, identif));
  Bytes first(676, 0);
  Put16(first, 250, 231);
  ASSERT_TRUE(OpenRequest(fake, GET_DEVDATA));
  Deliver(fake, Answer(GET_DEVDATA, 1, 0, first));
  ASSERT_EQ(Snap().record.Data.Vin[0], 231);
  Bytes good(676, 0);
  Put16(good, 250, 999);
  Peer stranger(static_cast<uint16_t>(port + 1));  // another port on the same host
  const uint16_t viewer = ViewerPort.load();
  struct Case {
    const char* what;
    Bytes datagram;
    bool fromStranger;
  };
  Bytes rr0 = Answer(GET_DEVDATA, 1, 0, good);
  Put16(rr0, 14, 0);
  Bytes huge = Answer(GET_DEVDATA, 1, 0, good);
  Put32(huge, 8, 0xFFFFFFFFu);
  Bytes beyond = Answer(GET_DEVDATA, 1, 0, good);
  Put32(beyond, 8, 677);
  Bytes under = Answer(GET_DEVDATA, 1, 0, good);
  Put32(under, 8, 675);
  const Case cases[] = {
      {"empty", Bytes{}, false},
      {"short header", Bytes(10, 1), false},
      {"over 2500 bytes", [&] { Bytes b = Answer(GET_DEVDATA, 1, 0, good); b.resize(3000); return b; }(), false},
      {"device data of 691 bytes", Answer(GET_DEVDATA, 1, 0, Bytes(good.begin(), good.end() - 1)), false},
      {"RR 0", rr0, false},
      {"another device", Answer(GET_DEVDATA, 2, 0, good), false},
      {"another port", Answer(GET_DEVDATA, 1, 0, good), true},
      {"SET_RQ answer", Answer(SET_RQ, 1, 0, Bytes(273, 0)), false},
      {"unknown type", Answer(77, 1, 0, good), false},
      {"browse answer while no browse ran", Answer(GET_BROWSEDATA, 0xFFFF, 0, Bytes(248, 1)), false},
      {"Size 0xFFFFFFFF", huge, false},
      {"Size beyond the bytes received", beyond, false},
      {"Size below its type's record", under, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(OpenRequest(fake, GET_DEVDATA));
    if (c.fromStranger)
      stranger.SendTo(viewer, c.datagram);
    else
      fake.SendFrom(viewer, c.datagram);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    drainUdpReplies();
    EXPECT_EQ(Snap().record.Data.Vin[0], 231);
  }
  // Nothing jammed the queue: the real answer of the open request is applied.
  fake.SendFrom(viewer, Answer(GET_DEVDATA, 1, 0, good));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  drainUdpReplies();
  EXPECT_EQ(Snap().record.Data.Vin[0], 999);

  // A forged identification cannot bring control bytes into a shown name.
  ASSERT_TRUE(OpenRequest(fake, GET_IDENTIF));
  PutText(identif, 0, 20, "A\x1b[2J\x9b" "B\x7f\r\n");
  PutText(identif, 43, 30, "Sys\x07tem");
  fake.SendFrom(viewer, Answer(GET_IDENTIF, 1, 0, identif));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  drainUdpReplies();
  WorkingSnapshot s = Snap();
  EXPECT_STREQ(s.record.Name, "A [2J B   ");  // C1 (0x9B) as well
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.record.ViewerArea) + 32), "Sys tem");
}

// Answers from the polled daemon's very address and port, as a forger sends
// them: only the first answer of the asked type, for the asked device, while
// the request is open and only when it arrived after the request went out, is
// applied; an answer with another password or one refusal spoils nothing and
// does not stop the poll.
TEST_F(RemotePoll, ForgedAnswersTakenOnlyForAnOpenRequest) {
  REQUIRE_PRIVATE_NETWORK();
  Start(0, 77);
  UseFakeClock();
  FakeDaemonOptions o;
  o.port = port;
  o.silent = true;  // the test answers in its name
  FakeDaemon fake(o);
  auto identif = [](const char* name) {
    Bytes b(127, 0);
    PutText(b, 0, 20, name);
    b[73] = 14;
    return b;
  };
  const Bytes real = Answer(GET_IDENTIF, 1, 77, identif("REAL"));
  const Bytes forged = Answer(GET_IDENTIF, 1, 77, identif("FORGED"));
  Bytes data(676, 0);
  Put16(data, 250, 111);
  enum Before { kNoRequest, kRequest, kRequestExpired, kQueuedBefore };
  struct Case {
    const char* what;
    Before before;
    std::vector<Bytes> first;  // delivered before the real answer
    const char* name;          // the record's name after the real answer
  } cases[] = {
      {"nothing asked", kNoRequest, {forged}, ""},
      {"asked long ago", kRequestExpired, {forged}, ""},
      {"the first answer is taken, a second one not", kRequest, {real, forged}, "REAL"},
      {"another device", kRequest, {Answer(GET_IDENTIF, 2, 77, identif("FORGED"))}, "REAL"},
      {"another type", kRequest, {Answer(GET_DEVDATA, 1, 77, data)}, "REAL"},
      {"an error answer for another type", kRequest, {Answer(UDP_ERROR, 1, 0, {4, 2, 0})}, "REAL"},
      {"a wrong password ends nothing", kRequest, {Answer(GET_IDENTIF, 1, 78, identif("FORGED"))}, "REAL"},
      {"one refusal ends nothing", kRequest, {Answer(UDP_ERROR, 1, 0, {1, 4, 0})}, "REAL"},
      {"waiting before the request went out", kQueuedBefore, {forged}, "REAL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SelectRemoteDevice("127.0.0.1", 1, 77);
    if (c.before != kNoRequest) {
      ASSERT_TRUE(OpenRequest(fake, GET_IDENTIF));
    }
    if (c.before == kRequestExpired) AdvanceFakeClock(kAskedOpenMs / 1000 + 1);
    if (c.before == kQueuedBefore) {
      // Read only after the request went out, stamped with its arrival before.
      const int64_t arrived = UDP_StampNowNs();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      ASSERT_TRUE(OpenRequest(fake, GET_IDENTIF));
      sockaddr_in from{};
      from.sin_family = AF_INET;
      from.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      from.sin_port = htons(port);
      for (const Bytes& b : c.first) LinkApplyDatagram(b.data(), b.size(), from, nullptr, nullptr, arrived);
      EXPECT_STRNE(Snap().record.Name, "FORGED");
    } else {
      for (const Bytes& b : c.first) Deliver(fake, b);
    }
    if (c.first[0] != real) Deliver(fake, real);
    WorkingSnapshot s = Snap();
    EXPECT_STREQ(s.record.Name, c.name);
    EXPECT_NE(s.record.Data.Vin[0], 111);
    EXPECT_NE(s.record.CS, 255);
    EXPECT_FALSE(PollPasswordRefused());
  }
}

// A sweep of password values at the viewer's port, as answers "from" the
// polled daemon while it is silent: each request looks at three wrong values
// at most, the fourth ends it unanswered, so the right value after them is
// never taken, and the next request leaves from a new port.
TEST_F(RemotePoll, SweepEndsEachRequestAndMovesThePort) {
  REQUIRE_PRIVATE_NETWORK();
  const uint16_t secret = 77;
  Start(0, secret);
  UseFakeClock();
  FakeDaemonOptions o;
  o.port = port;
  o.silent = true;  // the forger answers in its name
  FakeDaemon fake(o);
  Bytes identif(127, 0);
  PutText(identif, 0, 20, "FORGED");
  identif[73] = 14;
  Bytes data(676, 0);
  data[1] = 0xFF;
  PutText(data, 66, 30, "Battery low");
  Put16(data, 250, 111);
  constexpr int kRequests = 16, kValuesEach = 64;  // 1024 values, the right one in every burst
  uint16_t value = 0;
  uint16_t lastPort = ViewerPort.load();
  int moves = 0;
  for (int r = 0; r < kRequests; ++r) {
    SCOPED_TRACE(r);
    const size_t before = fake.Requests().size();
    for (int tries = 0; tries < 6 && fake.Requests().size() == before; ++tries) {
      pollTick();
      for (int waited = 0; fake.Requests().size() == before && waited < 2000; waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GT(fake.Requests().size(), before);
    const uint16_t type = U16(fake.Requests().back(), 0);
    ASSERT_TRUE(type == GET_IDENTIF || type == GET_DEVDATA) << type;
    if (ViewerPort.load() != lastPort) ++moves;
    lastPort = ViewerPort.load();
    const Bytes& payload = type == GET_IDENTIF ? identif : data;
    for (int k = 0; k < kValuesEach; ++k) {
      // Four wrong values first, then the right one among the rest.
      uint16_t v = k == kWrongAnswersPerRequest + 1 ? secret : value++;
      if (k != kWrongAnswersPerRequest + 1 && v == secret) v = value++;
      fake.SendFrom(lastPort, Answer(type, 1, v, payload));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    drainUdpReplies();
    const WorkingSnapshot s = Snap();
    EXPECT_STRNE(s.record.Name, "FORGED");
    EXPECT_NE(s.record.Data.Vin[0], 111);
    EXPECT_EQ(LinkForgedRequests(), static_cast<uint32_t>(r + 1));
  }
  EXPECT_EQ(moves, kRequests - 1) << "each request after a forged one left from a new port";
  EXPECT_FALSE(PollPasswordRefused());
}

TEST_F(RemotePoll, ErrorAnswersByCode) {
  REQUIRE_PRIVATE_NETWORK();
  struct Case {
    uint16_t code;
    uint8_t cs;
    int statusText;
  };
  for (const Case& c : {Case{1, 255, 539}, Case{2, 255, 539}, Case{99, 255, 539}, Case{4, 251, 753}}) {
    SCOPED_TRACE(c.code);
    ResetViewer();
    Start(0);
    FakeDaemonOptions o;
    o.port = port;
    o.errorCode = c.code;
    FakeDaemon fake(o);
    ASSERT_TRUE(PollUntil([&] { return Snap().record.CS == c.cs; }, 5000));
    pollTick();  // the next tick shows the refused password
    WorkingSnapshot s = Snap();
    EXPECT_EQ(std::string(s.record.StatusText), Shown(c.statusText));
    EXPECT_EQ(s.commLost, 1);
    if (c.code != 4) {
      EXPECT_NE(s.record.LastAnswerTime, 0);
      EXPECT_STREQ(s.record.CommText, "TCPIP Error");
    }
  }
}

// Answers carrying another value, or none at all (whoever took the port of a
// stopped daemon): never applied, and the poll goes on; the device is lost
// as a silent one is.
TEST_F(RemotePoll, AnswerCarryingAnotherPasswordIsDropped) {
  REQUIRE_PRIVATE_NETWORK();
  for (uint16_t carried : {4321, 0}) {
    SCOPED_TRACE(carried);
    ResetViewer();
    Start(0, 1234);
    UseFakeClock();
    FakeDaemonOptions o;
    o.port = port;
    o.password = carried;
    FakeDaemon fake(o);
    for (int seconds = 0; seconds < 20 && Snap().record.CS != 254; ++seconds) {
      AdvanceFakeClock(1);
      SettleAndPoll();
    }
    WorkingSnapshot s = Snap();
    EXPECT_EQ(s.record.CS, 254);
    EXPECT_EQ(s.record.DeviceType, 0);  // nothing of the answers applied
    EXPECT_EQ(std::string(s.record.StatusText), Shown(379));
    EXPECT_FALSE(PollPasswordRefused());
    // The requests carried the value the viewer holds, and keep going out.
    ASSERT_FALSE(fake.Requests().empty());
    EXPECT_EQ(U16(fake.Requests().front(), 12), 1234);
    const size_t sent = fake.Requests().size();
    for (int i = 0; i < 3; ++i) SettleAndPoll();
    // The fake reads on its own thread, in real time.
    EXPECT_TRUE(WaitFor([&] { return fake.Requests().size() > sent; }, 5000));
  }
}

// The daemon's own refusal (error answer 4) in three exchanges in a row rests
// the poll and says so, and the refused value is not sent again until a
// device is selected anew; a refusal between answers that fit rests nothing.
TEST_F(RemotePoll, RefusedInThreeExchangesInARow) {
  REQUIRE_PRIVATE_NETWORK();
  Start(0, 1234);
  FakeDaemonOptions o;
  o.port = port;
  o.requiredPassword = 777;
  FakeDaemon fake(o);
  int exchanges = 0;
  for (; !PollPasswordRefused() && exchanges < 10; ++exchanges) {
    const size_t before = fake.Requests().size();
    pollTick();
    for (int waited = 0; fake.Requests().size() == before && waited < 2000; waited += 5)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    drainUdpReplies();
  }
  EXPECT_EQ(exchanges, kRefusalsInRow);
  pollTick();
  WorkingSnapshot s = Snap();
  EXPECT_EQ(s.record.CS, 251);
  EXPECT_EQ(std::string(s.record.StatusText), Shown(753));
  EXPECT_EQ(s.commLost, 1);
  const size_t sent = fake.Requests().size();
  for (int i = 0; i < 5; ++i) SettleAndPoll();
  EXPECT_EQ(fake.Requests().size(), sent) << "a refused password is not sent again";
}

// About 15 s of silence make the device lost; a slow CheckRate with a device
// that answers every request never does.
TEST_F(RemotePoll, TimeoutsCountOnlyForUnansweredRequests) {
  REQUIRE_PRIVATE_NETWORK();
  Start(0);
  UseFakeClock();
  {
    FakeDaemonOptions o;
    o.port = port;
    o.silent = true;
    FakeDaemon silent(o);
    int seconds = 0;
    while (Snap().record.CS != 254 && seconds < 40) {
      AdvanceFakeClock(1);
      ++seconds;
      pollTick();
    }
    EXPECT_GE(seconds, 14);
    EXPECT_LE(seconds, 16);
    EXPECT_EQ(std::string(Snap().record.StatusText), Shown(379));
    EXPECT_EQ(Snap().commLost, 1);
    // The fake reads in real time.
    EXPECT_TRUE(WaitFor([&] { return silent.Count(GET_IDENTIF) > 10; }, 5000)) << silent.Count(GET_IDENTIF);
    EXPECT_EQ(silent.Count(GET_DEVDATA), 0);  // the type is not known yet
  }
  ResetViewer();
  Start(10);
  UseFakeClock();
  FakeDaemonOptions o;
  o.port = port;
  FakeDaemon answering(o);
  for (int seconds = 0; seconds < 60; ++seconds) {
    AdvanceFakeClock(1);
    pollTick();
    // The answer to the request, however slowly the host runs.
    for (int k = 0; k < 400 && PollRequestOutstanding(); ++k) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      drainUdpReplies();
    }
    ASSERT_EQ(RemoteTimeouts, 0) << "second " << seconds;
  }
  EXPECT_EQ(Snap().record.CS, 0);
  EXPECT_EQ(Snap().record.DataValid, 1);
  EXPECT_EQ(answering.Count(GET_IDENTIF) + answering.Count(GET_DEVDATA), 6);
}

TEST_F(RemotePoll, PasswordCheckAgainstFakes) {
  REQUIRE_PRIVATE_NETWORK();
  Start(5);
  {
    FakeDaemonOptions o;
    o.port = port;
    o.requiredPassword = 777;
    o.password = 777;
    FakeDaemon protectedDaemon(o);
    EXPECT_EQ(UDP_CheckPassword("127.0.0.1", 1, 777), kPasswordAccepted);
    EXPECT_EQ(UDP_CheckPassword("127.0.0.1", 1, 778), kPasswordRefused);  // error 4
  }
  {
    FakeDaemonOptions o;
    o.port = port;
    o.password = 555;  // answers, but carrying another value: none fits in the wait
    FakeDaemon other(o);
    EXPECT_EQ(UDP_CheckPassword("127.0.0.1", 1, 777), kPasswordRefused);
    EXPECT_EQ(UDP_CheckPassword("127.0.0.1", 1, 555), kPasswordAccepted);
  }
  UseFakeClock();  // the 4 s wait of a silent daemon passes at once
  EXPECT_EQ(UDP_CheckPassword("127.0.0.1", 1, 777), kPasswordNoAnswer);
  EXPECT_EQ(UDP_CheckPassword("no-such-host.invalid", 1, 777), kPasswordNoAnswer);
}

// The socket is at a port the kernel picks, whatever holds the ports next
// to the daemon's: none a forger could work out from the configuration. The
// header's ports stay the daemon's.
TEST_F(LinkTest, SocketAtAPortTheKernelPicks) {
  REQUIRE_PRIVATE_NETWORK();
  TempProgramDir dir;
  const uint16_t port = TestPort(21);
  WriteViewerIni(dir, port, 5);
  ASSERT_EQ(StartViewer(dir, {}, false), 0);
  EXPECT_EQ(UDP_SendRequestIfOpen(GET_IDENTIF, "127.0.0.1", 1, nullptr, 0, 3, 0), kLinkNoSocket);
  EXPECT_EQ(UDP_ReceiveIfOpen(), kLinkNoSocket);
  std::vector<std::unique_ptr<Peer>> busy;
  for (int k = 2; k < 23; ++k) busy.push_back(std::make_unique<Peer>(static_cast<uint16_t>(port + k)));
  EXPECT_EQ(openUdpLink(), 0);
  ASSERT_GT(ViewerSocket.load(), 0);
  const uint16_t bound = ViewerPort.load();
  EXPECT_EQ(bound, UDP_BoundPort(ViewerSocket.load()));
  EXPECT_TRUE(bound < port || bound > port + 22) << bound;
  // The device data is the daemon's: the viewer's ports are not written there.
  EXPECT_EQ(SMHeader->ActivePort, 0);
  EXPECT_EQ(SMHeader->PassivePort, 0);
}

// A shutdown countdown from the identification counts down once per poll
// cycle while the data are valid.
TEST_F(RemotePoll, RemoteCountdownRunsDownPerCycle) {
  REQUIRE_PRIVATE_NETWORK();
  Start(0);
  FakeDaemonOptions o;
  o.port = port;
  o.countdown = 30;
  FakeDaemon fake(o);
  ASSERT_TRUE(PollUntil([&] { return Snap().record.DataValid == 1; }, 5000));
  INI.Network.CheckRate = 255;  // no further requests, so no new identification
  auto countdown = [&] {
    IdentBlockView b;
    WorkingSnapshot s = Snap();
    memcpy(&b, s.record.IdentBlock, sizeof b);
    return static_cast<int16_t>(b.ShutdownCountdown);
  };
  const int16_t before = countdown();
  EXPECT_GT(before, 26);
  for (int i = 0; i < 3; ++i) PollCycleAfterPause(ClockSeconds());
  EXPECT_EQ(countdown(), before - 3);
}

}  // namespace
