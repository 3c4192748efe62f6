#include "net/net_ports.h"

#include <poll.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "clock.h"
#include "core/daemon_state.h"
#include "core/devices.h"
#include "ini/ini_image.h"
#include "lang.h"
#include "logs/event_log.h"
#include "net/net_trace.h"
#include "net/udp_client.h"
#include "net/udp_receive.h"
#include "net/udp_relay.h"
#include "net/udp_socket.h"
#include "shm/shm.h"
#include "trace.h"
#include "wake.h"

namespace {

constexpr int kDatagramsPerStep = 6;
// Datagrams dropped for their form cost little and are not counted against the
// six, so that junk never fills the queue in front of a valid request; this
// bound keeps one wake-up short during a flood.
constexpr int kDroppedPerWake = 1000;

// Counts the sockets opened, so that the network thread's wait registers a new
// socket even under an old one's number.
std::atomic<unsigned> gSocketsGeneration{0};

constexpr int64_t kPortRetryMs = 10000;

// One of the two sockets: opened at start-up on its own, and while it cannot
// be had tried again every 10 s, with one event-log line when it fails first
// and one when it opens at last. Network thread only, after start-up.
struct PortState {
  int* socket;
  const char* which;  // for the trace
  int textRetry;      // "Cannot open the UDP ... port, trying again every 10 s:"
  int textOpen;       // "UDP ... port open:"
  int64_t retryAt;    // the next try, 0 while there is nothing to retry
};

// The server port is [Network] Port, which someone else may hold; the client
// port is one the kernel picks, so an off-path forger cannot aim answers at it.
PortState gServer{&PassiveSocket, "passive", 251, 252, 0};
PortState gClient{&ActiveSocket, "active", 317, 318, 0};

int OpenOne(int* socket, uint16_t port, const char* which, int* err = nullptr) {
  ++gSocketsGeneration;
  DebugPrintf("\n\rOpen TCP/IP %s port [%u] ... ", which, port);
  errno = 0;
  *socket = UDP_Open(port);
  if (*socket == 0) {
    if (err != nullptr) *err = errno;
    DebugPrintf("\n\rCannot to open TCP/IP %s port [%u] ... ", which, port);
    return 1;
  }
  DebugMessage("OK \n\r");
  return 0;
}

void PortLine(int text, uint16_t port, int err) {
  char line[kLanguageTextSize + 96];
  if (err != 0)
    snprintf(line, sizeof line, "%s %u (%s)", LangText(text), static_cast<unsigned>(port), strerror(err));
  else
    snprintf(line, sizeof line, "%s %u", LangText(text), static_cast<unsigned>(port));
  WriteEventLog(line, 99, 0);
}

void OpenPort(PortState& p, bool first) {
  const bool client = &p == &gClient;
  const uint16_t port = client ? 0 : (SMHeader != nullptr ? SMHeader->PassivePort : 0);
  int err = 0;
  if (OpenOne(p.socket, port, p.which, &err) == 0) {
    const uint16_t bound = UDP_BoundPort(*p.socket);
    // The client port in use, for whoever needs to know it (traces, tests).
    if (client && SMHeader != nullptr) __atomic_store_n(&SMHeader->ActivePort, bound, __ATOMIC_RELEASE);
    if (client) DebugPrintf("\n\rTCP/IP active port [%u] ", static_cast<unsigned>(bound));
    if (!first) PortLine(p.textOpen, bound, 0);
    p.retryAt = 0;
    return;
  }
  if (first) PortLine(p.textRetry, port, err != 0 ? err : EADDRINUSE);
  p.retryAt = ClockMilliseconds() + kPortRetryMs;
}

// Forged answers ended a request: the client socket moves to a new port the
// kernel picks, so whoever aimed at the old one has to find it again. The
// descriptor keeps its number (senders on other threads go on using it); the
// wait registers the new socket.
void RenewClientPortWhenAsked() {
  if (!NET_TakePortRenewal() || ActiveSocket <= 0) return;
  if (UDP_Rebind(ActiveSocket) != 0) {
    DebugMessage("\n\rCannot move the TCP/IP active port ");
    return;
  }
  ++gSocketsGeneration;
  const uint16_t bound = UDP_BoundPort(ActiveSocket);
  if (SMHeader != nullptr) __atomic_store_n(&SMHeader->ActivePort, bound, __ATOMIC_RELEASE);
  DebugPrintf("\n\rTCP/IP active port moved to [%u] ", static_cast<unsigned>(bound));
}

void RetryPortsWhenDue() {
  for (PortState* p : {&gServer, &gClient})
    if (p->retryAt != 0 && *p->socket == 0 && ClockMilliseconds() >= p->retryAt) OpenPort(*p, false);
}

// Reads what waits on the socket: up to six requests carried out (and, on
// the active socket, answers applied) and up to kDroppedPerWake datagrams
// dropped. Returns true when the six were reached with more possibly waiting.
bool ReceiveBurst(int socket, const char* mark) {
  int counted = 0;
  int dropped = 0;
  const bool answersCount = socket != PassiveSocket;
  for (;;) {
    if (counted + dropped > 0 && TraceLevel >= 4) DebugMessage(mark);
    int r = UDP_Receive(socket);
    if (r == kUdpHandled || (r == kUdpAnswerRead && answersCount)) {
      if (++counted == kDatagramsPerStep) return true;
    } else if (r == kUdpDropped || r == kUdpAnswerRead) {
      if (++dropped == kDroppedPerWake) return true;
    } else {
      return false;
    }
  }
}

}  // namespace

