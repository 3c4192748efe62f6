#include "net/udp_relay.h"

#include <atomic>
#include <cstring>

#include "clock.h"
#include "core/main_loop.h"
#include "core/threads.h"
#include "ini/ini_image.h"
#include "net/net_ports.h"
#include "net/net_trace.h"
#include "net/udp_client.h"
#include "net/udp_receive.h"
#include "net/udp_server.h"
#include "shm/shm.h"

namespace {

constexpr int64_t kAnswerWaitMs = 14000;  // as long as every other requester waits
constexpr int64_t kHoldMs = 4000;         // the engine frees a held lock after this
constexpr unsigned kStepMs = 20;
constexpr unsigned kRelayStepMs = 5;  // the answer is applied within this of its arrival

// What this thread holds, so a restart can give it back.
std::atomic<bool> gHoldingLock{false};
std::atomic<bool> gHoldingRemote{false};
// A lock left set after a 0xE0 request: the requests that follow it may use
// the granted lock while the cyclic polling stays paused.
std::atomic<int64_t> gHoldSince{0};

uint8_t Load(const uint8_t& b) { return __atomic_load_n(&b, __ATOMIC_ACQUIRE); }
void Store(uint8_t& b, uint8_t v) { __atomic_store_n(&b, v, __ATOMIC_RELEASE); }

void Heartbeat() { HeartbeatNetwork.store(ClockSeconds()); }

uint16_t Clamp(uint16_t length) { return length > kMailboxBytes ? kMailboxBytes : length; }

void PutAnswer(UdpExchange& x, const RQAnswer& a) {
  RQAnswer wire = a;
  wire.AnswerLength = LeWord(a.AnswerLength);
  memcpy(x.response + kUdpHeaderSize, &wire, sizeof wire);
  x.responseLength = kSetRqAnswerSize;
}

// Refused without touching a mailbox: no answer, status 3.
void Refuse(UdpExchange& x) {
  RQAnswer a{};
  a.RQStatus = 3;
  PutAnswer(x, a);
}

bool MailboxFree(const CommandMailbox& m) {
  uint8_t lock = Load(m.PortLock);
  if (lock == 0) return true;
  uint8_t status = Load(m.RQStatus);
  bool ownHold = gHoldSince.load() != 0 && ClockMilliseconds() - gHoldSince.load() < kHoldMs;
  return lock == 100 && ownHold && status != 254 && status != 255;
}

// A device on this daemon's serial line: the polling engine serves the request.
// 0, or 1 when the port lock could not be had.
int LocalRequest(int index, const RQRequest& r, RQAnswer* a) {
  CommandMailbox& m = SMHeader->Mailbox;
  int64_t start = ClockMilliseconds();
  int64_t lockWait = (static_cast<int64_t>(INI.Serial.CheckRate) + 4 + 5) * 1000;
  while (!MailboxFree(m)) {
    if (ClockMilliseconds() - start > lockWait) return 1;
    Heartbeat();
    CommunicationWait(kStepMs);  // the polling engine serves the mailbox meanwhile
  }
  Store(m.PortLock, 1);
  gHoldingLock.store(true);
  gHoldSince.store(0);
  m.Device = static_cast<uint16_t>(index);
  m.DeviceType = r.DeviceType;
  m.Command = LeWord(r.Command);
  m.Flags = r.Flags;
  memcpy(m.Request, r.Request, sizeof m.Request);
  m.RequestLength = Clamp(LeWord(r.RequestLength));
  Store(m.RQStatus, 255);
  start = ClockMilliseconds();
  uint8_t status;
  while ((status = Load(m.RQStatus)) > 200) {
    if (ClockMilliseconds() - start > kAnswerWaitMs) Store(m.RQStatus, 3);
    Heartbeat();
    CommunicationWait(kStepMs);  // the polling engine serves the mailbox meanwhile
  }
  memcpy(a->Answer, m.Answer, sizeof a->Answer);
  a->AnswerLength = Clamp(m.AnswerLength);
  a->RQStatus = status;
  if (m.RequestLength > 0 && m.Request[0] == 0xE0) {
    gHoldSince.store(ClockMilliseconds());  // the engine frees it after 4 s
  } else {
    Store(m.PortLock, 0);
  }
  gHoldingLock.store(false);
  return 0;
}

}  // namespace

