// Answers per second and answer latency of GET_DEVDATA for one client on
// loopback, beside a plain UDP echo of the same sizes measured in the same run.
//   net_bench [count]               the daemon's receive and dispatch in this
//                                   process, driven as fast as datagrams arrive
//   net_bench --remote PORT [secs]  a running daemon at 127.0.0.1:PORT (device 1)
//                                   and the echo, in turns
//   net_bench --flood PORT          a running daemon polled every 100 ms while
//                                   20000 junk datagrams are sent to it: the
//                                   share of the polls answered
//   net_bench --ticker HZ           a reference process that wakes HZ times a
//                                   second and does nothing else
#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "bounded_text.h"
#include "core/devices.h"
#include "core/steps.h"
#include "ini/ini_image.h"
#include "net/net_ports.h"
#include "net/udp_receive.h"
#include "shm/shm.h"
#include "testing/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

int Bound(uint16_t port) {
  int s = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return -1;
  return s;
}

uint16_t PortOf(int s) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  return ntohs(a.sin_port);
}

// Serves one socket until stop: fn handles the datagrams waiting on it.
std::thread Server(int s, std::atomic<bool>& stop, std::function<void()> fn) {
  return std::thread([s, &stop, fn] {
    while (!stop.load()) {
      pollfd p{s, POLLIN, 0};
      if (poll(&p, 1, 50) > 0) fn();
    }
  });
}

struct Figures {
  double perSecond;
  double meanUs, p50Us, p99Us;
  int lost;
};

// One request at a time: every answer's latency, and answers per second;
// stops after count requests or maxSeconds, whichever comes first.
Figures PingPong(uint16_t port, const std::vector<uint8_t>& request, size_t answerSize, int count,
                 double maxSeconds = 1e9) {
  int c = Bound(0);
  timeval tv{1, 0};
  setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(port);
  std::vector<double> us;
  us.reserve(static_cast<size_t>(count));
  uint8_t buf[4096];
  int lost = 0;
  auto begin = Clock::now();
  for (int i = 0; i < count; ++i) {
    auto t0 = Clock::now();
    if (std::chrono::duration<double>(t0 - begin).count() > maxSeconds) break;
    sendto(c, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    ssize_t n = recv(c, buf, sizeof buf, 0);
    if (n != static_cast<ssize_t>(answerSize)) {
      ++lost;
      continue;
    }
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  close(c);
  std::sort(us.begin(), us.end());
  Figures f{};
  f.lost = lost;
  f.perSecond = static_cast<double>(us.size()) / seconds;
  if (!us.empty()) {
    double sum = 0;
    for (double v : us) sum += v;
    f.meanUs = sum / static_cast<double>(us.size());
    f.p50Us = us[us.size() / 2];
    f.p99Us = us[us.size() * 99 / 100];
  }
  return f;
}

void Print(const char* what, const Figures& f) {
  printf("%-28s %9.0f answers/s   latency us: mean %7.1f  p50 %7.1f  p99 %7.1f   lost %d\n", what, f.perSecond,
         f.meanUs, f.p50Us, f.p99Us, f.lost);
}

const std::vector<uint8_t> kDevDataRequest = {4, 0, 1, 0, 0, 0, 1, 0, 22, 0, 0, 0, 0, 0, 0, 0,
                                               '*', '*', '0', '2', '0', '0'};

// Answers the datagrams waiting on s with a block of the answer's size.
void EchoWaiting(int s) {
  uint8_t in[64], out[kDevDataAnswerSize] = {};
  sockaddr_in from{};
  socklen_t len = sizeof from;
  while (recvfrom(s, in, sizeof in, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len) >= 0) {
    sendto(s, out, sizeof out, 0, reinterpret_cast<sockaddr*>(&from), len);
    len = sizeof from;
  }
}

std::thread Echo(int s, std::atomic<bool>& stop) {
  return Server(s, stop, [s] { EchoWaiting(s); });
}

// Slices of the daemon and of the echo taken in turn, so that a change in the
// machine's load during the run weighs on both alike.
Figures Merge(const std::vector<Figures>& parts, const std::vector<double>& seconds) {
  Figures all{};
  double answers = 0, time = 0, p50 = 0, p99 = 0, mean = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    const double n = parts[i].perSecond * seconds[i];
    answers += n;
    time += seconds[i];
    mean += parts[i].meanUs * n;
    p50 += parts[i].p50Us * n;
    p99 += parts[i].p99Us * n;
    all.lost += parts[i].lost;
  }
  if (answers > 0) {
    all.meanUs = mean / answers;
    all.p50Us = p50 / answers;  // slices' own percentiles, weighted by their answers
    all.p99Us = p99 / answers;
  }
  all.perSecond = time > 0 ? answers / time : 0;
  return all;
}

// The echo for a daemon in its own process: a process of its own too, so that
// each answer costs both the same switch between address spaces.
pid_t EchoProcess(int s) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  for (;;) {
    pollfd p{s, POLLIN, 0};
    if (poll(&p, 1, -1) > 0) EchoWaiting(s);
  }
}

