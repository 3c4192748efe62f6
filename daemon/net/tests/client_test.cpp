// The daemon polling devices of other daemons and UDP peers, sending them
// commands and relaying raw requests; the peers are test sockets that answer
// with bytes laid out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "bounded_text.h"
#include "lang.h"
#include "net/asked_requests.h"
#include "net/net_ports.h"
#include "net/udp_client.h"
#include "net_fixture.h"
#include "status_word.h"

namespace {

using Client = NetFixture;

// The port the daemon's client socket is bound to: the kernel's choice, not
// one a forger can work out from the configuration.
uint16_t ClientPort() {
  const uint16_t p = SMHeader->ActivePort;
  EXPECT_NE(p, 0);
  EXPECT_EQ(p, UDP_BoundPort(ActiveSocket));
  EXPECT_NE(p, static_cast<uint16_t>(INI.Network.Port + 2));
  return p;
}

// A device-data block as a peer sends it.
Bytes DeviceDataBytes(uint16_t vin, const char* model, uint8_t cs = 0, const char* comm = "OK",
                      const char* status = "On line", uint8_t statusByte = 0x11) {
  Bytes d(676, 0);
  d[0] = cs;
  d[1] = statusByte;
  PutText(d, 2, 30, comm);
  PutText(d, 66, 30, status);
  Put16(d, 250, vin);
  PutText(d, 506, 17, model);
  return d;
}

// Reads the next request at the peer and checks its header.
Bytes ExpectRequest(Peer& peer, uint16_t ident, uint16_t dev, uint16_t password, size_t size) {
  Bytes b = peer.Receive(1000);
  EXPECT_EQ(b.size(), size);
  EXPECT_EQ(U16(b, 0), ident);
  EXPECT_EQ(U16(b, 2), dev);
  EXPECT_EQ(U16(b, 4), 0);
  EXPECT_EQ(U16(b, 6), 1);
  EXPECT_EQ(U32(b, 8), size);
  EXPECT_EQ(U16(b, 12), password);
  EXPECT_EQ(U16(b, 14), 0);
  return b;
}

TEST_F(Client, PollsEachKindAtItsPortRoundRobin) {
  INI.Network.Server = 0;  // kind 3 peers listen on the daemon's own port number
  Device(0, "Kind3", "PLOXA 10kVA-01", 3, "127.0.0.1", 2);
  Device(1, "Kind4", "PLOXA 10kVA-01", 4, "localhost", 3);
  Device(2, "Kind5", "VARKO62xxxxxxx", 5, "127.0.0.1", 4).Password = 77;
  Peer kind3(port), kind4(static_cast<uint16_t>(port - 2)), kind5(static_cast<uint16_t>(port - 4));
  Start();
  struct Expect { Peer* peer; uint16_t dev; uint16_t password; } order[] = {
      {&kind3, 2, 0}, {&kind4, 3, 0}, {&kind5, 4, 77}, {&kind3, 2, 0}};
  for (const Expect& e : order) {
    NET_Step();
    Bytes b = ExpectRequest(*e.peer, 4, e.dev, e.password, 22);
    EXPECT_EQ(Text(b, 16, 6), "**0200");
    for (Peer* other : {&kind3, &kind4, &kind5})
      if (other != e.peer) {
        EXPECT_TRUE(other->Receive(20).empty());  // one request per step
      }
  }
  kind3.Reply(Answer(4, 2, 0, DeviceDataBytes(230, "THREE")));
  kind4.Reply(Answer(4, 3, 0, DeviceDataBytes(231, "FOUR", 0, "OK", "On battery", 0x22)));
  kind5.Reply(Answer(4, 4, 77, DeviceDataBytes(232, "FIVE")));
  Steps(150);
  struct Got { int slot; uint16_t vin; const char* model; const char* status; uint8_t statusByte; } got[] = {
      {0, 230, "THREE", "On line", 0x11}, {1, 231, "FOUR", "On battery", 0x22}, {2, 232, "FIVE", "On line", 0x11}};
  for (const Got& g : got) {
    SMDevice& s = Slot(g.slot);
    SCOPED_TRACE(g.model);
    EXPECT_EQ(s.Data.Vin[0], g.vin);
    EXPECT_STREQ(s.Data.Model, g.model);
    EXPECT_EQ(s.CS, 0);
    EXPECT_STREQ(s.CommText, "OK");
    EXPECT_STREQ(s.StatusText, g.status);
    EXPECT_EQ(s.StatusByte, g.statusByte);
    EXPECT_EQ(s.DataValid, 1);
    EXPECT_EQ(s.ErrorCount, 0);
    EXPECT_NE(s.LastAnswerText[0], '\0');
    EXPECT_EQ(s.StatusWord & kStatusCommLost, 0);
  }
}

TEST_F(Client, LostAfterFiveMissedPeriodsAndRecovers) {
  INI.Network.CheckRate = 10;
  Device(0, "Remote", "PLOXA 10kVA-01", 5, "127.0.0.1", 1);
  Peer peer(static_cast<uint16_t>(port - 4));
  FakeClock::Install(1000);
  Start();
  NET_Step();  // the first request
  ASSERT_FALSE(peer.Receive(500).empty());
  SMDevice& s = Slot(0);
  struct Tick { int64_t at; uint8_t errors; uint8_t cs; } ticks[] = {
      {1014, 0, 0}, {1015, 1, 0}, {1029, 1, 0}, {1030, 2, 0}, {1045, 3, 0}, {1060, 4, 0}, {1074, 4, 0}, {1075, 4, 254}};
  for (const Tick& t : ticks) {
    FakeClock::Set(t.at);
    NET_Step();
    EXPECT_EQ(s.ErrorCount, t.errors) << "at " << t.at;
    EXPECT_EQ(s.CS, t.cs) << "at " << t.at;
  }
  EXPECT_STREQ(s.CommText, "! Timeout !");
  EXPECT_STREQ(s.StatusText, "TCPIP timeout !");
  EXPECT_EQ(s.Data.CommStatusCopy, 254);
  EXPECT_STREQ(s.Data.StatusTextCopy, "TCPIP timeout !");
  EXPECT_NE(s.StatusWord & kStatusCommLost, 0);

  while (!peer.Receive(50).empty()) {
  }
  peer.Reply(Answer(4, 1, 0, DeviceDataBytes(229, "BACK")));
  Steps(100);
  EXPECT_EQ(s.CS, 0);
  EXPECT_EQ(s.ErrorCount, 0);
  EXPECT_EQ(s.StatusWord & kStatusCommLost, 0);
}

// An answer with a password the peer never sends is dropped and a single
// refusal changes nothing; the peer's own refusal in three exchanges in a row
// shows the wrong password, and an honest error answer is applied as before.
TEST_F(Client, PasswordsAndErrorAnswers) {
  Device(0, "Remote", "PLOXA 10kVA-01", 5, "127.0.0.1", 1).Password = 77;
  Peer peer(static_cast<uint16_t>(port - 4));
  FakeClock::Install(1000);
  Start();
  SMDevice& s = Slot(0);
  Bytes good = DeviceDataBytes(231, "GOOD");
  struct Case { const char* what; Bytes answer; uint8_t cs; const char* comm; const char* status; bool applied; } cases[] = {
      {"answer with the value held", Answer(4, 1, 77, good), 0, "OK", "On line", true},
      // Whoever binds the port of a stopped peer does not know its password.
      {"answer without a password value", Answer(4, 1, 0, good), 0, nullptr, nullptr, false},
      {"answer with another value", Answer(4, 1, 78, good), 0, nullptr, nullptr, false},
      {"refused for the password", Answer(250, 1, 0, {4, 4, 0}), 0, nullptr, nullptr, false},
      {"other error answer", Answer(250, 1, 0, {4, 2, 0}), 255, "TCPIP Error", LangText(91), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.CS = 0;
    s.ErrorCount = 0;
    memset(s.Data.Model, 0, sizeof s.Data.Model);
    NET_Step();
    ASSERT_FALSE(peer.Receive(500).empty());
    peer.Reply(c.answer);
    Steps(100);
    EXPECT_EQ(s.CS, c.cs);
    EXPECT_EQ(s.ErrorCount, 0);
    if (c.comm) {
      EXPECT_STREQ(s.CommText, c.comm);
    }
    if (c.status) {
      EXPECT_STREQ(s.StatusText, c.status);
    }
    EXPECT_EQ(std::string(s.Data.Model) == "GOOD", c.applied);
  }
  // Answers with another password, however many, only time out.
  s.CS = 0;
  int64_t t = 1000;
  for (int k = 0; k < 4; ++k) {
    FakeClock::Set(++t);
    NET_Step();
    if (!peer.Receive(300).empty())
      for (int copy = 0; copy < 3; ++copy) peer.Reply(Answer(4, 1, 78, good));
    Steps(30);
  }
  EXPECT_EQ(s.CS, 0);
  EXPECT_GE(NET_WrongPasswordDrops(0), 12u);
  // Refusals in a row: the third shows why no data comes.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(s.CS, 0) << k << " refusals";
    FakeClock::Set(++t);
    NET_Step();
    ASSERT_FALSE(peer.Receive(300).empty());
    peer.Reply(Answer(250, 1, 0, {4, 4, 0}));
    Steps(30);
  }
  EXPECT_EQ(s.CS, 251);
  EXPECT_EQ(s.ErrorCount, 255);
  EXPECT_STREQ(s.StatusText, LangText(116));
  EXPECT_STREQ(s.CommText, LangText(116));
  EXPECT_NE(s.StatusWord & kStatusCommLost, 0);
  // The right password brings it back.
  NET_Step();
  ASSERT_FALSE(peer.Receive(500).empty());
  peer.Reply(Answer(4, 1, 77, good));
  Steps(100);
  EXPECT_EQ(s.CS, 0);
  EXPECT_EQ(s.StatusWord & kStatusCommLost, 0);
}

// Answers that arrive from the peer's very address and port, as a forger
// sends them: only the first answer of the asked type, for the asked device,
// while the request is open, is applied.
TEST_F(Client, ForgedAnswersTakenOnlyForAnOpenRequest) {
  INI.Network.CheckRate = 100;  // one request per case, sent by the case
  Device(0, "Remote", "PLOXA 10kVA-01", 5, "127.0.0.1", 1).Password = 77;
  Peer peer(static_cast<uint16_t>(port - 4));
  FakeClock::Install(1000);
  Start();
  SMDevice& s = Slot(0);
  const Bytes forged = Answer(4, 1, 77, DeviceDataBytes(111, "FORGED", 0, "OK", "Battery low", 0x44));
  const Bytes real = Answer(4, 1, 77, DeviceDataBytes(230, "REAL"));
  Bytes idPayload(127, 0);
  PutText(idPayload, 0, 20, "FORGED");
  enum Before { kNoRequest, kRequest, kRequestExpired, kQueuedBefore };
  struct Case {
    const char* what;
    Before before;
    std::vector<Bytes> first;  // sent before the real answer
    const char* model;         // what the slot shows after the real answer
  } cases[] = {
      {"nothing asked", kNoRequest, {forged}, ""},
      {"asked long ago", kRequestExpired, {forged}, ""},
      {"the first answer is taken, a second one not", kRequest, {real, forged}, "REAL"},
      {"another device", kRequest, {Answer(4, 2, 77, DeviceDataBytes(1, "FORGED"))}, "REAL"},
      {"another type", kRequest, {Answer(1, 1, 77, idPayload), Answer(3, 1, 77, Bytes(81, 0))}, "REAL"},
      {"an error answer for another type", kRequest, {Answer(250, 1, 0, {1, 2, 0})}, "REAL"},
      // Neither spoils the request: the peer's answer after them is taken.
      {"a wrong password ends nothing", kRequest, {Answer(4, 1, 78, DeviceDataBytes(1, "FORGED"))}, "REAL"},
      {"one password refusal ends nothing", kRequest, {Answer(250, 1, 0, {4, 4, 0})}, "REAL"},
      // Waiting in the socket before the request went out.
      {"queued before the request", kQueuedBefore, {forged}, "REAL"},
  };
  int64_t t = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    t += 200;
    FakeClock::Set(t);
    memset(s.Data.Model, 0, sizeof s.Data.Model);
    s.CS = 0;
    s.ErrorCount = 0;
    s.LastAnswerTime = t;
    if (c.before == kNoRequest) s.LastRequestTime = t;  // no poll due
    const uint16_t active = ClientPort();
    if (c.before == kQueuedBefore) {
      for (const Bytes& b : c.first) peer.SendTo(active, b);
      ASSERT_EQ(NET_PollRemote(), 1);  // the request goes out with them unread
      ASSERT_FALSE(peer.Receive(500).empty());
    } else if (c.before != kNoRequest) {
      NET_Step();
      ASSERT_FALSE(peer.Receive(500).empty());
    }
    if (c.before == kRequestExpired) FakeClock::Set(t + kAskedOpenMs / 1000 + 1);
    if (c.before != kQueuedBefore)
      for (const Bytes& b : c.first) peer.SendTo(active, b);
    Steps(60);
    if (c.first[0] != real) {
      EXPECT_STRNE(s.Data.Model, "FORGED");
      peer.SendTo(active, real);
      Steps(60);
    }
    EXPECT_STREQ(s.Data.Model, c.model);
    EXPECT_EQ(s.CS, 0);
    IdentBlockView b;
    memcpy(&b, s.IdentBlock, sizeof b);
    EXPECT_NE(std::string(b.Name, 6), "FORGED");
  }
  // An acknowledgment no command asked for leaves the waiting mailbox alone.
  SMHeader->Remote.Status = 254;
  peer.SendTo(ClientPort(), Answer(15, 1, 77, {0}));
  Steps(60);
  EXPECT_EQ(SMHeader->Remote.Status, 254);
}

