// The daemon answering requests, read by a client that knows only the bytes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "bounded_text.h"
#include "lang.h"
#include "net/answer_budget.h"
#include "net/net_ports.h"
#include "net/password_guard.h"
#include "net/udp_server.h"
#include "net/udp_socket.h"
#include "net_fixture.h"
#include "shm/mailbox.h"
#include "startup_report.h"
#include "string_sum.h"

namespace {

using Server = NetFixture;

const uint16_t kSecret = StringSum("server");

Bytes RqPayload(uint8_t device, uint8_t type, uint16_t command, const Bytes& request) {
  Bytes p(286, 0);
  p[0] = 1;  // busy, as copied from the sender's mailbox
  p[1] = device;
  p[2] = type;
  Put16(p, 4, command);
  p[6] = 0;
  p[7] = 255;
  for (size_t i = 0; i < request.size(); ++i) p[8 + i] = request[i];
  Put16(p, 278, static_cast<uint16_t>(request.size()));
  return p;
}

// Fatal to the caller through ASSERT_NO_FATAL_FAILURE: a missing answer (empty
// under a loaded machine) is a failure, never an index past its end.
void ExpectAnswerHeader(const Bytes& b, uint16_t ident, uint16_t dev, size_t total) {
  ASSERT_EQ(b.size(), total);
  EXPECT_EQ(U16(b, 0), ident);
  EXPECT_EQ(U16(b, 2), dev);
  EXPECT_EQ(U16(b, 4), 0);
  EXPECT_EQ(U16(b, 6), 1);
  EXPECT_EQ(U32(b, 8), total - 16);
  EXPECT_EQ(U16(b, 14), 1);
}

TEST_F(Server, IdentificationStatusAndDeviceData) {
  UpsConfig& u = Device(0, "UPS-Alpha", "PLOXA 10kVA-01", 0, "10.1.2.3", 9);
  u.Address = 7;
  Start();
  SMDevice& s = Slot(0);
  s.DataValid = 1;
  s.StatusByte = 0x21;
  StoreField(s.StatusText, sizeof s.StatusText, "On line");
  s.CS = 0;
  StoreField(s.CommText, sizeof s.CommText, "OK");
  s.IdentWord = 0x1234;
  s.Data.Vin[0] = 231;
  s.Data.Fout = 500;
  StoreField(s.Data.Model, sizeof s.Data.Model, "MODEL-X");
  SMHeader->ShutdownCountdown = 300;
  CopyText(SystemText, sizeof SystemText, "Unix S:Linux H:x86_64 R:6.1 V:#1 SMP Version 7 and more");
  Peer client;

  for (const Bytes& payload : {Bytes{'*', '*', '0', '2', '0', '0'}, Bytes{}}) {
    Bytes id = Ask(client, Request(1, 1, 0, payload));
    ASSERT_NO_FATAL_FAILURE(ExpectAnswerHeader(id, 1, 1, 143));
    EXPECT_EQ(U16(id, 12), 0);
    EXPECT_EQ(Text(id, 16, 20), "UPS-Alpha");
    EXPECT_EQ(Text(id, 36, 20), "10.1.2.3");
    EXPECT_EQ(U16(id, 56), 9);
    EXPECT_EQ(id[58], 7);
    EXPECT_EQ(Text(id, 59, 30), "Unix S:Linux H:x86_64 R:6.1 V:");  // 30 bytes, no terminator
    EXPECT_EQ(id[89], 14);
    EXPECT_EQ(id[90], 0);
    EXPECT_EQ(U16(id, 91), 0x1234);
    EXPECT_EQ(Text(id, 93, 14), "DRAVEL - 6.1.2");
    EXPECT_EQ(U16(id, 107), 300);
    for (size_t i = 109; i < 123; ++i) EXPECT_EQ(id[i], 0) << i;
    EXPECT_EQ(Text(id, 123, 20), "PLOXA 10kVA-01");
  }

  Bytes st = Ask(client, Request(3, 1, 0));
  ASSERT_NO_FATAL_FAILURE(ExpectAnswerHeader(st, 3, 1, 97));
  EXPECT_EQ(st[16], 1);
  EXPECT_EQ(st[17], 0x21);
  EXPECT_EQ(Text(st, 18, 30), "On line");
  EXPECT_EQ(st[48], 0);
  EXPECT_EQ(Text(st, 49, 30), "OK");
  EXPECT_EQ(U16(st, 79), 300);
  for (size_t i = 81; i < 97; ++i) EXPECT_EQ(st[i], 0) << i;

  Bytes dd = Ask(client, Request(4, 1, 0));
  ASSERT_NO_FATAL_FAILURE(ExpectAnswerHeader(dd, 4, 1, 692));
  EXPECT_EQ(memcmp(dd.data() + 16, &s.Data, 676), 0);
  EXPECT_EQ(U16(dd, 16 + 250), 231);
  EXPECT_EQ(U16(dd, 16 + 288), 500);
  EXPECT_EQ(Text(dd, 16 + 506, 17), "MODEL-X");
}

TEST_F(Server, PasswordProtectedDaemon) {
  const uint16_t secret = StringSum("secret");
  INI.System.PasswordProtection = secret;
  Device(0, "UPS-A", "PLOXA 10kVA-01", 0);
  Start();
  Peer client;
  // A protected daemon never lets its value out to a requester without it.
  auto disclosed = [secret](const Bytes& b) {
    for (size_t i = 0; i + 1 < b.size(); ++i)
      if (U16(b, i) == secret) return true;
    return false;
  };
  struct Case { uint16_t sent; bool answered; } cases[] = {{0, false}, {static_cast<uint16_t>(secret + 1), false},
                                                          {secret, true}};
  for (const Case& c : cases) {
    PasswordGuardReset();  // more wrong tries than the back-off lets through
    AnswerBudgetReset();   // a browse per case
    for (uint16_t ident : {1, 3, 4}) {
      Bytes b = Ask(client, Request(ident, 1, c.sent));
      if (c.answered) {
        EXPECT_EQ(U16(b, 0), ident);
        EXPECT_EQ(U16(b, 12), secret);
      } else {
        ASSERT_NO_FATAL_FAILURE(ExpectAnswerHeader(b, 250, 1, 19));
        EXPECT_EQ(b[16], ident);
        EXPECT_EQ(U16(b, 17), 4);
        EXPECT_FALSE(disclosed(b)) << "sent " << c.sent;
      }
    }
    // Browsing needs no password, and tells nothing about it.
    client.SendTo(port, Request(16, 0xFFFF, c.sent));
    Steps(200);
    std::vector<Bytes> records = client.ReceiveAll(200);
    ASSERT_EQ(records.size(), 2u);
    for (const Bytes& r : records) {
      ASSERT_NO_FATAL_FAILURE(ExpectAnswerHeader(r, 16, 0xFFFF, 264));
      EXPECT_EQ(U16(r, 12), 0);
      EXPECT_EQ(r[16 + 246], 0);
      EXPECT_FALSE(disclosed(r));
    }
  }

  // Without a password of its own the daemon takes any value and sends 0.
  INI.System.PasswordProtection = 0;
  Bytes b = Ask(client, Request(3, 1, 4711));
  EXPECT_EQ(U16(b, 0), 3);
  EXPECT_EQ(U16(b, 12), 0);
}

TEST_F(Server, ErrorAnswers) {
  Device(0, "UPS-A", "PLOXA 10kVA-01", 0);
  INI.System.PasswordProtection = kSecret;  // remote UPS commands need one
  Start();
  Peer client;
  struct Case { const char* what; Bytes request; uint16_t dev; uint8_t ident; uint16_t code; } cases[] = {
      {"device 0", Request(3, 0, kSecret), 0, 3, 1},
      {"device 17", Request(4, 17, kSecret), 17, 4, 1},
      {"slot without device", Request(3, 3, kSecret), 3, 3, 2},
      {"identification of a free slot", Request(1, 16, kSecret), 16, 1, 2},
      {"raw request for a free slot", Request(5, 3, kSecret, RqPayload(0, 14, 3002, {0xB1, 0x04})), 3, 5, 2},
      {"raw request, own index out of range", Request(5, 0xFFFF, kSecret, RqPayload(20, 14, 3002, {0xB1})), 0xFFFF, 5, 1},
      {"unknown type", Request(77, 1, kSecret), 1, 77, 99},
      {"unknown wide type", Request(0x1234, 1, kSecret), 1, 0x34, 99},
  };
  for (const Case& c : cases) {
    Bytes b = Ask(client, c.request);
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(ExpectAnswerHeader(b, 250, c.dev, 19));
    EXPECT_EQ(U16(b, 12), 0);
    EXPECT_EQ(b[16], c.ident);
    EXPECT_EQ(U16(b, 17), c.code);
  }
}

TEST_F(Server, NothingToAnswer) {
  Device(0, "UPS-A", "PLOXA 10kVA-01", 0);
  Start();
  Peer client;
  Bytes full = Request(5, 1, 0, RqPayload(0, 14, 3002, {0xB1}));
  Bytes truncated(full.begin(), full.end() - 1);
  Bytes otherDirection = Request(3, 1, 0);
  Put16(otherDirection, 14, 2);
  Bytes oversize = Request(3, 1, 0, Bytes(3000, 'x'));
  for (const Bytes& b : {Request(1, 0xFFFF, 0), Request(3, 0xFFFF, 0), Request(4, 0xFFFF, 0), truncated,
                         Request(14, 1, 0, Bytes{1, 0, 2}), otherDirection, Bytes(15, 0), Bytes{}, oversize}) {
    EXPECT_TRUE(Ask(client, b, 150).empty()) << "a datagram of " << b.size() << " bytes was answered";
  }
  EXPECT_EQ(SMHeader->Mailbox.PortLock, 0);
  EXPECT_EQ(Ask(client, Request(3, 1, 0)).size(), 97u);  // nothing was left waiting
}

// Six requests are carried out per wake-up, the seventh at the next one;
// datagrams dropped or refused for their form, mixed in among them, do not
// take their turns.
TEST_F(Server, SixRequestsPerWakeJunkNotCounted) {
  Device(0, "UPS-A", "PLOXA 10kVA-01", 0);
  Start();
  Peer client, junk;
  Bytes answer = Request(3, 1, 0);
  Put16(answer, 14, 1);
  const Bytes kinds[] = {Bytes{}, Bytes(5, 1), Bytes(3000, 'x'), answer, Request(77, 1, 0), Request(3, 17, 0)};
  for (int i = 0; i < 7; ++i) {
    for (int k = 0; k < 2; ++k)  // no more: the socket's queue must hold them all
      for (const Bytes& b : kinds) junk.SendTo(port, b);
    client.SendTo(port, Request(3, 1, 0));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  NET_Step();
  EXPECT_EQ(client.ReceiveAll(100).size(), 6u);
  NET_Step();
  EXPECT_EQ(client.ReceiveAll(100).size(), 1u);
  EXPECT_EQ(junk.ReceiveAll(100).size(), 7u * 2 * 2);  // the refusals were still answered
}

// Between two steps the network thread sleeps on its sockets, and a request
// is answered as it arrives, not when the wait is over.
TEST_F(Server, AnsweredOnArrival) {
  Device(0, "UPS-A", "PLOXA 10kVA-01", 0);
  Start();
  Peer client;
  std::atomic<bool> waiting{true};
  std::thread network([&] {
    NET_WaitServing(1500);
    waiting.store(false);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  client.SendTo(port, Request(3, 1, 0));
  Bytes b = client.Receive(1200);
  EXPECT_TRUE(waiting.load());
  network.join();
  EXPECT_EQ(b.size(), 97u);
}

TEST_F(Server, BrowseAnswers) {
  UpsConfig& a = Device(0, "UPS-A", "PLOXA 10kVA-01", 0);
  StoreField(a.Serial, sizeof a.Serial, "SN-0001");
  Device(1, "Modular", "VARKO5xxxxxxx", 0);
  Device(3, "Remote-C", "VARKO62xxxxxxx", 5, "127.0.0.1", 2);
  Start();
  StoreField(Slot(3).StatusText, sizeof Slot(3).StatusText, "On battery");
  SMHeader->ShutdownCountdown = 120;
  Peer client;
  client.SendTo(port, Request(16, 0xFFFF, 0));
  Steps(200);
  std::vector<Bytes> got = client.ReceiveAll(200);
  ASSERT_EQ(got.size(), 3u);  // the modular system is not listed; the last record comes twice
  EXPECT_EQ(got[1], got[2]);
  const Bytes& first = got[0];
  ASSERT_NO_FATAL_FAILURE(ExpectAnswerHeader(first, 16, 0xFFFF, 264));
  const size_t p = 16;
  EXPECT_EQ(Text(first, p, 32), "DRAVEL - Version 6.1.2");
  EXPECT_EQ(Text(first, p + 104, 20), std::string(OwnAddressText()));
  EXPECT_EQ(Text(first, p + 124, 20), "UPS-A");
  EXPECT_EQ(first[p + 144], 14);
  EXPECT_EQ(first[p + 145], 0);
  EXPECT_EQ(Text(first, p + 146, 16), "SN-0001");
  EXPECT_EQ(U16(first, p + 162), 1);
  EXPECT_EQ(Text(first, p + 164, 20), "PLOXA 10kVA-01");
  EXPECT_EQ(U16(first, p + 244), 120);
  EXPECT_EQ(first[p + 247], 0);
  const Bytes& second = got[1];
  EXPECT_EQ(Text(second, p + 124, 20), "Remote-C");
  EXPECT_EQ(second[p + 145], 5);
  EXPECT_EQ(U16(second, p + 162), 4);
  EXPECT_EQ(Text(second, p + 214, 30), "On battery");
}

struct Call {
  int index;
  uint16_t a, b;
};
Call gOff{-1, 0, 0}, gCommand{-1, 0, 0};

// Remote UPS commands land in gOff and gCommand instead of on a line.
void RecordUpsCommands() {
  gOff = gCommand = Call{-1, 0, 0};
  NetUpsCommands.upsOff = [](int i, uint16_t d, uint16_t r, const CommandSource&) { gOff = {i, d, r}; return 0; };
  NetUpsCommands.upsCommand = [](int i, uint16_t c, uint16_t v, const CommandSource&) { gCommand = {i, c, v}; return 0; };
}

TEST_F(Server, RemoteUpsCommands) {
  Device(0, "UPS-A", "PLOXA 10kVA-01", 0);
  Device(1, "UPS-B", "PLOXA 10kVA-01", 0);
  INI.System.PasswordProtection = kSecret;  // remote UPS commands need one
  Start();
  NetUpsCommands.upsOff = [](int i, uint16_t d, uint16_t r, const CommandSource&) { gOff = {i, d, r}; return 0; };
  NetUpsCommands.upsCommand = [](int i, uint16_t c, uint16_t v, const CommandSource&) { gCommand = {i, c, v}; return 0; };
  Peer client;
  auto payload = [](uint16_t a, uint16_t b) {
    Bytes p(4);
    Put16(p, 0, a);
    Put16(p, 2, b);
    return p;
  };
  struct Case { const char* what; Bytes request; bool ignore; uint8_t result; Call off, command; } cases[] = {
      {"shutdown", Request(14, 2, kSecret, payload(120, 5)), false, 0, {1, 120, 5}, {-1, 0, 0}},
      {"command for a free slot", Request(15, 3, kSecret, payload(4, 0)), false, 0, {-1, 0, 0}, {2, 4, 0}},
      {"all devices", Request(15, 0xFFFF, kSecret, payload(4, 0)), false, 1, {-1, 0, 0}, {-1, 0, 0}},
      {"ignored", Request(14, 1, kSecret, payload(60, 0xFFFF)), true, 1, {-1, 0, 0}, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gOff = gCommand = Call{-1, 0, 0};
    INI.System.IgnoreRemoteUPSCommands = c.ignore ? 1 : 0;
    Bytes b = Ask(client, c.request);
    ASSERT_NO_FATAL_FAILURE(ExpectAnswerHeader(b, U16(c.request, 0), U16(c.request, 2), 17));
    EXPECT_EQ(b[16], c.result);
    EXPECT_EQ(gOff.index, c.off.index);
    EXPECT_EQ(gOff.a, c.off.a);
    EXPECT_EQ(gOff.b, c.off.b);
    EXPECT_EQ(gCommand.index, c.command.index);
    EXPECT_EQ(gCommand.a, c.command.a);
    EXPECT_EQ(gCommand.b, c.command.b);
  }
}

// The polling engine's side of the CommandMailbox, on its own thread.
class Engine {
 public:
  Engine() : thread_([this] { Run(); }) {}
  ~Engine() {
    stop_ = true;
    thread_.join();
  }
  std::atomic<int> served{0};
  CommandMailbox seen{};

 private:
  void Run() {
    CommandMailbox& m = SMHeader->Mailbox;
    while (!stop_) {
      for (uint8_t requested : {1, 2}) MailboxSwapByte(m.PortLock, requested, kMailboxLockGranted);
      if (MailboxLoadStatus(m) == kMailboxWaiting) {
        memcpy(&seen, &m, sizeof seen);
        for (int i = 0; i < 4; ++i) m.Answer[i] = static_cast<uint8_t>(0xA0 + i);
        m.AnswerLength = 4;
        MailboxStoreStatus(m, kMailboxAnswered);
        ++served;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST_F(Server, RawRequestForASerialDevice) {
  Device(0, "UPS-A", "PLOXA 10kVA-01", 0);
  Device(1, "UPS-B", "PLOXA 10kVA-01", 0);
  INI.System.PasswordProtection = kSecret;  // remote UPS commands need one
  Start();
  Peer client;
  Engine engine;
  struct Case { uint16_t dev; uint8_t ownIndex; uint16_t slot; } cases[] = {{2, 0, 1}, {0xFFFF, 0, 0}};
  for (const Case& c : cases) {
    Bytes b = Ask(client, Request(5, c.dev, kSecret, RqPayload(c.ownIndex, 14, 3002, {0xB1, 0x04, 0x00, 0x00, 0xB5})));
    ASSERT_NO_FATAL_FAILURE(ExpectAnswerHeader(b, 5, c.dev, 289));
    EXPECT_EQ(b[16], 0xA0);
    EXPECT_EQ(b[19], 0xA3);
    EXPECT_EQ(U16(b, 286), 4);
    EXPECT_EQ(b[288], 0);
    EXPECT_EQ(engine.seen.Device, c.slot);
    EXPECT_EQ(engine.seen.DeviceType, 14);
    EXPECT_EQ(engine.seen.Command, 3002);
    EXPECT_EQ(engine.seen.RequestLength, 5);
    EXPECT_EQ(engine.seen.Request[4], 0xB5);
    EXPECT_EQ(MailboxLoadLock(SMHeader->Mailbox), kMailboxLockFree);
  }
  // A request starting with 0xE0 keeps the port; the next one goes ahead on it.
  Ask(client, Request(5, 1, kSecret, RqPayload(0, 21, 3002, {0xE0, 0x01})));
  EXPECT_NE(MailboxLoadLock(SMHeader->Mailbox), kMailboxLockFree);
  Bytes next = Ask(client, Request(5, 1, kSecret, RqPayload(0, 21, 3002, {0x02, 0x20})));
  EXPECT_EQ(next.size(), 289u);
  EXPECT_EQ(engine.served.load(), 4);
}

TEST_F(Server, RawRequestsThatAreRefused) {
  Device(0, "UPS-A", "PLOXA 10kVA-01", 0);
  Device(1, "SNMP-B", "PLOXA 10kVA-01", 2, "127.0.0.1");
  INI.System.PasswordProtection = kSecret;  // remote UPS commands need one
  Start();
  Peer client;
  SMHeader->Mailbox.RQStatus = 0;
  SMHeader->Mailbox.Request[0] = 0x55;
  struct Case { const char* what; uint16_t dev; bool ignore; Bytes request; } cases[] = {
      {"remote commands ignored", 1, true, {0xB1, 0x06, 0x78, 0x00, 0x2F}},
      {"device not served by this daemon", 2, false, {0xB1, 0x04}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    INI.System.IgnoreRemoteUPSCommands = c.ignore ? 1 : 0;
    Bytes b = Ask(client, Request(5, c.dev, kSecret, RqPayload(0, 14, 3002, c.request)));
    ASSERT_NO_FATAL_FAILURE(ExpectAnswerHeader(b, 5, c.dev, 289));
    EXPECT_EQ(U16(b, 286), 0);
    EXPECT_EQ(b[288], 3);
    EXPECT_EQ(SMHeader->Mailbox.Request[0], 0x55);  // the mailbox was not touched
    EXPECT_EQ(SMHeader->Mailbox.PortLock, 0);
  }
  // Too long a request is refused as well.
  Bytes tooLong = RqPayload(0, 14, 3002, {0xB1});
  Put16(tooLong, 278, 271);
  INI.System.IgnoreRemoteUPSCommands = 0;
  Bytes b = Ask(client, Request(5, 1, kSecret, tooLong));
  EXPECT_EQ(b[288], 3);
  EXPECT_EQ(SMHeader->Mailbox.Request[0], 0x55);
}

// A raw request put on the line for a peer is one event-log line naming the
// UPS, the peer's address and port and the frame, unless it is one of the
// device family's own read requests; a refused one is one line too.
TEST_F(Server, RawRequestsLoggedUnlessFamilyReads) {
  INI.System.EventLog = 2;
  Device(0, "UPS-P", "PLOXA 10kVA-01", 0).Address = 1;
  Device(1, "UPS-V", "VARKO21xxxxxxx", 0).Address = 0;
  INI.System.PasswordProtection = kSecret;  // remote UPS commands need one
  Start();
  Peer client;
  Engine engine;
  // A VARKO request without data: STX, 0x20, address + 0x21, letters, "00",
  // the byte sum of bytes 1..6 in four characters, ETX.
  auto varko = [](char a, char b, bool rightCheck) {
    Bytes f = {0x02, 0x20, 0x21, static_cast<uint8_t>(a), static_cast<uint8_t>(b), '0', '0'};
    unsigned sum = 0;
    for (size_t i = 1; i < f.size(); ++i) sum += f[i];
    if (!rightCheck) ++sum;
    for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(((sum >> (12 - 4 * i)) & 0x0F) + 0x30));
    f.push_back(0x03);
    return f;
  };
  auto hex = [](const Bytes& f) {
    std::string t;
    char b[4];
    for (size_t i = 0; i < f.size(); ++i) {
      snprintf(b, sizeof b, "%s%02X", i > 0 ? " " : "", f[i]);
      t += b;
    }
    return t;
  };
  struct Case { const char* what; uint16_t dev; uint8_t type; Bytes frame; bool ignore; bool logged; } cases[] = {
      {"UPS off in 120 s, a delay the viewer never sends", 1, 14, {0xB1, 0x06, 0x78, 0x00, 0x2F}, false, true},
      {"PLOXA status request of its address", 1, 14, {0xC1}, false, false},
      {"PLOXA status request, second variant", 1, 14, {0xF1}, false, false},
      {"PLOXA long status request", 1, 14, {0xB0, 0x67, 0x01, 0x00, 0x18}, false, false},
      {"PLOXA status request of another address", 1, 14, {0xC5}, false, true},
      {"VARKO status request", 2, 21, varko('R', 'S', true), false, false},
      {"VARKO identification", 2, 21, varko('G', 'I', true), false, false},
      {"VARKO read with a wrong check", 2, 21, varko('R', 'S', false), false, true},
      {"VARKO command", 2, 21, varko('C', 'D', true), false, true},
      {"PLOXA frame for a VARKO device", 2, 14, {0xC1}, false, true},
      {"refused: remote commands ignored", 1, 14, {0xB1, 0x06, 0x78, 0x00, 0x2F}, true, true},
      {"a read refused", 1, 14, {0xC1}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    INI.System.IgnoreRemoteUPSCommands = c.ignore ? 1 : 0;
    const std::string before = dir.Read("event.log");
    Bytes b = Ask(client, Request(5, c.dev, kSecret, RqPayload(0, c.type, 3002, c.frame)));
    ASSERT_EQ(b.size(), 289u);
    const std::string added = dir.Read("event.log").substr(before.size());
    if (!c.logged) {
      EXPECT_EQ(added, "");
      continue;
    }
    std::string expected = std::string(c.ignore ? "Raw request for the UPS refused: " : "Raw request sent to the UPS: ") +
                           hex(c.frame) + " - from the network peer 127.0.0.1:" + std::to_string(client.port());
    EXPECT_NE(added.find(expected), std::string::npos) << added;
    EXPECT_NE(added.find(c.dev == 1 ? "UPS-P" : "UPS-V"), std::string::npos) << added;
    EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1) << "one line\n" << added;
  }
  EXPECT_EQ(engine.served.load(), 10) << "the refused ones never reached the line";
}

TEST_F(Server, PortLockHeldByAnotherRequester) {
  Device(0, "UPS-A", "PLOXA 10kVA-01", 0);
  INI.System.PasswordProtection = kSecret;  // remote UPS commands need one
  Start();
  FakeClock::Install(1000);
  Peer client;
  for (uint8_t lock : {1, 100}) {
    SMHeader->Mailbox.PortLock = lock;
    Bytes b = Ask(client, Request(5, 1, kSecret, RqPayload(0, 14, 3002, {0xB1, 0x04})));
    ASSERT_NO_FATAL_FAILURE(ExpectAnswerHeader(b, 250, 1, 19));
    EXPECT_EQ(U16(b, 17), 5);
    EXPECT_EQ(SMHeader->Mailbox.PortLock, lock);  // left to its holder
  }
}

// A daemon without a server password carries out no remote UPS command, of
// any kind, and says so once in the event log.
TEST_F(Server, RemoteUpsCommandsNeedAServerPassword) {
  INI.System.EventLog = 2;
  Device(0, "UPS-A", "PLOXA 10kVA-01", 0);
  Start();
  RecordUpsCommands();
  Engine engine;
  Peer client;
  Bytes command(4, 0);
  Put16(command, 0, 60);
  struct Case { Bytes request; size_t size; size_t resultAt; uint8_t refused; } cases[] = {
      {Request(14, 1, 0, command), 17, 16, 1},
      {Request(15, 1, 0, command), 17, 16, 1},
      {Request(5, 1, 0, RqPayload(0, 14, 3002, {0xB1, 0x06, 0x78, 0x00, 0x2F})), 289, 288, 3},
      {Request(14, 1, 4711, command), 17, 16, 1},  // any value passes no check that is not there
  };
  for (const Case& c : cases) {
    Bytes b = Ask(client, c.request);
    SCOPED_TRACE(U16(c.request, 0));
    ASSERT_EQ(b.size(), c.size);
    EXPECT_EQ(b[c.resultAt], c.refused);
  }
  EXPECT_EQ(gOff.index, -1);
  EXPECT_EQ(gCommand.index, -1);
  EXPECT_EQ(engine.served.load(), 0) << "nothing reached the line";
  const std::string log = dir.Read("event.log");
  const size_t first = log.find(LangText(242));
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find(LangText(242), first + 1), std::string::npos) << log;
  EXPECT_EQ(U16(Ask(client, Request(3, 1, 0)), 0), 3) << "data is still served";
}

// The budget of larger answers per source over ten seconds of requests at a
// steady rate: a viewer polling 16 devices once a second is never cut, a
// faster source gets 64 in any second, browse answers once in ten seconds.
TEST(AnswerBudget, PerSourceRates) {
  struct Case { const char* what; int perSecond; size_t request, answer; int allowedPerSecond; } cases[] = {
      {"16 devices once a second", 16, 22, 692, 16},
      {"just the budget", 64, 22, 692, 64},
      {"a flood", 1000, 22, 692, 64},
      {"answers no larger than the request", 1000, 302, 289, 1000},
      {"error answers to bare headers", 1000, 16, 19, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnswerBudgetReset();
    const uint32_t source = htonl(0x7F000009), other = htonl(0x7F00000A);
    int64_t ms = 5000;
    for (int second = 0; second < 10; ++second) {
      int allowed = 0;
      for (int k = 0; k < c.perSecond; ++k) {
        const int64_t at = 5000 + second * 1000 + k * 1000 / c.perSecond;
        allowed += AnswerWithinBudget(source, c.request, c.answer, at) ? 1 : 0;
        ms = at;
      }
      EXPECT_EQ(allowed, c.allowedPerSecond) << "second " << second;
      EXPECT_TRUE(AnswerWithinBudget(other, 22, 692, ms)) << "another source keeps its own budget";
    }
  }
  AnswerBudgetReset();
  const uint32_t browser = htonl(0x7F00000B);
  EXPECT_TRUE(BrowseWithinBudget(browser, 1000));
  EXPECT_FALSE(BrowseWithinBudget(browser, 1900));  // the viewer's next round
  EXPECT_FALSE(BrowseWithinBudget(browser, 1000 + kBrowseSpacingMs - 1));
  EXPECT_TRUE(BrowseWithinBudget(browser, 1000 + kBrowseSpacingMs));
}

// 200 sources round-robin, more than the table holds, each asking far more
// than its budget: no source gets more than 64 larger answers in any second
// and no more than one browse in ten seconds; the strangers beyond the table
// share one budget rather than each getting a fresh one.
TEST(AnswerBudget, RoundRobinBeyondTheTable) {
  AnswerBudgetReset();
  constexpr int kSources = 200;
  std::vector<std::vector<int64_t>> times(kSources);
  std::vector<int> browses(kSources, 0);
  for (int round = 0; round < 3000; ++round) {
    const int64_t at = 10000 + round;  // a round a millisecond, three seconds
    for (int i = 0; i < kSources; ++i) {
      const uint32_t address = htonl(0x7F000100u + static_cast<uint32_t>(i));
      if (AnswerWithinBudget(address, 22, 692, at)) times[i].push_back(at);
      if (round % 100 == 0 && BrowseWithinBudget(address, at)) ++browses[i];
    }
  }
  size_t total = 0;
  for (int i = 0; i < kSources; ++i) {
    total += times[i].size();
    for (size_t k = 0; k + 64 < times[i].size(); ++k)
      ASSERT_GE(times[i][k + 64] - times[i][k], 1000) << "source " << i << " answers " << k << " to " << k + 64;
    EXPECT_LE(browses[i], 1) << "source " << i;
  }
  EXPECT_LE(total, static_cast<size_t>(3 * 64 * 128)) << "the table's sources and one shared budget";
}

TEST_F(Server, SocketsByConfiguration) {
  INI.Network.Server = 0;
  Device(0, "UPS-A", "PLOXA 10kVA-01", 0);
  Start();
  EXPECT_EQ(PassiveSocket, 0);
  EXPECT_EQ(ActiveSocket, 0);
  EXPECT_EQ(SMHeader->ActivePort, 0);
}

// The two sockets open on their own: a port someone holds at Port + 2 is
// nothing to the client socket, whose port the kernel picks; a held server
// port is tried again every 10 s while the client polls on, with one
// event-log line each way.
TEST_F(Server, PortsOpenOnTheirOwnAndAreTriedAgain) {
  INI.System.EventLog = 2;
  Peer oldClientPort(static_cast<uint16_t>(port + 2));
  auto squatter = std::make_unique<Peer>(port);
  Device(0, "Remote", "PLOXA 10kVA-01", 5, "127.0.0.1", 1);
  Peer far(static_cast<uint16_t>(port - 4));
  FakeClock::Install(1000);
  Start();
  ASSERT_GT(ActiveSocket, 0);
  EXPECT_EQ(PassiveSocket, 0);
  const uint16_t clientPort = SMHeader->ActivePort;
  EXPECT_EQ(clientPort, UDP_BoundPort(ActiveSocket));
  EXPECT_NE(clientPort, static_cast<uint16_t>(port + 2));
  // Polled while the server port is held.
  NET_Step();
  EXPECT_EQ(U16(far.Receive(500), 0), GET_DEVDATA);
  const std::string held = std::string(LangText(251)) + " " + std::to_string(port);
  EXPECT_NE(dir.Read("event.log").find(held), std::string::npos) << dir.Read("event.log");
  FakeClock::Set(1005);
  NET_Step();
  EXPECT_EQ(PassiveSocket, 0);
  squatter.reset();
  FakeClock::Set(1009);
  NET_Step();
  EXPECT_EQ(PassiveSocket, 0) << "tried again only after 10 s";
  EXPECT_LE(NET_DueMs(), 1000);
  FakeClock::Set(1010);
  NET_Step();
  ASSERT_GT(PassiveSocket, 0);
  Peer client;
  EXPECT_EQ(Ask(client, Request(3, 1, 0)).size(), 97u);
  const std::string log = dir.Read("event.log");
  const size_t opened = log.find(std::string(LangText(252)) + " " + std::to_string(port));
  EXPECT_NE(opened, std::string::npos) << log;
  EXPECT_EQ(log.find(held, log.find(held) + 1), std::string::npos) << "one line while it is held\n" << log;
  EXPECT_EQ(log.find(LangText(252), opened + 1), std::string::npos) << log;
}

// Without the server role nothing is answered, also not on the active port
// that polling a network device opens: no status, no browse, no UPS command.
TEST_F(Server, WithoutTheServerRoleNothingIsAnswered) {
  INI.Network.Server = 0;
  Device(0, "UPS-A", "PLOXA 10kVA-01", 0);
  Device(1, "Remote", "PLOXA 10kVA-01", 3, "127.0.0.1", 1);
  Start();
  ASSERT_GT(ActiveSocket, 0);
  EXPECT_EQ(PassiveSocket, 0);
  RecordUpsCommands();
  Engine engine;
  Peer client;
  Bytes command(4, 0);
  Put16(command, 0, 4);
  const Bytes requests[] = {Request(3, 1, 0), Request(16, 0xFFFF, 0), Request(15, 1, 0, command),
                            Request(5, 1, 0, RqPayload(0, 14, 3002, {0xB1, 0x06, 0x78, 0x00, 0x2F}))};
  for (const Bytes& request : requests) {
    client.SendTo(SMHeader->ActivePort, request);
    Steps(200);
    EXPECT_TRUE(client.ReceiveAll(100).empty()) << "request type " << U16(request, 0);
  }
  EXPECT_EQ(gCommand.index, -1);
  EXPECT_EQ(gOff.index, -1);
  EXPECT_EQ(engine.served.load(), 0) << "nothing reached the line";
}

// A password spray from 200 loopback addresses, one guess each: every
// source stays within its own budget, but beyond the budget of all sources
// together the strangers are held back and the episode is one event-log line
// naming the sources. A right password from a new source is not told apart
// from a wrong one meanwhile (so no guessed UPS command gets through), while
// a peer known from before keeps being served, also when it errs; after the
// back-off a new source is answered.
TEST_F(Server, PasswordSprayHoldsBackStrangersOnly) {
  const uint16_t secret = StringSum("secret");
  INI.System.PasswordProtection = secret;
  INI.System.EventLog = 2;
  Device(0, "UPS-A", "PLOXA 10kVA-01", 0);
  Start();
  gOff = gCommand = Call{-1, 0, 0};
  NetUpsCommands.upsCommand = [](int i, uint16_t c, uint16_t v, const CommandSource&) { gCommand = {i, c, v}; return 0; };
  FakeClock::Install(1000);
  Peer known(0, "127.0.0.1");
  ASSERT_EQ(U16(Ask(known, Request(3, 1, secret)), 0), 3);

  Bytes command(4, 0);
  Put16(command, 0, 4);
  constexpr int kSources = 200;
  int answered = 0;
  for (int i = 0; i < kSources; ++i) {
    const std::string host = "127.0.0." + std::to_string(2 + i);
    Peer sprayer(0, host.c_str());
    // The sprayer that would hit the right value comes after the budget is spent.
    const uint16_t guess = i == kSources / 2 ? secret : static_cast<uint16_t>(secret + 1 + i);
    Bytes b = Ask(sprayer, Request(15, 1, guess, command), 30);
    if (b.empty()) continue;
    ++answered;
    EXPECT_EQ(U16(b, 0), 250) << host;
    EXPECT_EQ(U16(b, 17), 4) << host;
  }
  EXPECT_EQ(answered, kPasswordSprayTries);
  EXPECT_EQ(gCommand.index, -1) << "a guessed UPS command was carried out";

  const std::string log = dir.Read("event.log");
  size_t first = log.find("Wrong UDP passwords from 127.0.0.2, 127.0.0.3,");
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find("Wrong UDP passwords", first + 1), std::string::npos) << "one line for the episode";

  EXPECT_EQ(U16(Ask(known, Request(3, 1, secret)), 0), 3) << "a known peer with the right password is served";
  EXPECT_EQ(U16(Ask(known, Request(3, 1, static_cast<uint16_t>(secret + 1))), 17), 4) << "and told when it errs";
  EXPECT_EQ(U16(Ask(known, Request(3, 1, secret)), 0), 3) << "one wrong password ends no standing";
  Peer late(0, "127.0.1.1");
  EXPECT_TRUE(Ask(late, Request(3, 1, secret), 100).empty()) << "a new source learns nothing during the back-off";
  FakeClock::Set(1000 + kPasswordBackoffSeconds + 1);
  EXPECT_EQ(U16(Ask(late, Request(3, 1, secret)), 0), 3) << "served after the back-off";
  EXPECT_EQ(U16(Ask(late, Request(3, 1, static_cast<uint16_t>(secret + 1))), 17), 4) << "a new budget";
}

// A slow spray, 3 guesses from each of 500 addresses at 5 a second over five
// minutes, with the right password where a back-off of a fixed minute would
// have let it through: never answered with the status, each new back-off of
// the spray twice the one before; a known peer restarted on a new port
// meanwhile is answered at once.
TEST_F(Server, SlowSprayHoldsGrowAndNeverFindThePassword) {
  const uint16_t secret = StringSum("secret");
  INI.System.PasswordProtection = secret;
  INI.System.EventLog = 2;
  Device(0, "UPS-A", "PLOXA 10kVA-01", 0);
  Start();
  constexpr int64_t kStart = 1000;
  FakeClock::Install(kStart);
  {
    Peer before(0, "127.0.0.1");  // the known peer, before its restart
    ASSERT_EQ(U16(Ask(before, Request(3, 1, secret)), 0), 3);
  }
  constexpr int kSources = 500, kGuessesEach = 3, kPerSecond = 5;
  // Open windows with a fixed minute: [0,4) [64,68) [128,132) ...; doubled:
  // [0,4) [64,68) [188,192), then held beyond the five minutes.
  constexpr int kRightGuess = 128 * kPerSecond;
  std::vector<std::unique_ptr<Peer>> sources;
  for (int i = 0; i < kSources; ++i)
    sources.push_back(std::make_unique<Peer>(
        0, ("127.0." + std::to_string(1 + i / 250) + "." + std::to_string(1 + i % 250)).c_str()));
  std::vector<int64_t> holds;  // the spray's back-offs, in seconds
  int64_t lastHeldUntil = 0;
  int answered = 0;
  bool restartedServed = false;
  for (int g = 0; g < kSources * kGuessesEach; g += kPerSecond) {
    const int64_t now = kStart + g / kPerSecond;
    FakeClock::Set(now);
    for (int k = g; k < g + kPerSecond; ++k) {
      const uint16_t guess = k == kRightGuess ? secret : static_cast<uint16_t>(secret + 1 + k);
      sources[k / kGuessesEach]->SendTo(port, Request(3, 1, guess));
    }
    Steps(8);
    for (int k = g; k < g + kPerSecond; k += 1) {
      for (Bytes b = sources[k / kGuessesEach]->Receive(0); !b.empty(); b = sources[k / kGuessesEach]->Receive(0)) {
        ++answered;
        EXPECT_EQ(U16(b, 0), 250) << "guess " << k << " answered with the status";
      }
    }
    if (PasswordSprayHeldUntil() > now && PasswordSprayHeldUntil() != lastHeldUntil) {
      lastHeldUntil = PasswordSprayHeldUntil();
      holds.push_back(lastHeldUntil - now);
    }
    if (now == kStart + 130) {
      // Restarted: the same address, a new port, during the back-off.
      Peer restarted(0, "127.0.0.1");
      restartedServed = U16(Ask(restarted, Request(3, 1, secret), 2000), 0) == 3;
    }
  }
  EXPECT_TRUE(restartedServed) << "a known peer on a new port is no stranger";
  EXPECT_EQ(answered, 3 * kPasswordSprayTries) << "three windows of the budget, each answered with a refusal";
  ASSERT_EQ(holds.size(), 3u) << ::testing::PrintToString(holds);
  EXPECT_EQ(holds[0], 60);
  EXPECT_EQ(holds[1], 120);
  EXPECT_EQ(holds[2], 240);
  const std::string log = dir.Read("event.log");
  for (const char* seconds : {"for 60 s", "for 120 s", "for 240 s"})
    EXPECT_NE(log.find(seconds), std::string::npos) << seconds << "\n" << log;
}

// The back-off after each episode within the hour doubles, up to an hour; an
// hour without one starts again at a minute. A source's own back-off as well.
TEST_F(Server, BackOffDoublesUpToAnHour) {
  EXPECT_EQ(PasswordBackoffSeconds(0), 60);
  EXPECT_EQ(PasswordBackoffSeconds(1), 120);
  EXPECT_EQ(PasswordBackoffSeconds(5), 1920);
  EXPECT_EQ(PasswordBackoffSeconds(6), 3600);
  EXPECT_EQ(PasswordBackoffSeconds(40), 3600);
  PasswordGuardReset();
  sockaddr_in guesser{};
  guesser.sin_family = AF_INET;
  guesser.sin_addr.s_addr = htonl(0x7F000004);
  guesser.sin_port = htons(40000);
  int64_t now = 1000;
  std::vector<int64_t> holds;
  // Guessing on as soon as each back-off ends, for eight back-offs.
  for (int episode = 0; episode < 8; ++episode) {
    for (int i = 0; i < kPasswordFreeTries; ++i) EXPECT_FALSE(PasswordFailed(guesser, now));
    EXPECT_TRUE(PasswordFailed(guesser, now)) << "budget spent";
    holds.push_back(PasswordSourceHeldUntil(guesser) - now);
    EXPECT_TRUE(PasswordFailed(guesser, PasswordSourceHeldUntil(guesser) - 1)) << "held";
    now = PasswordSourceHeldUntil(guesser);
  }
  EXPECT_EQ(holds, (std::vector<int64_t>{60, 120, 240, 480, 960, 1920, 3600, 3600}));
  // An hour after the last back-off ended, a new one is a minute again.
  now += kPasswordEscalationSeconds;
  for (int i = 0; i < kPasswordFreeTries; ++i) PasswordFailed(guesser, now);
  EXPECT_TRUE(PasswordFailed(guesser, now));
  EXPECT_EQ(PasswordSourceHeldUntil(guesser) - now, 60);
  PasswordGuardReset();
}

// Wrong passwords count per source: the one that spends its budget is held
// back, and only it. A known peer whose own address and port are used for
// guessing is still answered when its password is right, but carries out no
// command while held back, so a blind sweep of every SET_UPSCOMMAND password
// under its forged source reaches nothing. A known peer unused for ten
// minutes is forgotten.
TEST_F(Server, BackOffHoldsBackOnlyTheSourceThatSpentItsBudget) {
  const uint16_t secret = StringSum("secret");
  INI.System.PasswordProtection = secret;
  INI.System.EventLog = 2;
  Device(0, "UPS-A", "PLOXA 10kVA-01", 0);
  Start();
  gOff = gCommand = Call{-1, 0, 0};
  NetUpsCommands.upsCommand = [](int i, uint16_t c, uint16_t v, const CommandSource&) { gCommand = {i, c, v}; return 0; };
  FakeClock::Install(1000);
  Peer known(0, "127.0.0.1"), idle(0, "127.0.0.1");
  ASSERT_EQ(U16(Ask(known, Request(3, 1, secret)), 0), 3);
  ASSERT_EQ(U16(Ask(idle, Request(3, 1, secret)), 0), 3);

  Peer guesser(0, "127.0.0.4"), stranger(0, "127.0.0.9");
  for (int i = 0; i < kPasswordFreeTries; ++i)
    EXPECT_EQ(U16(Ask(guesser, Request(3, 1, static_cast<uint16_t>(secret + 1 + i))), 17), 4);
  EXPECT_TRUE(Ask(guesser, Request(3, 1, static_cast<uint16_t>(secret + 9)), 100).empty()) << "its budget spent";
  EXPECT_TRUE(Ask(guesser, Request(3, 1, secret), 100).empty()) << "held back whatever it sends";
  EXPECT_EQ(U16(Ask(stranger, Request(3, 1, secret)), 0), 3) << "another source is not held back";
  EXPECT_NE(dir.Read("event.log").find("Wrong UDP passwords from 127.0.0.4 "), std::string::npos);

  // The known peer's address and port spend their budget: polls still
  // answered, no command carried out.
  Bytes command(4, 0);
  Put16(command, 0, 4);
  for (int base = 0; base < 65536; base += 512) {
    for (int k = 0; k < 512; ++k) known.SendTo(port, Request(15, 1, static_cast<uint16_t>(base + k), command));
    Steps(15);
  }
  Steps(100);
  known.ReceiveAll(100);
  EXPECT_EQ(gCommand.index, -1) << "a swept UPS command was carried out";
  EXPECT_EQ(U16(Ask(known, Request(4, 1, secret)), 0), 4) << "its polls are still answered";
  EXPECT_TRUE(Ask(known, Request(15, 1, secret, command), 100).empty()) << "its commands wait for the back-off";
  EXPECT_EQ(gCommand.index, -1);

  FakeClock::Set(1000 + kKnownPeerSeconds + 1);
  for (int i = 0; i <= kPasswordSprayTries; ++i) {
    Peer sprayer(0, ("127.0.2." + std::to_string(2 + i)).c_str());
    Ask(sprayer, Request(3, 1, static_cast<uint16_t>(secret + 1)), 30);
  }
  EXPECT_TRUE(Ask(idle, Request(3, 1, secret), 100).empty()) << "unused for ten minutes: forgotten";
}

// Each minute six wrong passwords from one source and one forged from the
// honest peer's own address and port, for three minutes, while the peer polls
// once a second: it gets at least 90 % of its answers.
TEST_F(Server, HonestPeerServedThroughMinutesOfGuessing) {
  const uint16_t secret = StringSum("secret");
  INI.System.PasswordProtection = secret;
  Device(0, "UPS-A", "PLOXA 10kVA-01", 0);
  Start();
  FakeClock::Install(1000);
  Peer honest(0, "127.0.0.1"), guesser(0, "127.0.0.4");
  int polls = 0, answered = 0;
  for (int second = 0; second < 180; ++second) {
    FakeClock::Set(1000 + second);
    if (second % 60 == 0) {
      for (int i = 0; i < 6; ++i) guesser.SendTo(port, Request(3, 1, static_cast<uint16_t>(secret + 1 + i)));
      honest.SendTo(port, Request(3, 1, static_cast<uint16_t>(secret + 1)));  // as a forger sends it
      Steps(20);
      honest.ReceiveAll(20);
    }
    ++polls;
    if (U16(Ask(honest, Request(4, 1, secret), 300), 0) == 4) ++answered;
  }
  EXPECT_GE(answered * 10, polls * 9) << answered << " of " << polls;
}

}  // namespace

namespace {

// Standard error of the test process into a file while it lives.
class CapturedStderr {
 public:
  explicit CapturedStderr(const std::string& path) : path_(path) {
    fflush(stderr);
    saved_ = dup(2);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    close(fd);
  }
  ~CapturedStderr() { Restore(); }
  void Restore() {
    if (saved_ < 0) return;
    fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }

 private:
  std::string path_;
  int saved_ = -1;
};

}  // namespace

// A flood of requests of an unknown type is answered, but named on standard
// error only a few times, and without a stale system error text.
TEST_F(Server, UnknownTypesNamedOnlyAFewTimes) {
  Device(0, "UPS-A", "PLOXA 10kVA-01", 0);
  Start();
  Peer client;
  CapturedStderr captured(dir.file("stderr.txt"));
  int answered = 0;
  for (int i = 0; i < 1000; ++i) {
    client.SendTo(port, Request(77, 1, 0));
    if (i % 50 == 49) {
      Steps(20);
      answered += static_cast<int>(client.ReceiveAll(20).size());
    }
  }
  Steps(50);
  answered += static_cast<int>(client.ReceiveAll(50).size());
  captured.Restore();
  const std::string text = dir.Read("stderr.txt");
  EXPECT_GT(answered, 900);
  EXPECT_LE(std::count(text.begin(), text.end(), '\n'), 4) << text;
  EXPECT_NE(text.find("Unknow UDP request (type 77 from 127.0.0.1)"), std::string::npos) << text;
  EXPECT_EQ(text.find("Resource temporarily unavailable"), std::string::npos) << text;
}