int Remote(uint16_t port, double seconds) {
  int echo = Bound(0);
  const pid_t echoSide = EchoProcess(echo);
  if (echoSide < 0) {
    perror("fork");
    return 1;
  }
  constexpr int kSlices = 10;
  printf("one client on loopback, back to back, %.0f s each in %d slices taken in turn\n", seconds, kSlices);
  PingPong(port, kDevDataRequest, kDevDataAnswerSize, 200, 1.0);  // warm-up
  PingPong(PortOf(echo), kDevDataRequest, kDevDataAnswerSize, 200, 1.0);
  std::vector<Figures> dp, ep;
  std::vector<double> ds, es;
  const double slice = seconds / kSlices;
  for (int i = 0; i < kSlices; ++i) {
    for (int side = 0; side < 2; ++side) {
      auto t0 = Clock::now();
      Figures f = PingPong(side == 0 ? port : PortOf(echo), kDevDataRequest, kDevDataAnswerSize, 1000000, slice);
      double took = std::chrono::duration<double>(Clock::now() - t0).count();
      (side == 0 ? dp : ep).push_back(f);
      (side == 0 ? ds : es).push_back(took);
    }
  }
  Figures d = Merge(dp, ds), e = Merge(ep, es);
  Print("GET_DEVDATA (Korvanix)", d);
  Print("UDP echo (reference)", e);
  if (e.perSecond > 0 && e.p50Us > 0)
    printf("daemon / echo: answers/s %.2f, median latency %.2f\n", d.perSecond / e.perSecond, d.p50Us / e.p50Us);
  kill(echoSide, SIGKILL);
  waitpid(echoSide, nullptr, 0);
  close(echo);
  return 0;
}

// Junk of every kind the daemon drops for its form.
std::vector<std::vector<uint8_t>> JunkKinds() {
  std::vector<uint8_t> answer = kDevDataRequest;
  answer[14] = 1;  // RR: an answer nobody asked for
  std::vector<uint8_t> unknown = kDevDataRequest;
  unknown[0] = 77;  // no such request type
  return {{}, {1, 2, 3, 4, 5}, std::vector<uint8_t>(3000, 0x55), answer, unknown};
}

int Flood(uint16_t port) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(port);
  auto junk = JunkKinds();
  int flooder = Bound(0);
  int client = Bound(0);
  std::atomic<int> answers{0};
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    uint8_t buf[2048];
    while (!stop.load()) {
      pollfd p{client, POLLIN, 0};
      if (poll(&p, 1, 50) > 0 && recv(client, buf, sizeof buf, MSG_DONTWAIT) == kDevDataAnswerSize) ++answers;
    }
  });
  constexpr int kJunk = 20000;
  constexpr int kPolls = 30;  // every 100 ms: 3 s
  std::thread flood([&] {
    for (int i = 0; i < kJunk; ++i) {
      const auto& j = junk[static_cast<size_t>(i) % junk.size()];
      sendto(flooder, j.data(), j.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
  });
  auto begin = Clock::now();
  for (int i = 0; i < kPolls; ++i) {
    sendto(client, kDevDataRequest.data(), kDevDataRequest.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    std::this_thread::sleep_until(begin + std::chrono::milliseconds(100 * (i + 1)));
  }
  flood.join();
  std::this_thread::sleep_for(std::chrono::seconds(1));  // late answers still count
  stop.store(true);
  reader.join();
  printf("flood of %d junk datagrams, %d polls every 100 ms: %d answered (%.0f %%)\n", kJunk, kPolls,
         answers.load(), 100.0 * answers.load() / kPolls);
  close(flooder);
  close(client);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && strcmp(argv[1], "--remote") == 0)
    return Remote(static_cast<uint16_t>(atoi(argv[2])), argc > 3 ? atof(argv[3]) : 5.0);
  if (argc > 2 && strcmp(argv[1], "--flood") == 0) return Flood(static_cast<uint16_t>(atoi(argv[2])));
  if (argc > 2 && strcmp(argv[1], "--ticker") == 0) {
    double hz = atof(argv[2]);
    auto period = std::chrono::duration<double>(1.0 / (hz > 0 ? hz : 1));
    for (;;) std::this_thread::sleep_for(period);
  }
  int count = argc > 1 ? atoi(argv[1]) : 20000;
  if (count <= 0) count = 20000;
  TempProgramDir dir;
  INI = IniStructure{};
  uint16_t port = TestPort(90);
  INI.Network.Port = port;
  INI.Network.Server = 1;
  UpsConfig& u = INI.Ups[0];
  StoreField(u.Name, sizeof u.Name, "Bench-UPS");
  StoreField(u.Type, sizeof u.Type, "PLOXA 10kVA-01");
  u.Connection = 0;
  SM_Remove(port);
  if (SM_Open() != kSmOk) {
    fprintf(stderr, "no shared memory\n");
    return 1;
  }
  Steps.openNetwork = NET_OpenPorts;
  InitDevices();
  if (PassiveSocket <= 0) {
    fprintf(stderr, "passive port %u not open\n", port);
    return 1;
  }

  // The plain reference: the same request and answer sizes, no protocol.
  int echo = Bound(0);
  std::atomic<bool> stop{false};
  std::thread daemonSide = Server(PassiveSocket, stop, [] {
    while (UDP_Receive(PassiveSocket) == kUdpHandled) {
    }
  });
  std::thread echoSide = Echo(echo, stop);
  const std::vector<uint8_t>& request = kDevDataRequest;
  printf("%d requests of 22 bytes, answers of %zu bytes, one client on loopback\n", count, kDevDataAnswerSize);
  PingPong(port, request, kDevDataAnswerSize, count / 10);  // warm-up
  PingPong(PortOf(echo), request, kDevDataAnswerSize, count / 10);
  Print("GET_DEVDATA (daemon)", PingPong(port, request, kDevDataAnswerSize, count));
  Print("UDP echo (reference)", PingPong(PortOf(echo), request, kDevDataAnswerSize, count));

  stop.store(true);
  daemonSide.join();
  echoSide.join();
  close(echo);
  NET_Shutdown();
  SM_Close();
  SM_Remove(port);
  return 0;
}