// 65,536 forged answers with every password value, from the peer's address
// and port: a quarter of each burst waiting in the socket before the request goes
// out, a few wrong ones between the request and the peer's answer, the rest
// after it. Nothing forged is applied, no command goes to the peer, the
// peer's answers are all taken, and the dropped wrong passwords are one
// event-log line.
TEST_F(Client, PasswordSweepChangesNothing) {
  INI.System.EventLog = 2;
  const uint16_t secret = 0x4321;
  Device(0, "Remote", "PLOXA 10kVA-01", 5, "127.0.0.1", 1).Password = secret;
  Peer peer(static_cast<uint16_t>(port - 4));
  FakeClock::Install(1000);
  Start();
  SMDevice& s = Slot(0);
  const uint16_t active = ClientPort();
  const Bytes payload = DeviceDataBytes(111, "FORGED", 0, "OK", "Battery low", 0x44);
  constexpr int kBurst = 256;
  int requests = 0;
  int64_t t = 1000;
  for (int base = 0; base < 65536; base += kBurst) {
    auto forge = [&](int from, int to) {
      for (int k = from; k < to; ++k) peer.SendTo(active, Answer(4, 1, static_cast<uint16_t>(base + k), payload));
    };
    FakeClock::Set(++t);
    forge(0, kBurst / 4);  // what the socket holds beside the peer's answer
    ASSERT_EQ(NET_PollRemote(), 1);
    Bytes asked = peer.Receive(500);
    ASSERT_EQ(U16(asked, 0), GET_DEVDATA);
    ++requests;
    for (uint16_t wrong : {uint16_t(secret + 1), uint16_t(secret - 1)}) peer.SendTo(active, Answer(4, 1, wrong, payload));
    peer.Reply(Answer(4, 1, secret, DeviceDataBytes(static_cast<uint16_t>(200 + requests % 50), "REAL")));
    forge(kBurst / 4, kBurst);
    // Reads the burst (what the socket kept of it) without polling again.
    for (int k = 0; k < 20; ++k) {
      NET_WaitReady(1);
      NET_ServeReady();
    }
    ASSERT_STREQ(s.Data.Model, "REAL") << "after the burst from " << base;
  }
  Steps(100);
  EXPECT_STREQ(s.Data.Model, "REAL");
  EXPECT_NE(s.Data.Vin[0], 111);
  EXPECT_EQ(s.CS, 0);
  for (const Bytes& b : peer.ReceiveAll(100)) EXPECT_EQ(U16(b, 0), GET_DEVDATA) << "only polls went out";
  EXPECT_EQ(requests, 65536 / kBurst);
  EXPECT_GE(NET_WrongPasswordDrops(0), static_cast<uint32_t>(requests));
  const std::string log = dir.Read("event.log");
  const std::string line = std::string(LangText(316)) + ": Remote [127.0.0.1]";
  const size_t first = log.find(line);
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "one line for the run\n" << log;
  EXPECT_EQ(log.find(LangText(241)), std::string::npos) << "the peer never refused\n" << log;
}

