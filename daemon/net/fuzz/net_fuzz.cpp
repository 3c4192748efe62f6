// libFuzzer target over what strangers can write to the daemon: any datagram
// from the peer the daemon polls (the server's handlers for a request, the
// client's answer path for an answer to the requests it has open) and any
// request in the operators' command mailbox must neither crash, hang, nor act
// unless it is a well-formed request that asks for the act.
//
// Input: a flag byte (bit 0 password protected, bit 1 remote UPS commands
// ignored, bit 2 the operators' mailbox instead of a datagram), then the
// datagram, or for the mailbox: the slot, the frame rules (device type) and
// the frame. net_fuzz_seeds writes a seed corpus of this form.
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "bounded_text.h"
#include "clock.h"
#include "core/devices.h"
#include "core/steps.h"
#include "operator_gate.h"
#include "ini/ini_image.h"
#include "net/net_ports.h"
#include "net/udp_client.h"
#include "net/udp_receive.h"
#include "net/udp_server.h"
#include "shm/mailbox.h"
#include "shm/shm.h"

namespace {

int gSocket = -1;  // the daemon's side
int gSink = -1;    // the peer: requests come from it, answers go to it
sockaddr_in gPeer{};
int gActs = 0;
int64_t gFakeMs = 0;

void Configure(int i, const char* name, const char* type, uint16_t kind, uint16_t remote, uint16_t password) {
  UpsConfig& u = INI.Ups[i];
  StoreField(u.Name, sizeof u.Name, name);
  StoreField(u.Type, sizeof u.Type, type);
  StoreField(u.IPAddress, sizeof u.IPAddress, "127.0.0.1");
  u.Connection = kind;
  u.Device = remote;
  u.Password = password;
}

int OpenLoopback(uint16_t port) {
  int s = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) abort();
  return s;
}

void Drain() {
  uint8_t buf[4096];
  while (recv(gSink, buf, sizeof buf, MSG_DONTWAIT) >= 0) {
  }
}

void Setup() {
  INI = IniStructure{};
  uint16_t port = static_cast<uint16_t>(40000 + getpid() % 20000);
  INI.Network.Port = port;
  INI.Network.CheckRate = 0;
  INI.Network.Server = 1;  // else every request is dropped before its handler
  INI.Serial.CheckRate = 1;
  Configure(0, "Remote", "PLOXA 10kVA-01", 5, 1, 0);
  Configure(1, "Serial", "PLOXA 10kVA-01", 0, 0, 0);
  Configure(2, "Snmp", "VARKO62xxxxxxx", 2, 0, 0);
  Configure(3, "Remote-Pw", "VARKO62xxxxxxx", 5, 2, 77);
  Configure(4, "Serial-V", "VARKO11201XX", 0, 0, 0);
  INI.Ups[4].Address = 1;
  SM_Remove(port);
  if (SM_Open() != kSmOk) abort();
  // Waits for a mailbox or an answer pass in an instant.
  SetClockHooks([] { return gFakeMs / 1000; }, [] { return gFakeMs += 700; }, [](uint64_t) {});
  InitDevices();
  gSink = OpenLoopback(static_cast<uint16_t>(port - 4));  // where kind-5 devices are polled
  gSocket = OpenLoopback(0);
  ActiveSocket = gSocket;
  gPeer.sin_family = AF_INET;
  gPeer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  gPeer.sin_port = htons(static_cast<uint16_t>(port - 4));
  NET_PollRemote();  // the slots now expect answers from the peer
  NET_PollRemote();
  NetUpsCommands.upsOff = [](int, uint16_t, uint16_t, const CommandSource&) { return ++gActs, 0; };
  NetUpsCommands.upsCommand = [](int, uint16_t, uint16_t, const CommandSource&) { return ++gActs, 0; };
  atexit([] {
    SM_Close();
    SM_Remove(INI.Network.Port);
  });
}

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The client has a request of each kind open to its remote slots, as after
// its polls, so that an answer of any type meets one; a raw request's answer
// also meets a relay under way.
void OpenRequests(const uint8_t* d, size_t n) {
  for (int slot : {0, 3})
    for (uint16_t type : {GET_IDENTIF, GET_STATUS, GET_DEVDATA}) NET_SendToSlot(slot, type, nullptr, 0);
  if (n >= 16 && Le16(d) == SET_RQ && Le16(d + 14) == 1) NET_SendRawRequest(0);
}

// A request in the operators' mailbox, as a member of their group can write
// it, through the gate; the relay's outcome step runs too.
void ThroughGate(const uint8_t* d, size_t n) {
  CommandMailbox& ops = SMOperator->Mailbox;
  ops = CommandMailbox{};
  ops.Device = n > 0 ? d[0] : 0;
  ops.DeviceType = n > 1 ? d[1] : 0;
  ops.Command = 3002;
  const size_t frame = n > 2 ? n - 2 : 0;
  ops.RequestLength = static_cast<uint16_t>(frame);  // longer than the box: the gate must bound it
  memcpy(ops.Request, d + 2, frame < sizeof ops.Request ? frame : sizeof ops.Request);
  ops.RQStatus = kMailboxWaiting;
  OperatorGateStep();
  OperatorGateStep();
  OperatorGateReset();
}

// What a datagram may cause: only a complete request of a commanding type.
bool MayAct(const uint8_t* d, size_t n) {
  if (n < 16 || Le16(d + 14) != 0) return false;
  uint16_t ident = Le16(d);
  if (ident == 5) return n >= 302;
  if (ident == 14 || ident == 15) return n >= 20;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  // The first byte chooses whether the daemon is password protected.
  const uint8_t flags = size > 0 ? data[0] : 0;
  INI.System.PasswordProtection = (flags & 1) ? 77 : 0;
  INI.System.IgnoreRemoteUPSCommands = (flags & 2) ? 1 : 0;
  if (size > 0) {
    ++data;
    --size;
  }
  const bool gate = (flags & 4) != 0;
  CommandMailbox mailbox = SMHeader->Mailbox;
  RemoteMailbox remote = SMHeader->Remote;
  if (!gate) OpenRequests(data, size);
  const RemoteMailbox remoteAsked = SMHeader->Remote;
  gActs = 0;
  auto start = std::chrono::steady_clock::now();
  if (gate)
    ThroughGate(data, size);
  else
    UDP_ProcessDatagram(gSocket, data, size, gPeer);
  auto took = std::chrono::steady_clock::now() - start;
  if (took > std::chrono::seconds(5)) __builtin_trap();
  if (!gate) {
    const bool answer = size >= 16 && Le16(data + 14) == 1;
    // An answer acts on nothing but the record of a request asked (and the
    // remote mailbox of a relay under way); a request only if it asks for it.
    const bool acted = gActs != 0 || memcmp(&mailbox, &SMHeader->Mailbox, sizeof mailbox) != 0 ||
                       (!answer && memcmp(&remoteAsked, &SMHeader->Remote, sizeof remote) != 0);
    if (acted && (answer || !MayAct(data, size))) __builtin_trap();
  }
  NET_EndRelay();
  SMHeader->Mailbox = mailbox;
  SMHeader->Remote = remote;
  Drain();
  return 0;
}
