// Real daemons on loopback: one polls a device of the other, relays a raw
// request through it, and notices when it stops; browsing by broadcast inside
// a network namespace of the test's own.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "daemon_process.h"
#include "forger.h"
#include "product_time.h"
#include "segment_view.h"
#include "shm/shm_layout.h"
#include "string_sum.h"
#include "wire_peer.h"

namespace {

using product_time::kStartMs;
// The daemons here poll their remote devices every second ([Network] CheckRate=1).
constexpr int kPeriodMs = 1000;

std::string Section(int i, const char* name, const char* type, int connection, int device, uint16_t password) {
  char text[512];
  snprintf(text, sizeof text,
           "[UPS_%02d]\nName=\"%s\"\nType=\"%s\"\nSerial=\"SN%02d\"\nConnection=%d\nPort=\"\"\nAddress=1\n"
           "IPAddress=\"127.0.0.1\"\nDevice=%d\nPassword=%u\n\n",
           i, name, type, i, connection, device, password);
  return text;
}

// A program directory whose daemon listens on port and owns the devices given.
void PrepareDaemon(const TempProgramDir& dir, uint16_t port, uint16_t password, const std::string& devices) {
  dir.CopyLanguage();
  std::string ini = "[System]\nName=\"Test\"\nLanguage=0\nEventLog=2\nIgnoreRemoteUPSCommands=0\n"
                    "PasswordProtection=" + std::to_string(password) +
                    "\nDebugMode=0\nDebugLog=0\nNodemon=1\n\n[Serial]\nDevice=\"AUTO\"\nCheckRate=1\n\n"
                    "[Network]\nCheckRate=1\nServer=1\nPort=" + std::to_string(port) + "\n\n" + devices;
  dir.Write("dravel.ini", ini);
}

void Stop(pid_t pid) {
  SignalOnceCaught(pid, SIGTERM);
  WaitExit(pid, 10000);
}

Bytes RawRequest(const Bytes& request) {
  Bytes p(286, 0);
  p[2] = 14;
  Put16(p, 4, 3002);
  p[7] = 255;
  for (size_t i = 0; i < request.size(); ++i) p[8 + i] = request[i];
  Put16(p, 278, static_cast<uint16_t>(request.size()));
  return p;
}

// A UDP device outside the suite whose data the test sets; it also answers
// raw requests.
class FarDevice {
 public:
  explicit FarDevice(uint16_t port) : peer_(port), thread_([this] { Run(); }) {}
  ~FarDevice() {
    stop_ = true;
    thread_.join();
  }
  std::atomic<int> rawRequests{0};
  std::atomic<int> upsCommands{0};  // SET_UPSSHUTDOWN and SET_UPSCOMMAND received