// One request looks at three wrong-password answers at most, so it is no
// oracle for the password: the peer's answer after three is still taken; the
// fourth ends the request unanswered (neither the right value after it nor the
// peer's own answer is taken), the episode is one event-log line, and the next
// request leaves from a new port while the old one is gone.
TEST_F(Client, FourthWrongPasswordEndsTheRequest) {
  INI.System.EventLog = 2;
  INI.Network.CheckRate = 100;  // one request per step below, sent by the test's clock
  const uint16_t secret = 0x4321;
  Device(0, "Remote", "PLOXA 10kVA-01", 5, "127.0.0.1", 1).Password = secret;
  Peer peer(static_cast<uint16_t>(port - 4));
  FakeClock::Install(1000);
  Start();
  SMDevice& s = Slot(0);
  const Bytes forged = DeviceDataBytes(111, "FORGED", 0, "OK", "Battery low", 0x44);
  int64_t t = 1000;
  // A request goes out; returns the client port it left from.
  auto ask = [&] {
    FakeClock::Set(t += 200);
    s.LastAnswerTime = t;
    memset(s.Data.Model, 0, sizeof s.Data.Model);
    EXPECT_EQ(NET_PollRemote(), 1);
    sockaddr_in from{};
    EXPECT_EQ(U16(peer.Receive(1000, &from), 0), GET_DEVDATA);
    return ntohs(from.sin_port);
  };
  auto wrong = [&](int count) {
    for (int k = 0; k < count; ++k) peer.Reply(Answer(4, 1, static_cast<uint16_t>(secret + 1 + k), forged));
  };
  const uint16_t first = ask();
  EXPECT_EQ(first, ClientPort());
  wrong(kWrongAnswersPerRequest);
  peer.Reply(Answer(4, 1, secret, DeviceDataBytes(230, "REAL")));
  Steps(60);
  EXPECT_STREQ(s.Data.Model, "REAL") << "three wrong answers end nothing";
  EXPECT_EQ(NET_ForgedRequests(0), 0u);
  EXPECT_EQ(ClientPort(), first) << "no move without a forged request";

  EXPECT_EQ(ask(), first);
  wrong(kWrongAnswersPerRequest + 1);
  peer.Reply(Answer(4, 1, secret, forged));  // the guess that fits, too late
  peer.Reply(Answer(4, 1, secret, DeviceDataBytes(231, "LATE")));
  Steps(60);
  EXPECT_STREQ(s.Data.Model, "") << "the request ended with the fourth wrong answer";
  EXPECT_NE(s.Data.Vin[0], 111);
  EXPECT_EQ(NET_ForgedRequests(0), 1u);
  const uint16_t moved = ClientPort();
  EXPECT_NE(moved, first) << "the client socket moved";

  // The next request leaves from the new port and is answered as ever; what
  // still goes to the old port reaches nothing.
  EXPECT_EQ(ask(), moved);
  peer.SendTo(first, Answer(4, 1, secret, forged));
  peer.Reply(Answer(4, 1, secret, DeviceDataBytes(232, "REAL")));
  Steps(60);
  EXPECT_STREQ(s.Data.Model, "REAL");
  EXPECT_EQ(s.CS, 0);

  // A second forged request in the same episode: a new port, no new line.
  EXPECT_EQ(ask(), moved);
  wrong(kWrongAnswersPerRequest + 1);
  Steps(60);
  EXPECT_EQ(NET_ForgedRequests(0), 2u);
  EXPECT_NE(ClientPort(), moved);
  const std::string log = dir.Read("event.log");
  const std::string line = std::string(LangText(316)) + ": Remote [127.0.0.1]";
  const size_t at = log.find(line);
  EXPECT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "one line for the episode\n" << log;
}

