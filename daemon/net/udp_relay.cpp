#include "net/udp_relay.h"

#include <arpa/inet.h>

#include <atomic>
#include <cstring>

#include "clock.h"
#include "core/main_loop.h"
#include "core/threads.h"
#include "ini/ini_image.h"
#include "net/net_trace.h"
#include "net/udp_client.h"
#include "net/udp_exchange.h"
#include "net/udp_socket.h"
#include "raw_request_log.h"
#include "shm/device_lock.h"
#include "shm/mailbox.h"
#include "shm/shm.h"
#include "wake.h"

namespace {

constexpr int64_t kHoldMs = 4000;         // the engine frees a held lock after this
constexpr unsigned kStepMs = 20;
constexpr unsigned kRelayStepMs = 5;  // the answer is applied within this of its arrival

// What this thread holds, so a restart can give it back.
std::atomic<bool> gHoldingLock{false};
std::atomic<bool> gHoldingRemote{false};
// A lock left set after a 0xE0 request: the requests that follow it may use
// the granted lock while the cyclic polling stays paused.
std::atomic<int64_t> gHoldSince{0};

void Heartbeat() { HeartbeatNetwork.store(ClockSeconds()); }

// The polling engine serves the mailbox meanwhile.
void LineStep() {
  Heartbeat();
  CommunicationWait(kStepMs);
}

void RemoteStep() {
  Heartbeat();
  PauseFor(kMailboxStepMs);
}

uint16_t Clamp(uint16_t length) { return length > kMailboxBytes ? kMailboxBytes : length; }

void PutAnswer(UdpExchange& x, const RQAnswer& a) {
  RQAnswer wire = a;
  wire.AnswerLength = LeWord(a.AnswerLength);
  memcpy(x.response + kUdpHeaderSize, &wire, sizeof wire);
  x.responseLength = kSetRqAnswerSize;
}

// The granted lock this thread left after a 0xE0 request, with no exchange
// under way: the requests that follow may use it.
bool OwnHold(const CommandMailbox& m) {
  const int64_t since = gHoldSince.load();
  if (since == 0 || ClockMilliseconds() - since >= kHoldMs) return false;
  return MailboxLoadLock(m) == kMailboxLockGranted && MailboxFinal(MailboxLoadStatus(m));
}

// The port lock, free or held by this thread; false when it could not be had
// within lockWaitMs. Never taken over: the serial line keeps its holder.
bool TakeLine(CommandMailbox& m, int64_t lockWaitMs) {
  const int64_t start = ClockMilliseconds();
  while (!MailboxTryLock(m)) {
    if (OwnHold(m)) {
      MailboxStoreLock(m, kMailboxLockRequested);
      return true;
    }
    if (ClockMilliseconds() - start > lockWaitMs || StopRequested()) return false;
    LineStep();
  }
  return true;
}

// The frame of a request, cut to what the mailbox carries.
size_t FrameLength(const RQRequest& r) {
  const uint16_t n = LeWord(r.RequestLength);
  return n > kMailboxBytes ? kMailboxBytes : n;
}

// One event-log line for a raw request that is more than a read of the
// device's own family: carried out, or refused.
void NoteRawRequest(const UdpExchange& x, int index, const SMDevice& s, const RQRequest& r, bool refused) {
  const size_t n = FrameLength(r);
  if (IsFamilyReadRequest(s, r.DeviceType, r.Request, n)) return;
  LogRawRequest(index, r.Request, n, PeerSource(x.from.sin_addr.s_addr, ntohs(x.from.sin_port)), refused);
}

// A device on this daemon's serial line: the polling engine serves the request.
// 0, or 1 when the port lock could not be had. The line is written before the
// frame goes out, so it is there even when the frame switches off the
// computer that writes it.
int LocalRequest(const UdpExchange& x, int index, const SMDevice& slot, const RQRequest& r, RQAnswer* a) {
  CommandMailbox& m = SMHeader->Mailbox;
  int64_t lockWaitMs = (static_cast<int64_t>(INI.Serial.CheckRate) + 4 + 5) * 1000;
  if (!TakeLine(m, lockWaitMs)) {
    NoteRawRequest(x, index, slot, r, true);
    return 1;
  }
  NoteRawRequest(x, index, slot, r, false);
  gHoldingLock.store(true);
  gHoldSince.store(0);
  MailboxFrame frame{static_cast<uint16_t>(index), r.DeviceType, LeWord(r.Command), r.Request,
                     LeWord(r.RequestLength), r.Flags};
  MailboxWrite(m, frame);
  uint8_t status = MailboxWaitFinal(m.RQStatus, LineStep, kMailboxWaitMs, StopRequested);
  memcpy(a->Answer, m.Answer, sizeof a->Answer);
  a->AnswerLength = Clamp(m.AnswerLength);
  a->RQStatus = status;
  if (m.RequestLength > 0 && m.Request[0] == 0xE0) {
    gHoldSince.store(ClockMilliseconds());  // the engine frees it after 4 s
  } else {
    MailboxRelease(m);
  }
  gHoldingLock.store(false);
  return 0;
}

}  // namespace