 private:
  void Run() {
    while (!stop_) {
      Bytes b = peer_.Receive(50);
      if (b.size() < 16) continue;
      uint16_t dev = U16(b, 2);
      if (U16(b, 0) == 4) {
        Bytes d(676, 0);
        PutText(d, 2, 30, "OK");
        PutText(d, 66, 30, "On line");
        Put16(d, 250, 233);
        PutText(d, 506, 17, "FAR-MODEL");
        peer_.Reply(Answer(4, dev, 0, d));
      } else if (U16(b, 0) == 14 || U16(b, 0) == 15) {
        ++upsCommands;
      } else if (U16(b, 0) == 5 && b.size() == 302) {
        ++rawRequests;
        Bytes a(273, 0);
        a[0] = 0xB1;
        a[1] = static_cast<uint8_t>(b[16 + 8] ^ 0xFF);  // shows which request it answers
        Put16(a, 270, 2);
        peer_.Reply(Answer(5, dev, 0, a));
      }
    }
  }
  Peer peer_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The forgers' device data: "Battery low", every status bit (on battery among
// them) and an input voltage of 111 that no real answer carries.
Bytes ForgedBatteryLow() {
  Bytes battery(676, 0);
  battery[1] = 0xFF;
  PutText(battery, 2, 30, "OK");
  PutText(battery, 66, 30, "Battery low");
  Put16(battery, 250, 111);
  return battery;
}

// Notes whether a slot ever showed the forged data, looking every 2 ms.
class ForgedValueWatch {
 public:
  explicit ForgedValueWatch(SegmentView& view) : thread_([this, &view] {
    while (!stop_.load()) {
      if (view.Slot(0)->Data.Vin[0] == 111) seen_.store(true);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }) {}
  ~ForgedValueWatch() { Stop(); }
  void Stop() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
  }
  bool Seen() const { return seen_.load(); }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<bool> seen_{false};
  std::thread thread_;
};

// The forged-answer tests' set-up: daemon B polls a far device, daemon A polls
// B's device with B's password.
struct PolledThroughB {
  explicit PolledThroughB(unsigned salt)
      : portA(TestPort(salt)), portB(static_cast<uint16_t>(portA - 4)), far(static_cast<uint16_t>(portB - 4)),
        viewA(portA) {
    PrepareDaemon(dirB, portB, secretB, Section(0, "Far-UPS", "PLOXA 10kVA-01", 5, 1, 0));
    PrepareDaemon(dirA, portA, StringSum("a-secret"), Section(0, "Via-B", "PLOXA 10kVA-01", 5, 1, secretB));
    b = StartDaemonProcess(dirB, {});
    a = StartDaemonProcess(dirA, {});
  }
  // A holds B's first answer.
  bool Running() {
    return WaitForProduct([&] { return viewA.Slot(0) != nullptr && viewA.Slot(0)->Data.Vin[0] == 233; },
                          kStartMs + 2 * kPeriodMs);
  }
  const uint16_t portA;
  const uint16_t portB;
  const uint16_t secretB = StringSum("b-secret");
  FarDevice far;
  TempProgramDir dirB, dirA;
  SegmentView viewA;
  pid_t a = -1, b = -1;
};

TEST(Daemons, OnePollsAndRelaysThroughTheOther) {
  const uint16_t portA = TestPort(70);
  const uint16_t portB = static_cast<uint16_t>(portA - 4);  // A reaches B as a kind-5 peer
  const uint16_t secretB = StringSum("b-secret");
  const uint16_t secretA = StringSum("a-secret");  // remote raw requests need a server password
  FarDevice far(static_cast<uint16_t>(portB - 4));
  TempProgramDir dirB, dirA;
  PrepareDaemon(dirB, portB, secretB, Section(0, "Far-UPS", "PLOXA 10kVA-01", 5, 1, 0));
  PrepareDaemon(dirA, portA, secretA,
                Section(0, "Via-B", "PLOXA 10kVA-01", 5, 1, secretB));
  pid_t b = StartDaemonProcess(dirB, {"-debug"});
  pid_t a = StartDaemonProcess(dirA, {"-debug"});
  SegmentView viewA(portA), viewB(portB);

  auto hasFarData = [](SMDevice* s) {
    return s != nullptr && s->CS == 0 && s->Data.Vin[0] == 233 && strcmp(s->Data.Model, "FAR-MODEL") == 0;
  };
  // B asks its device, A asks B: a poll period each after the start.
  EXPECT_TRUE(WaitForProduct([&] { return hasFarData(viewB.Slot(0)); }, kStartMs + kPeriodMs))
      << dirB.Read("stdout.txt");
  EXPECT_TRUE(WaitForProduct([&] { return hasFarData(viewA.Slot(0)); }, kStartMs + 2 * kPeriodMs))
      << dirA.Read("stdout.txt");

  // A viewer asking A sees B's device; a raw request goes A -> B -> device.
  Peer viewer;
  viewer.SendTo(portA, Request(4, 1, secretA));
  Bytes data = viewer.Receive(product_time::BoundMs(0));  // the server answers at once
  ASSERT_EQ(data.size(), 692u);
  EXPECT_EQ(U16(data, 16 + 250), 233);
  viewer.SendTo(portA, Request(5, 1, secretA, RawRequest({0x5A, 0x04})));
  // The relayed request is waited for as long as a UPS command.
  Bytes answer;
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(product_time::BoundMs(product_time::kUpsCommandMs));
  while (U16(answer, 0) != 5 && std::chrono::steady_clock::now() < until) answer = viewer.Receive(500);
  ASSERT_EQ(answer.size(), 289u);
  EXPECT_EQ(answer[288], 0);
  EXPECT_EQ(U16(answer, 286), 2);
  EXPECT_EQ(answer[16], 0xB1);
  EXPECT_EQ(answer[17], 0x5A ^ 0xFF);
  EXPECT_EQ(far.rawRequests.load(), 1);
  // Each daemon that passed the frame on names it and its sender once.
  const std::string relayed = "Raw request sent to the UPS: 5A 04 - from the network peer 127.0.0.1:";
  const std::string logA = dirA.Read("event.log"), logB = dirB.Read("event.log");
  EXPECT_NE(logA.find(relayed + std::to_string(viewer.port())), std::string::npos) << logA;
  EXPECT_NE(logA.find("Via-B"), std::string::npos) << logA;
  EXPECT_NE(logB.find(relayed + std::to_string(viewA.Header()->ActivePort)), std::string::npos) << logB;

  // B stops: A declares its device lost after five missed periods.
  Stop(b);
  EXPECT_TRUE(WaitForProduct([&] { return viewA.Slot(0)->CS == 254; }, product_time::RemoteLossMs(1)))
      << viewA.Slot(0)->StatusText;
  EXPECT_STREQ(viewA.Slot(0)->StatusText, "TCPIP timeout !");
  Stop(a);
}

// Daemon A polls a device through daemon B while a forger sends A's client
// port (read from A's segment: it is the kernel's choice) answers "from" B's
// address and port with every password value, "battery low", then, while A
// is stopped, queues such answers with B's very password value in front of
// A's next request: A never applies one, logs no mains failure and no
// shutdown, sends B no UPS command, and keeps taking B's answers.
TEST(Daemons, ForgedAnswersWithEveryPasswordChangeNothing) {
  Forger forger;
  if (!forger.ok()) GTEST_SKIP() << "raw sockets not permitted here";
  PolledThroughB t(74);
  ASSERT_TRUE(t.Running()) << t.dirA.Read("stdout.txt");
  const uint16_t clientA = t.viewA.Header()->ActivePort;
  ASSERT_NE(clientA, 0);
  EXPECT_NE(clientA, static_cast<uint16_t>(t.portA + 2));

  const Bytes battery = ForgedBatteryLow();
  ForgedValueWatch watch(t.viewA);
  // Every value but B's own once, over about 20 s. A sender who knows both
  // the client port and B's password is B as far as the wire can tell: a
  // slow answer from B leaves its request open to him. Against him stand the
  // port the kernel picked and the password, not this rule.
  const auto begin = std::chrono::steady_clock::now();
  for (int password = 0; password < 65536; ++password) {
    if (password == t.secretB) continue;
    forger.Send(t.portB, clientA, Answer(4, 1, static_cast<uint16_t>(password), battery));
    if (password % 32 == 31) std::this_thread::sleep_until(begin + std::chrono::microseconds(305LL * password));
  }
  // Queued while A cannot read, with the value B itself sends: A's next
  // requests go out with them still waiting.
  const int64_t before = t.viewA.Slot(0)->LastAnswerTime;
  kill(t.a, SIGSTOP);
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  for (int k = 0; k < 100; ++k) forger.Send(t.portB, clientA, Answer(4, 1, t.secretB, battery));
  kill(t.a, SIGCONT);
  EXPECT_TRUE(WaitForProduct([&] { return t.viewA.Slot(0)->LastAnswerTime > before + 1; }, 3 * kPeriodMs))
      << "B's answers taken";
  watch.Stop();
  Stop(t.a);
  Stop(t.b);
  EXPECT_FALSE(watch.Seen()) << "a forged answer was applied";
  const std::string log = t.dirA.Read("event.log");
  EXPECT_EQ(log.find("Mains failure"), std::string::npos) << log;
  EXPECT_EQ(log.find("shutdown"), std::string::npos) << log;
  EXPECT_EQ(t.far.upsCommands.load(), 0);
  EXPECT_EQ(log.find("Answers with a wrong UDP password"), std::string::npos) << "B never refused\n" << log;
  // Forged values that met an open request were dropped: at most one line.
  const size_t dropped = log.find(": Via-B [127.0.0.1]");
  if (dropped != std::string::npos) {
    EXPECT_EQ(log.find(": Via-B [127.0.0.1]", dropped + 1), std::string::npos) << "one line per episode\n" << log;
  }
}

// Daemon A polls B's device with B's password while a forger, reading A's
// client port from A's segment as a local user reads it from /proc, sweeps
// "battery low" answers "from" B's address and port through all 65,536
// password values, first with B running, then with B stopped. A request looks
// at three wrong values at most, then ends as forged and A moves its port, so
// no value is ever taken: nothing forged in A's slot, no mains failure, no
// shutdown, no UPS command to B's device, one "forged answers" line for the
// episode; B's answers are taken again once the sweep ends. The right value
// is swept too, each time as the first datagram to a port A has just moved
// to (it waits there before A's next request), or, when A did not move
// during a sweep, queued while A is stopped.
TEST(Daemons, PasswordSweepAgainstOpenRequestsFindsNothing) {
  Forger forger;
  if (!forger.ok()) GTEST_SKIP() << "raw sockets not permitted here";
  PolledThroughB t(76);
  ASSERT_TRUE(t.Running()) << t.dirA.Read("stdout.txt");
  auto clientPort = [&] { return __atomic_load_n(&t.viewA.Header()->ActivePort, __ATOMIC_ACQUIRE); };

  const Bytes battery = ForgedBatteryLow();
  ForgedValueWatch watch(t.viewA);
  // One phase: whole sweeps, paced at about 10,000 datagrams a second (what a
  // loaded two-core machine keeps up with beside two daemons), for at least
  // 12 s. Returns the number of times A moved its port.
  auto sweep = [&](const char* phase) {
    SCOPED_TRACE(phase);
    int moves = 0, secretAfterMove = 0, secretQueued = 0;
    uint16_t to = clientPort();
    const auto begin = std::chrono::steady_clock::now();
    auto looked = begin;  // when the forger last read A's port
    long sent = 0;
    for (int round = 0; round == 0 || std::chrono::steady_clock::now() - begin < std::chrono::seconds(12); ++round) {
      bool secretDue = false;
      for (int password = 0; password < 65536; ++password) {
        if (password % 32 == 0) {
          const uint16_t now = clientPort();
          const auto at = std::chrono::steady_clock::now();
          // Seen within 100 ms of the move: A's next request, at least 250 ms
          // after the one that ended, has not gone out yet.
          const bool fresh = at - looked < std::chrono::milliseconds(100);
          looked = at;
          if (now != to && now != 0) {
            to = now;
            ++moves;
            if (secretDue && fresh) {
              forger.Send(t.portB, to, Answer(4, 1, t.secretB, battery));
              secretDue = false;
              ++secretAfterMove;
            }
          }
          std::this_thread::sleep_until(begin + std::chrono::microseconds(100 * sent));
        }
        if (password == t.secretB) {
          secretDue = true;
          continue;
        }
        forger.Send(t.portB, to, Answer(4, 1, static_cast<uint16_t>(password), battery));
        ++sent;
      }
      if (secretDue) {
        // No move since the value came up: it waits in the socket while A
        // cannot read, in front of A's next request, behind four wrong
        // values that end a request A may have had open when it stopped.
        kill(t.a, SIGSTOP);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const uint16_t stopped = clientPort();
        for (int k = 1; k <= 4; ++k)
          forger.Send(t.portB, stopped, Answer(4, 1, static_cast<uint16_t>(t.secretB + k), battery));
        for (int k = 0; k < 10; ++k) forger.Send(t.portB, stopped, Answer(4, 1, t.secretB, battery));
        kill(t.a, SIGCONT);
        ++secretQueued;
      }
    }
    EXPECT_GT(secretAfterMove + secretQueued, 0) << "the right value was swept";
    return moves;
  };

  sweep("B running");
  // B's answers are taken again.
  const int64_t before = t.viewA.Slot(0)->LastAnswerTime;
  EXPECT_TRUE(WaitForProduct([&] { return t.viewA.Slot(0)->LastAnswerTime > before + 1; }, 3 * kPeriodMs))
      << "B's answers taken";
  Stop(t.b);
  const int movesStopped = sweep("B stopped");
  EXPECT_GT(movesStopped, 0) << "with nobody answering, every request ends as forged and A moves on";
  watch.Stop();
  Stop(t.a);
  EXPECT_FALSE(watch.Seen()) << "a forged answer was applied";
  const std::string log = t.dirA.Read("event.log");
  EXPECT_EQ(log.find("Mains failure"), std::string::npos) << log;
  EXPECT_EQ(log.find("Battery"), std::string::npos) << log;
  EXPECT_EQ(log.find("shutdown"), std::string::npos) << log;
  EXPECT_EQ(t.far.upsCommands.load(), 0);
  EXPECT_EQ(log.find("Answers with a wrong UDP password"), std::string::npos) << "B never refused\n" << log;
  const std::string line = "Answers with another UDP password dropped (forged on the path?) for device: Via-B [127.0.0.1]";
  const size_t at = log.find(line);
  EXPECT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "one line for the episode\n" << log;
}

// Someone holds Port + 2 when the daemon starts, as a local user can: the
// server answers throughout, and the remote device is polled from the start
// and after the port is let go.
TEST(Daemons, HeldOldClientPortChangesNothing) {
  const uint16_t portA = TestPort(75);
  auto squatter = std::make_unique<Peer>(static_cast<uint16_t>(portA + 2));
  FarDevice far(static_cast<uint16_t>(portA - 4));
  TempProgramDir dirA;
  PrepareDaemon(dirA, portA, 0, Section(0, "Far", "PLOXA 10kVA-01", 5, 1, 0));
  pid_t a = StartDaemonProcess(dirA, {});
  SegmentView viewA(portA);
  Peer client;
  auto serverAnswers = [&] {
    for (int i = 0; i < 10; ++i) {
      client.SendTo(portA, Request(3, 1, 0));
      if (client.Receive(300).size() == 97) return true;
    }
    return false;
  };
  EXPECT_TRUE(WaitForProduct([&] { return viewA.Slot(0) != nullptr && viewA.Slot(0)->Data.Vin[0] == 233; },
                             kStartMs + kPeriodMs))
      << dirA.Read("stdout.txt");
  EXPECT_TRUE(serverAnswers());
  squatter.reset();
  const int64_t released = viewA.Slot(0)->LastAnswerTime;
  EXPECT_TRUE(WaitForProduct([&] { return viewA.Slot(0)->LastAnswerTime >= released + 2; }, 3 * kPeriodMs));
  EXPECT_TRUE(serverAnswers());
  Stop(a);
  const std::string log = dirA.Read("event.log");
  // Nothing but the start, the password-less slot and the stop: no port line.
  size_t lines = 0;
  for (char c : log) lines += c == '\n';
  EXPECT_EQ(lines, log.find("single-threaded") != std::string::npos ? 5u : 4u) << "no port line\n" << log;
  EXPECT_NE(log.find(": Far [127.0.0.1]"), std::string::npos) << "the slot without a password is named\n" << log;
}

// A daemon with one device on an idle line, started and asked by client until
// it answers a request of type ident with size bytes: its process, or -1.
pid_t StartServing(const TempProgramDir& dir, uint16_t port, const char* name, Peer& client, uint16_t ident,
                   size_t size) {
  PrepareDaemon(dir, port, 0, Section(0, name, "PLOXA 10kVA-01", 0, 1, 0));
  const pid_t pid = StartDaemonProcess(dir, {});
  Bytes first;
  for (int i = 0; i < 50 && first.empty(); ++i) {
    client.SendTo(port, Request(ident, 1, 0));
    first = client.Receive(200);
  }
  client.ReceiveAll(200);
  if (first.size() == size) return pid;
  Stop(pid);
  return -1;
}

// CPU time (user + system) the process has used, in clock ticks.
long CpuTicks(pid_t pid) {
  std::string stat;
  FILE* f = fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (f == nullptr) return -1;
  char buf[1024];
  size_t n = fread(buf, 1, sizeof buf - 1, f);
  fclose(f);
  buf[n] = '\0';
  const char* p = strrchr(buf, ')');  // the name may hold blanks
  unsigned long utime = 0, stime = 0;
  if (p == nullptr || sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
    return -1;
  return static_cast<long>(utime + stime);
}

// 20000 junk datagrams in bursts between the polls of a client every 100 ms:
// the client's requests are still answered, and the junk costs the daemon
// only a bounded share of a processor.
TEST(Daemons, FloodOfJunkDoesNotStarveAClient) {
  const uint16_t port = TestPort(72);
  TempProgramDir dir;
  Peer client;
  const pid_t pid = StartServing(dir, port, "Flooded", client, 3, 97);
  ASSERT_GT(pid, 0) << dir.Read("stdout.txt");

  Bytes answer = Request(3, 1, 0);
  Put16(answer, 14, 1);
  const Bytes kinds[] = {Bytes{}, Bytes(5, 1), answer, Request(77, 1, 0), Request(3, 17, 0), Bytes(3000, 'x')};
  constexpr int kPolls = 100;
  constexpr int kJunkPerBurst = 200;  // 20000 in all
  Peer flooder;
  std::atomic<int> answered{0};
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    while (!stop.load())
      if (client.Receive(50).size() == 97) ++answered;
  });
  // The daemon's own pace first (the single-threaded build turns its loop
  // continuously): a quiet second of the same polls, no junk.
  auto window = [&](int polls, int junkPerBurst, double* wallTicks) {
    const long cpu0 = CpuTicks(pid);
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < polls; ++i) {
      client.SendTo(port, Request(3, 1, 0));
      std::this_thread::sleep_until(begin + std::chrono::milliseconds(100 * i + 30));
      for (int k = 0; k < junkPerBurst; ++k) flooder.SendTo(port, kinds[k % 6]);
      std::this_thread::sleep_until(begin + std::chrono::milliseconds(100 * (i + 1)));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the last answers
    *wallTicks = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() *
                 static_cast<double>(sysconf(_SC_CLK_TCK));
    return CpuTicks(pid) - cpu0;
  };
  double quietWall = 0, floodWall = 0;
  const long quietCpu = window(10, 0, &quietWall);
  answered.store(0);
  const long floodCpu = window(kPolls, kJunkPerBurst, &floodWall);
  stop.store(true);
  reader.join();
  Stop(pid);
  EXPECT_GE(answered.load() * 100, kPolls * 99) << answered.load() << " of " << kPolls;
  // The junk may cost at most half a processor beyond the daemon's own pace.
  const double extra = static_cast<double>(floodCpu) - static_cast<double>(quietCpu) * floodWall / quietWall;
  EXPECT_LT(extra, floodWall / 2) << "CPU ticks: quiet " << quietCpu << " of " << quietWall << ", flood " << floodCpu
                                  << " of " << floodWall;
}

// The times (kernel receive stamps, ms) of the datagrams arriving at fd within ms.
std::vector<int64_t> StampedArrivals(int fd, int ms, const std::atomic<bool>& stop) {
  std::vector<int64_t> times;
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end && !stop.load()) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    uint8_t buf[2600];
    char control[256];
    iovec io{buf, sizeof buf};
    msghdr m{};
    m.msg_iov = &io;
    m.msg_iovlen = 1;
    m.msg_control = control;
    m.msg_controllen = sizeof control;
    if (recvmsg(fd, &m, MSG_DONTWAIT) <= 0) continue;
    for (cmsghdr* c = CMSG_FIRSTHDR(&m); c != nullptr; c = CMSG_NXTHDR(&m, c))
      if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
        timespec t;
        memcpy(&t, CMSG_DATA(c), sizeof t);
        times.push_back(static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000);
      }
  }
  return times;
}