TEST_F(Client, AnswersOnlyFromWhereTheRequestWent) {
  Device(0, "Remote", "PLOXA 10kVA-01", 5, "127.0.0.1", 1);
  Peer peer(static_cast<uint16_t>(port - 4)), stranger;
  Start();
  SMDevice& s = Slot(0);
  const uint16_t active = ClientPort();
  stranger.SendTo(active, Answer(4, 1, 0, DeviceDataBytes(1, "EARLY")));  // before any request
  Steps(50);
  while (!peer.Receive(50).empty()) {
  }
  Bytes otherDirection = Answer(4, 1, 0, DeviceDataBytes(4, "RR2"));
  Put16(otherDirection, 14, 2);
  Bytes good = Answer(4, 1, 0, DeviceDataBytes(6, "GOOD"));
  Bytes cut(good.begin(), good.end() - 1);
  stranger.SendTo(active, Answer(4, 1, 0, DeviceDataBytes(2, "STRANGER")));
  peer.SendTo(active, Answer(4, 2, 0, DeviceDataBytes(3, "OTHERDEV")));
  peer.SendTo(active, otherDirection);
  peer.SendTo(active, cut);
  Steps(150);
  EXPECT_EQ(s.Data.Vin[0], 0);
  EXPECT_EQ(s.Data.Model[0], '\0');
  peer.SendTo(active, good);
  Steps(100);
  EXPECT_STREQ(s.Data.Model, "GOOD");
}