void UDP_LogRefusedRQ(const UdpExchange& x) {
  if (SMHeader == nullptr || x.request == nullptr || x.requestLength < kSetRqRequestSize) return;
  RQRequest r;
  memcpy(&r, x.request + kUdpHeaderSize, sizeof r);
  const unsigned index = x.header.Dev == kUdpAllDevices ? r.Device : static_cast<unsigned>(x.header.Dev) - 1u;
  if (index >= static_cast<unsigned>(kDeviceSlots)) return;
  SMDevice s{};
  {
    DeviceRecordsHold hold;
    if (SM_DEV[index] == nullptr || SM_DEV[index]->Name[0] == '\0') return;
    s = *SM_DEV[index];
  }
  NoteRawRequest(x, static_cast<int>(index), s, r, true);
}

void UDP_RefuseRQ(UdpExchange& x) {
  RQAnswer a{};
  a.RQStatus = kMailboxTimeout;
  PutAnswer(x, a);
}

void NET_RelayRawRequest(int d, const RQRequest& r, RQAnswer* a) {
  RemoteMailbox& m = SMHeader->Remote;
  const SMDevice* s = SM_DEV[d];
  if (!MailboxTakeByte(m.Busy, kRemoteBusy, RemoteStep, kMailboxWaitMs, StopRequested)) {
    a->RQStatus = kMailboxTimeout;  // the program stops
    return;
  }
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
  MailboxStoreByte(m.Status, kMailboxWaiting);

  // The payload is the mailbox image from its first byte, numbers on the wire.
  RQRequest wire;
  memcpy(&wire, &m, sizeof wire);
  wire.Command = LeWord(m.Command);
  wire.RequestLength = LeWord(m.RequestLength);
  sockaddr_in dest{};
  int outcome = kMailboxTimeout;
  if (NET_SendToSlot(d, SET_RQ, reinterpret_cast<const uint8_t*>(&wire), sizeof wire, &dest) == 0) {
    NET_BeginRelay(dest, s->RemoteDevice);
    // Nothing else reads the active socket while this thread waits here, so
    // the answer is read here.
    const int64_t start = ClockMilliseconds();
    while ((outcome = NET_RelayOutcome()) < 0 && ClockMilliseconds() - start <= kMailboxWaitMs &&
           !StopRequested()) {
      Heartbeat();
      if (NET_PumpAnswers(ActiveSocket, 0) == 0) SleepMs(kRelayStepMs);
    }
    NET_EndRelay();
    if (outcome < 0) outcome = kMailboxTimeout;
  }
  if (outcome != kMailboxAnswered) m.AnswerLength = 0;
  MailboxStoreByte(m.Status, static_cast<uint8_t>(outcome));
  memcpy(a->Answer, m.Answer, sizeof a->Answer);
  a->AnswerLength = Clamp(m.AnswerLength);
  a->RQStatus = static_cast<uint8_t>(outcome);
  MailboxStoreByte(m.Busy, kRemoteFree);
  gHoldingRemote.store(false);
}

int UDP_SetRQ(UdpExchange& x) {
  RQRequest r;
  memcpy(&r, x.request + kUdpHeaderSize, sizeof r);
  if (SMHeader == nullptr) {
    UDP_RefuseRQ(x);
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
  SMDevice slot{};
  {
    DeviceRecordsHold hold;
    slot = *s;
  }
  if (LeWord(r.RequestLength) > kMailboxBytes) {
    NoteRawRequest(x, static_cast<int>(index), slot, r, true);
    UDP_RefuseRQ(x);
    return 1;
  }
  RQAnswer a{};
  uint8_t kind = slot.ConnectionKind;
  if (IsNetworkKind(kind)) {
    NoteRawRequest(x, static_cast<int>(index), slot, r, false);
    NET_RelayRawRequest(static_cast<int>(index), r, &a);
  } else if (kind == 0 || kind == 1) {
    if (LocalRequest(x, static_cast<int>(index), slot, r, &a) != 0) {
      SendError(x, kUdpRqLock);
      return 1;
    }
  } else {
    NoteRawRequest(x, static_cast<int>(index), slot, r, true);
    UDP_RefuseRQ(x);  // not served by this daemon: never falls through to the serial line
    return 1;
  }
  PutAnswer(x, a);
  return 1;
}

void NET_ReleaseHeldMailboxes() {
  if (SMHeader == nullptr) return;
  if (gHoldingLock.exchange(false)) MailboxRelease(SMHeader->Mailbox);
  if (gHoldingRemote.exchange(false)) MailboxStoreByte(SMHeader->Remote.Busy, kRemoteFree);
  gHoldSince.store(0);
}