// 10,000 GET_DEVDATA a second from one source for ten seconds: it gets at most
// 64 answers in any second, while another source polling once a second gets
// every answer.
TEST(Daemons, LargerAnswersToOneSourceAreBounded) {
  const uint16_t port = TestPort(73);
  TempProgramDir dir;
  Peer honest;
  const pid_t pid = StartServing(dir, port, "Polled", honest, 4, 692);
  ASSERT_GT(pid, 0) << dir.Read("stdout.txt");

  Peer flooder(0, "127.0.0.2");
  constexpr int kSeconds = 10;
  std::atomic<bool> stop{false};
  std::vector<int64_t> stamps;
  std::thread reader([&] { stamps = StampedArrivals(flooder.fd(), (kSeconds + 2) * 1000, stop); });
  std::thread flood([&] {
    const Bytes request = Request(4, 1, 0);
    const auto begin = std::chrono::steady_clock::now();
    for (int ms = 0; ms < kSeconds * 1000; ++ms) {
      for (int k = 0; k < 10; ++k) flooder.SendTo(port, request);
      std::this_thread::sleep_until(begin + std::chrono::milliseconds(ms + 1));
    }
  });
  // A request the kernel dropped from a full queue never reached the daemon:
  // sent again, as a client does after its time-out.
  int answered = 0;
  for (int poll = 0; poll < kSeconds; ++poll) {
    const auto next = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (int attempt = 0; attempt < 3; ++attempt) {
      honest.SendTo(port, Request(4, 1, 0));
      if (honest.Receive(1000).size() == 692u) {
        ++answered;
        break;
      }
    }
    std::this_thread::sleep_until(next);
  }
  flood.join();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  stop.store(true);
  reader.join();
  Stop(pid);
  EXPECT_EQ(answered, kSeconds);
  ASSERT_GT(stamps.size(), 64u) << "the flooding source is still answered within its budget";
  EXPECT_LE(stamps.size(), static_cast<size_t>(64 * (kSeconds + 2)));
  // Any 65 answers in a row span a second (less a little for the send after the count).
  for (size_t i = 0; i + 64 < stamps.size(); ++i)
    ASSERT_GE(stamps[i + 64] - stamps[i], 900) << "answers " << i << " to " << i + 64;
}