TEST_F(Client, IdentificationAnswerFillsTheIdentBlock) {
  Device(0, "Remote", "PLOXA 10kVA-01", 5, "127.0.0.1", 1);
  Start();
  Bytes id(127, 0);
  PutText(id, 0, 20, "Far UPS");
  PutText(id, 20, 20, "10.0.0.9");
  Put16(id, 40, 12);
  id[42] = 3;
  PutText(id, 43, 30, "Unix S:Linux");
  id[73] = 21;
  id[74] = 0;
  Put16(id, 75, 0xBEEF);
  PutText(id, 77, 14, "DRAVEL - 6.1.2");
  Put16(id, 91, 77);
  PutText(id, 107, 20, "VARKO62");
  // The daemon never asks for it (see the forged answers above): the handler itself.
  const Bytes answer = Answer(1, 1, 0, id);
  UDPHeader h;
  memcpy(&h, answer.data(), sizeof h);
  UDP_HandleResponse(answer.data(), answer.size(), 0, h);
  IdentBlockView b;
  memcpy(&b, Slot(0).IdentBlock, sizeof b);
  EXPECT_EQ(std::string(b.Name, 7), "Far UPS");
  EXPECT_EQ(b.RemoteDevice, 12);
  EXPECT_EQ(b.SerialAddress, 3);
  EXPECT_EQ(b.DeviceType, 21);
  EXPECT_EQ(b.IdentWord, 0xBEEF);
  EXPECT_EQ(std::string(b.ProgramText, 14), "DRAVEL - 6.1.2");
  EXPECT_EQ(b.ShutdownCountdown, 77);
  EXPECT_EQ(std::string(b.PRTK, 7), "VARKO62");
  EXPECT_STREQ(Slot(0).Name, "Remote");  // the daemon keeps its own fields
}