void NET_RelayRawRequest(int d, const RQRequest& r, RQAnswer* a) {
  RemoteMailbox& m = SMHeader->Remote;
  const SMDevice* s = SM_DEV[d];
  int64_t start = ClockMilliseconds();
  while (Load(m.Busy) != 0 && ClockMilliseconds() - start <= kAnswerWaitMs) {
    Heartbeat();
    SleepMs(250);
  }
  Store(m.Busy, 1);
  gHoldingRemote.store(true);
  m.Device = static_cast<uint8_t>(d);
  m.DeviceType = r.DeviceType;
  m.Command = LeWord(r.Command);
  m.Flags = r.Flags;
  memcpy(m.Request, r.Request, sizeof m.Request);
  m.RequestLength = Clamp(LeWord(r.RequestLength));
  m.AnswerLength = 0;
  memcpy(m.Address, s->AddressText, sizeof m.Address);
  m.RemoteDevice = s->RemoteDevice;
  Store(m.Status, 255);

  // The payload is the mailbox image from its first byte, numbers on the wire.
  RQRequest wire;
  memcpy(&wire, &m, sizeof wire);
  wire.Command = LeWord(m.Command);
  wire.RequestLength = LeWord(m.RequestLength);
  sockaddr_in dest{};
  int outcome = 3;
  if (NET_SendToSlot(d, SET_RQ, reinterpret_cast<const uint8_t*>(&wire), sizeof wire, &dest) == 0) {
    NET_BeginRelay(dest, s->RemoteDevice);
    // Nothing else reads the active socket while this thread waits here, so
    // the answer is read here.
    start = ClockMilliseconds();
    while ((outcome = NET_RelayOutcome()) < 0 && ClockMilliseconds() - start <= kAnswerWaitMs) {
      Heartbeat();
      if (NET_PumpAnswers(ActiveSocket, 0) == 0) SleepMs(kRelayStepMs);
    }
    NET_EndRelay();
    if (outcome < 0) outcome = 3;
  }
  if (outcome != 0) m.AnswerLength = 0;
  Store(m.Status, static_cast<uint8_t>(outcome));
  memcpy(a->Answer, m.Answer, sizeof a->Answer);
  a->AnswerLength = Clamp(m.AnswerLength);
  a->RQStatus = static_cast<uint8_t>(outcome);
  Store(m.Busy, 0);
  gHoldingRemote.store(false);
}

int UDP_SetRQ(UdpExchange& x) {
  RQRequest r;
  memcpy(&r, x.request + kUdpHeaderSize, sizeof r);
  if (SMHeader == nullptr) {
    Refuse(x);
    return 1;
  }
  // A raw request can carry a UPS-off frame as well as any command can.
  if (INI.System.IgnoreRemoteUPSCommands != 0) {
    NetTrace(2, " !!! Ignored remote UPS command !!! \n\r");
    Refuse(x);
    return 1;
  }
  unsigned index = x.header.Dev == kUdpAllDevices ? r.Device : static_cast<unsigned>(x.header.Dev) - 1u;
  if (index >= static_cast<unsigned>(kDeviceSlots)) {
    SendError(x, kUdpBadDeviceNumber);
    return 1;
  }
  const SMDevice* s = SM_DEV[index];
  if (s == nullptr || s->Name[0] == '\0') {
    SendError(x, kUdpBadDevice);
    return 1;
  }
  if (LeWord(r.RequestLength) > kMailboxBytes) {
    Refuse(x);
    return 1;
  }
  RQAnswer a{};
  uint8_t kind = s->ConnectionKind;
  if (IsNetworkKind(kind)) {
    NET_RelayRawRequest(static_cast<int>(index), r, &a);
  } else if (kind == 0 || kind == 1) {
    if (LocalRequest(static_cast<int>(index), r, &a) != 0) {
      SendError(x, kUdpRqLock);
      return 1;
    }
  } else {
    Refuse(x);  // not served by this daemon: never falls through to the serial line
    return 1;
  }
  PutAnswer(x, a);
  return 1;
}

void NET_ReleaseHeldMailboxes() {
  if (SMHeader == nullptr) return;
  if (gHoldingLock.exchange(false)) Store(SMHeader->Mailbox.PortLock, 0);
  if (gHoldingRemote.exchange(false)) Store(SMHeader->Remote.Busy, 0);
  gHoldSince.store(0);
}