// Runs body on a thread that lives in network namespace name.
bool InNamespace(const std::string& name, const std::function<void()>& body) {
  bool entered = false;
  std::thread t([&] {
    int fd = open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    entered = setns(fd, CLONE_NEWNET) == 0;
    close(fd);
    if (entered) body();
  });
  t.join();
  return entered;
}

TEST(Daemons, BrowseByBroadcastInOwnNamespace) {
  const std::string ns = "kvnet" + std::to_string(getpid());
  const std::string ip = "ip -n " + ns + " ";
  if (system(("ip netns add " + ns + " 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "network namespaces not permitted here";
  bool ready = system((ip + "link set lo up && " + ip + "link add kva type veth peer name kvb && " + ip +
                       "addr add 10.77.0.1/24 broadcast 10.77.0.255 dev kva && " + ip + "link set kva up && " + ip +
                       "link set kvb up && " + ip + "route add default dev kva")
                          .c_str()) == 0;
  const uint16_t port = TestPort(71);
  TempProgramDir dir;
  PrepareDaemon(dir, port, StringSum("secret"),
                Section(0, "Browse-A", "PLOXA 10kVA-01", 5, 1, 0) + Section(1, "Modular", "VARKO5xxxxxxx", 5, 2, 0) +
                    Section(2, "Browse-C", "VARKO62xxxxxxx", 5, 3, 0));
  std::vector<Bytes> round, again;
  bool entered = ready && InNamespace(ns, [&] {
    pid_t pid = StartDaemonProcess(dir, {"-debug"});
    Peer browser(static_cast<uint16_t>(port + 10));
    // Until the daemon answers at all: that round is whole.
    for (int i = 0; i < 20 && round.empty(); ++i) {
      browser.SendTo(port, Request(16, 0xFFFF, 0), "255.255.255.255");
      round = browser.ReceiveAll(500);
    }
    for (const Bytes& b : browser.ReceiveAll(1000)) round.push_back(b);
    // A source is browsed once in ten seconds: no amplifier for a forged one.
    browser.SendTo(port, Request(16, 0xFFFF, 0), "255.255.255.255");
    again = browser.ReceiveAll(1000);
    Stop(pid);
  });
  system(("ip netns del " + ns).c_str());
  if (!entered) GTEST_SKIP() << "could not enter the test's network namespace";
  ASSERT_EQ(round.size(), 3u) << dir.Read("stdout.txt");
  EXPECT_TRUE(again.empty());
  EXPECT_EQ(Text(round[0], 16 + 124, 20), "Browse-A");
  EXPECT_EQ(Text(round[1], 16 + 124, 20), "Browse-C");
  EXPECT_EQ(round[1], round[2]);
  for (const Bytes& r : round) {
    EXPECT_EQ(U16(r, 12), 0);  // the protected daemon does not tell its password value
    EXPECT_EQ(r[16 + 246], 0);
  }
}

}  // namespace