TEST_F(Client, UpsCommandsToNetworkDevices) {
  Device(0, "Remote", "PLOXA 10kVA-01", 5, "127.0.0.1", 6).Password = 77;
  Device(1, "Local", "PLOXA 10kVA-01", 0);
  Peer peer(static_cast<uint16_t>(port - 4));
  Start();
  ASSERT_EQ(NET_SendUpsShutdown(0, 120, 5), 0);
  Bytes off = ExpectRequest(peer, 14, 6, 77, 20);
  EXPECT_EQ(U16(off, 16), 120);
  EXPECT_EQ(U16(off, 18), 5);
  ASSERT_EQ(NET_SendUpsCommand(0, 4, 9), 0);
  Bytes cmd = ExpectRequest(peer, 15, 6, 77, 20);
  EXPECT_EQ(U16(cmd, 16), 4);
  EXPECT_EQ(U16(cmd, 18), 9);
  for (uint8_t before : {254, 3}) {
    SMHeader->Remote.Status = before;
    peer.Reply(Answer(15, 6, 77, {0}));  // a protected peer answers with its value
    Steps(100);
    EXPECT_EQ(SMHeader->Remote.Status, before == 254 ? 0 : before);
  }
  EXPECT_EQ(NET_SendUpsCommand(1, 4, 0), 1);  // on the serial line: not a network command
  EXPECT_EQ(NET_SendUpsCommand(16, 4, 0), 1);
  EXPECT_EQ(NET_SendUpsShutdown(-1, 60, 0), 1);
}