int NET_OpenPorts() {
  if (Connections.network == 0) DebugMessage("\n\rDevice(s) have only passive TCP/IP connection !");
  NET_StartRemoteSlots();
  // Each on its own: one that cannot be had does not keep the other closed.
  if (ActiveSocket == 0 && Connections.network > 0) OpenPort(gClient, true);
  if (PassiveSocket == 0 && INI.Network.Server != 0) OpenPort(gServer, true);
  if (TraceLevel == 0) NetTraceLevel = 0;
  return 0;
}

void NET_ClosePorts() {}

void NET_Step() {
  RetryPortsWhenDue();
  if (PassiveSocket > 0) ReceiveBurst(PassiveSocket, "@");
  if (ActiveSocket > 0) ReceiveBurst(ActiveSocket, "#");
  RenewClientPortWhenAsked();
  if (Connections.network > 0 && ActiveSocket > 0 && !Settings.noComm) NET_PollRemote();
}

namespace {

// The sockets the last wait found readable; only the network thread touches them.
bool gPassiveReady = false;
bool gActiveReady = false;
ReadyWait gWait;

}  // namespace

int NET_Sockets(int* fds, int most) {
  int n = 0;
  for (int s : {PassiveSocket, ActiveSocket})
    if (s > 0 && n < most) fds[n++] = s;
  return n;
}

void NET_WaitReady(int ms) {
  int fds[2] = {-1, -1};
  const int n = NET_Sockets(fds, 2);
  short revents[2] = {0, 0};
  WaitReady(gWait, fds, n, false, gSocketsGeneration.load(), ms, revents);
  for (int i = 0; i < n; ++i) {
    const bool ready = revents[i] != 0;
    if (fds[i] == PassiveSocket) gPassiveReady = ready;
    if (fds[i] == ActiveSocket) gActiveReady = ready;
  }
}

void NET_ServeReady() {
  // Only a socket that has datagrams is read: an idle one costs no call.
  if (gPassiveReady && PassiveSocket > 0) ReceiveBurst(PassiveSocket, "@");
  if (gActiveReady && ActiveSocket > 0) ReceiveBurst(ActiveSocket, "#");
  gPassiveReady = false;
  gActiveReady = false;
}

void NET_ThreadStep() {
  RetryPortsWhenDue();
  NET_ServeReady();
  RenewClientPortWhenAsked();
  if (Connections.network > 0 && ActiveSocket > 0 && !Settings.noComm && NET_PollDueMs() == 0) NET_PollRemote();
}

int NET_DueMs() {
  int due = NET_PollDueMs();
  for (const PortState* p : {&gServer, &gClient}) {
    if (p->retryAt == 0) continue;
    const int64_t left = p->retryAt - ClockMilliseconds();
    const int retry = left <= 0 ? 0 : static_cast<int>(left);
    if (due < 0 || retry < due) due = retry;
  }
  return due;
}

void NET_WaitServing(int ms) {
  const int64_t until = ClockMilliseconds() + ms;
  for (;;) {
    const int64_t left = until - ClockMilliseconds();
    if (left <= 0 || StopRequested()) return;
    NET_WaitReady(static_cast<int>(left));
    NET_ServeReady();
  }
}

void NET_ResetGroup() {
  NET_ClearReceiveFlag();
  NET_ResetClient();
  NET_ReleaseHeldMailboxes();
}

void NET_Shutdown() {
  UDP_Close(PassiveSocket);
  UDP_Close(ActiveSocket);
  PassiveSocket = 0;
  ActiveSocket = 0;
  gServer.retryAt = 0;
  gClient.retryAt = 0;
  if (SMHeader != nullptr) __atomic_store_n(&SMHeader->ActivePort, static_cast<uint16_t>(0), __ATOMIC_RELEASE);
  NET_ResetGroup();
}