// The daemon serving the relayed device: answers the next SET_RQ as told.
enum class PeerMode { Answer, Refuse, Silent };

TEST_F(Client, RelayedRawRequest) {
  Device(0, "Remote", "PLOXA 10kVA-01", 5, "127.0.0.1", 3).Password = 77;
  Peer client;
  Peer peer(static_cast<uint16_t>(port - 4));
  INI.System.PasswordProtection = 4242;  // relayed raw requests need the server's password
  Start();
  InstallFastClock();  // the 14-second wait of the silent case passes in a moment
  Bytes rq(286, 0);
  rq[0] = 1;
  rq[2] = 14;
  Put16(rq, 4, 3002);
  rq[7] = 255;
  rq[8] = 0xB1;
  rq[9] = 0x04;
  Put16(rq, 278, 2);
  struct Case { PeerMode mode; uint8_t status; uint16_t length; } cases[] = {
      {PeerMode::Answer, 0, 3}, {PeerMode::Refuse, 3, 0}, {PeerMode::Silent, 3, 0}};
  for (const Case& c : cases) {
    Bytes seen;
    std::thread remote([&] {
      for (;;) {
        Bytes b = peer.Receive(3000);
        if (b.empty() || U16(b, 0) == 5) {
          seen = b;
          break;
        }
      }
      if (c.mode == PeerMode::Answer) {
        Bytes a(273, 0);
        a[0] = 0xC1;
        a[1] = 0xC2;
        a[2] = 0xC3;
        Put16(a, 270, 3);
        a[272] = 0;
        peer.Reply(Answer(5, 3, 77, a));
      } else if (c.mode == PeerMode::Refuse) {
        peer.Reply(Answer(250, 3, 0, {5, 5, 0}));
      }
    });
    Bytes b = Ask(client, Request(5, 1, 4242, rq), 3000);
    remote.join();
    ASSERT_EQ(seen.size(), 302u);
    EXPECT_EQ(U16(seen, 2), 3);
    EXPECT_EQ(U32(seen, 8), 302u);
    EXPECT_EQ(U16(seen, 12), 77);
    EXPECT_EQ(U16(seen, 16 + 4), 3002);
    EXPECT_EQ(seen[16 + 8], 0xB1);
    EXPECT_EQ(U16(seen, 16 + 278), 2);
    ASSERT_EQ(b.size(), 289u);
    EXPECT_EQ(U16(b, 0), 5);
    EXPECT_EQ(b[288], c.status);
    EXPECT_EQ(U16(b, 286), c.length);
    if (c.length == 3) {
      EXPECT_EQ(b[18], 0xC3);
    }
    EXPECT_EQ(SMHeader->Remote.Busy, 0);
    EXPECT_EQ(SMHeader->Mailbox.PortLock, 0);  // the serial line was never held for it
  }
}

}  // namespace
