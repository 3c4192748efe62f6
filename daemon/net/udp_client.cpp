#include "net/udp_client.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "bounded_text.h"
#include "clock.h"
#include "ini/ini_image.h"
#include "lang.h"
#include "logs/event_log.h"
#include "net/asked_requests.h"
#include "net/net_trace.h"
#include "net/udp_socket.h"
#include "shm/mailbox.h"
#include "shm/device_lock.h"
#include "shm/shm.h"
#include "status_word.h"
#include "trace.h"

bool NetIdentifyMode = false;

namespace {

constexpr uint64_t kDestValid = 1ull << 63;

// The requests each slot has open (owner: the slot index); the main thread's
// UPS commands note theirs, the network thread takes the answers.
AskedRequests gAsked;
// Per slot, under the device records' lock: the last answer that ended a
// request refused its password (shown once the device counts as lost), and
// when such an answer came last: an episode is one event-log line, and it
// lasts until none came for kWrongEpisodeQuietMs (good answers in between,
// as during a forger's race, do not end it).
constexpr int64_t kWrongEpisodeQuietMs = 600000;
bool gWrongPassword[kDeviceSlots];
int64_t gWrongLastMs[kDeviceSlots];
int64_t gDroppedLastMs[kDeviceSlots];
std::atomic<uint64_t> gRelayDest{0};
std::atomic<uint16_t> gRelayDev{0};
// The outcome of the relayed request in flight: -1 while it waits. Kept here
// rather than read back from the shared mailbox, which other programs write.
std::atomic<int> gRelayOutcome{-1};
std::atomic<bool> gRelayPending{false};
std::atomic<bool> gPolling{false};
int gLastPolled = kDeviceSlots - 1;
// When the last request went out: one device per step, steps at least
// kPollSpacingMs apart, as when the thread stepped on a fixed period.
int64_t gLastPollMs = 0;
constexpr int64_t kPollSpacingMs = 250;

uint64_t DestKey(const sockaddr_in& a) {
  return kDestValid | (static_cast<uint64_t>(a.sin_addr.s_addr) << 16) | a.sin_port;
}

SMDevice* Slot(int index) {
  if (index < 0 || index >= kDeviceSlots) return nullptr;
  return SM_DEV[index];
}

bool Configured(const SMDevice* s) { return s != nullptr && s->Name[0] != '\0'; }

uint16_t BasePort() {
  uint16_t port = SMHeader != nullptr ? SMHeader->PassivePort : 0;
  return port != 0 ? port : EffectivePort(INI);
}

// The slot's communication status and texts, with their copies in DeviceData
// that travel on to whoever polls this daemon.
void SetSlotComm(SMDevice* s, uint8_t cs, const char* commText, const char* statusText) {
  s->CS = cs;
  CopyText(s->CommText, sizeof s->CommText, commText);
  CopyText(s->StatusText, sizeof s->StatusText, statusText);
  s->Data.CommStatusCopy = cs;
  memcpy(s->Data.CommTextCopy, s->CommText, sizeof s->CommText);
  memcpy(s->Data.StatusTextCopy, s->StatusText, sizeof s->StatusText);
  CalcStatusWord(s);
}

void MarkWrongPassword(SMDevice* s) {
  s->CS = 251;
  s->ErrorCount = 255;
  CalcStatusWord(s);
}

// "Answers with a wrong UDP password for device": the peer refused the
// password in several exchanges in a row.
constexpr int kTextPasswordRefused = 241;
// Answers carrying a password value the peer never sends: forged on the path.
constexpr int kTextForeignPassword = 316;
// "Answers can be forged by anyone on the path, the device is polled without a UDP password"
constexpr int kTextNoPassword = 315;

// An episode lasts until no such answer came for kWrongEpisodeQuietMs: true
// when this one starts a new episode.
bool NewEpisode(int64_t& lastMs, int64_t nowMs) {
  const bool fresh = lastMs == 0 || nowMs - lastMs >= kWrongEpisodeQuietMs;
  lastMs = nowMs != 0 ? nowMs : 1;
  return fresh;
}

// One event-log line (and trace line) about a slot and its peer's address.
void LogSlotLine(int textNumber, const char* name, const char* address) {
  char text[kLanguageTextSize + 64];
  snprintf(text, sizeof text, "%s: %s [%s]", LangText(textNumber), name, address);
  DebugPrintf("\n\r%s ", text);
  WriteEventLog(text, 99, 0);
}

void LogSlotEpisode(int textNumber, const char* name, const sockaddr_in& from) {
  LogSlotLine(textNumber, name, IP_ToText(from.sin_addr));
}

void LocalTimeText(int64_t now, char* out, size_t size) {
  time_t t = static_cast<time_t>(now);
  char text[32] = "";
  if (ctime_r(&t, text) == nullptr) text[0] = '\0';
  for (char* p = text; *p != '\0'; ++p)
    if (*p == '\n') *p = '\0';
  StoreField(out, size, text);
}

char SlotName(const SMDevice* s, char (&out)[21]) {
  FIELD_TO_STRING(s->Name, out);
  return out[0];
}

void ApplyDeviceData(SMDevice* s, int index, const uint8_t* payload, uint16_t number) {
  char name[21];
  SlotName(s, name);
  NetTrace(2, "Receive RS UDP GET_DEVDATA packet for device %u [%s] - index in SM_DEV: %u ... ",
           number, name, static_cast<unsigned>(index));
  DeviceData d;
  memcpy(&d, payload, sizeof d);
  SwapDeviceData(s->DeviceType, &d);
  s->Data = d;
  s->CS = d.CommStatusCopy;
  StoreFieldN(s->CommText, sizeof s->CommText, d.CommTextCopy, sizeof d.CommTextCopy);
  StoreFieldN(s->StatusText, sizeof s->StatusText, d.StatusTextCopy, sizeof d.StatusTextCopy);
  int64_t now = ClockSeconds();
  s->LastAnswerTime = now;
  if (s->CS == 0) {
    s->DataValid = 1;
    s->ErrorCount = 0;
    LocalTimeText(now, s->LastAnswerText, sizeof s->LastAnswerText);
    s->StatusByte = d.StatusByteCopy;
    CalcStatusWord(s);
  } else if (s->CS > 200) {
    s->Data.CommStatusCopy = s->CS;
    memcpy(s->Data.StatusTextCopy, s->StatusText, sizeof s->StatusText);
    memcpy(s->Data.CommTextCopy, s->CommText, sizeof s->CommText);
    CalcStatusWord(s);
  }
}

void ApplyIdentif(SMDevice* s, int index, const uint8_t* payload) {
  NetTrace(2, "Receive RS UDP GET_IDENTIF packet ... ");
  IdentifRecord r;
  memcpy(&r, payload, sizeof r);
  IdentBlockView b;
  memcpy(&b, s->IdentBlock, sizeof b);
  ApplyIdentifRecord(r, &b);
  memcpy(b.Address, r.Address, sizeof b.Address);
  memcpy(s->IdentBlock, &b, sizeof b);
  UDP_ApplyIdentif(index);
}

void ApplyError(SMDevice* s, const uint8_t* payload) {
  ErrorRecord e;
  memcpy(&e, payload, sizeof e);
  uint16_t code = LeWord(e.Code);
  NetTrace(2, "RS UDP ERROR [%u] : %s", code, UdpErrorText(code));
  s->LastAnswerTime = ClockSeconds();
  if (code == kUdpWrongPassword) {
    MarkWrongPassword(s);  // not from the dispatch, which counts refusals in a row itself
  } else if (s->CS < 200) {
    SetSlotComm(s, 255, "TCPIP Error", LangText(91));
  }
  CalcStatusWord(s);
}

}  // namespace

bool IsNetworkKind(uint8_t kind) { return kind >= 3 && kind <= 5; }

int UDP_RequestDestination(const char* address, uint16_t number, uint8_t kind, sockaddr_in* to) {
  *to = sockaddr_in{};
  to->sin_family = AF_INET;
  if (address == nullptr || ResolveAddressText(address, &to->sin_addr) != 0) {
    NetTrace(2, "ERROR  : Bad request IP address [%s] for device [%u] ", address ? address : "", number);
    return 1;
  }
  uint16_t base = BasePort();
  switch (kind) {
    case 3: to->sin_port = htons(base); break;
    case 4: to->sin_port = htons(static_cast<uint16_t>(base - 2)); break;
    case 5: to->sin_port = htons(static_cast<uint16_t>(base - 4)); break;
    default: return 1;
  }
  return 0;
}

int UDP_SendRequestTo(int socket, uint16_t type, const sockaddr_in& to, uint16_t number, const uint8_t* payload,
                      size_t length, uint16_t password) {
  if (socket <= 0) return 9;
  uint8_t datagram[kUdpHeaderSize + sizeof(RQRequest)];
  if (payload == nullptr) {
    payload = reinterpret_cast<const uint8_t*>(kUdpPollPayload);
    length = kUdpPollPayloadSize;
  }
  if (length > sizeof datagram - kUdpHeaderSize) return 1;
  UDPHeader h{type, number, 0, 1, static_cast<uint32_t>(kUdpHeaderSize + length), password, kUdpRequest};
  UDP_SwapHeader(&h);
  memcpy(datagram, &h, sizeof h);
  if (length > 0) memcpy(datagram + kUdpHeaderSize, payload, length);
  if (NetTraceOn(2)) NetTrace(2, "UDP  : Send REQUEST packet type %u to [%s] ... OK ", type, IP_ToText(to.sin_addr));
  size_t n = kUdpHeaderSize + length;
  if (NetTraceOn(3)) NetTrace(3, "sent %d bytes to %s: \n", static_cast<int>(n), IP_ToText(to.sin_addr));
  NetTraceBytes("", datagram, n);
  if (sendto(socket, datagram, n, MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0)
    NetTrace(4, " Function: sendto Error: %u ", static_cast<unsigned>(errno));
  return 0;
}

int UDP_SendRequest(int socket, uint16_t type, const char* address, uint16_t number,
                    const uint8_t* payload, size_t length, uint8_t kind, uint16_t password,
                    sockaddr_in* sentTo) {
  if (socket <= 0) return 9;
  sockaddr_in to{};
  if (UDP_RequestDestination(address, number, kind, &to) != 0) return 1;
  if (sentTo != nullptr) *sentTo = to;
  return UDP_SendRequestTo(socket, type, to, number, payload, length, password);
}

int NET_SendToSlot(int index, uint16_t type, const uint8_t* payload, size_t length, sockaddr_in* sentTo) {
  SMDevice* s = Slot(index);
  if (!Configured(s) || !IsNetworkKind(s->ConnectionKind)) return 1;
  if (ActiveSocket <= 0) return 9;
  char address[sizeof s->AddressText + 1];
  FIELD_TO_STRING(s->AddressText, address);
  sockaddr_in to{};
  if (UDP_RequestDestination(address, s->RemoteDevice, s->ConnectionKind, &to) != 0) return 1;
  // Noted before it leaves: an answer may come back before the send returns,
  // and nothing that arrived earlier may pass for it.
  NoteAsked(gAsked, index, type, to, s->RemoteDevice, ClockMilliseconds());
  if (sentTo != nullptr) *sentTo = to;
  return UDP_SendRequestTo(ActiveSocket, type, to, s->RemoteDevice, payload, length, s->Password);
}

int NET_SendUpsShutdown(int index, uint16_t delay, uint16_t restart) {
  UpsCommandRecord r{LeWord(delay), LeWord(restart)};
  return NET_SendToSlot(index, SET_UPSSHUTDOWN, reinterpret_cast<const uint8_t*>(&r), sizeof r);
}

int NET_SendUpsCommand(int index, uint16_t command, uint16_t value) {
  UpsCommandRecord r{LeWord(command), LeWord(value)};
  return NET_SendToSlot(index, SET_UPSCOMMAND, reinterpret_cast<const uint8_t*>(&r), sizeof r);
}

int NET_SendRawRequest(int index) {
  if (SMHeader == nullptr || Slot(index) == nullptr) return 1;
  const RemoteMailbox& m = SMHeader->Remote;
  RQRequest wire;
  memcpy(&wire, &m, sizeof wire);
  wire.Command = LeWord(m.Command);
  wire.RequestLength = LeWord(m.RequestLength > kMailboxBytes ? kMailboxBytes : m.RequestLength);
  sockaddr_in dest{};
  int rc = NET_SendToSlot(index, SET_RQ, reinterpret_cast<const uint8_t*>(&wire), sizeof wire, &dest);
  if (rc == 0) NET_BeginRelay(dest, Slot(index)->RemoteDevice);
  return rc;
}

int NET_PollRemote() {
  if (gPolling.exchange(true)) return 1;
  if (ActiveSocket <= 0 || SMHeader == nullptr) {
    gPolling.store(false);
    return 2;
  }
  int64_t now = ClockSeconds();
  int64_t period = SMHeader->RemotePollPeriod;
  int result = 0;
  for (int k = 1; k <= kDeviceSlots && result == 0; ++k) {
    int i = (gLastPolled + k) % kDeviceSlots;
    SMDevice* s = SM_DEV[i];
    if (!Configured(s) || !IsNetworkKind(s->ConnectionKind)) continue;
    char name[21];
    SlotName(s, name);
    bool due = false;
    {
      // The request step reads the slot meanwhile (status word): updates under
      // the lock, the request sent without it.
      DeviceRecordsHold hold;
      if (s->LastRequestTime != 0 && now - s->LastAnswerTime >= period + 5) {
        s->LastAnswerTime = now;
        if (s->ErrorCount <= 3) {
          ++s->ErrorCount;
        } else if (gWrongPassword[i] || (s->CS == 251 && s->ErrorCount == 255)) {
          s->ErrorCount = 255;
          SetSlotComm(s, 251, LangText(116), LangText(116));
        } else {
          NetTrace(1, "TIMEOUT Dev:%02i %15s %02u %02u CS:%u", i, name, s->RemoteDevice, s->ErrorCount, s->CS);
          SetSlotComm(s, 254, "! Timeout !", "TCPIP timeout !");
        }
      }
      due = now - s->LastRequestTime >= period;
    }
    if (due) {
      char address[sizeof s->AddressText + 1];
      FIELD_TO_STRING(s->AddressText, address);
      NetTrace(2, "RQ Dev:%02i %20s %15s %02u %02u CS:%u", i, name, address, s->RemoteDevice, s->ErrorCount,
               s->CS);
      NET_SendToSlot(i, GET_DEVDATA, nullptr, 0);
      DeviceRecordsHold hold;
      // Misses are counted from the first request, not from the start of time.
      if (s->LastRequestTime == 0) s->LastAnswerTime = now;
      s->LastRequestTime = now;
      gLastPolled = i;
      gLastPollMs = ClockMilliseconds();
      result = 1;
    }
  }
  gPolling.store(false);
  return result;
}

int NET_PollDueMs() {
  if (ActiveSocket <= 0 || SMHeader == nullptr) return -1;
  const int64_t now = ClockSeconds();
  const int64_t period = SMHeader->RemotePollPeriod;
  bool any = false;
  int64_t due = 0;
  {
    DeviceRecordsHold hold;
    for (const SMDevice* s : SM_DEV) {
      if (!Configured(s) || !IsNetworkKind(s->ConnectionKind)) continue;
      // Its next request, or the miss counted when no answer came.
      int64_t t = s->LastRequestTime == 0 ? now : s->LastRequestTime + period;
      if (s->LastRequestTime != 0 && s->LastAnswerTime + period + 5 < t) t = s->LastAnswerTime + period + 5;
      if (!any || t < due) due = t;
      any = true;
    }
  }
  if (!any) return -1;
  int64_t ms = due <= now ? 0 : MsUntilSecond(due);
  const int64_t spacing = gLastPollMs + kPollSpacingMs - ClockMilliseconds();
  if (ms < spacing) ms = spacing;
  return static_cast<int>(ms);
}

void UDP_DispatchResponse(const uint8_t* bytes, size_t n, const UDPHeader& h, const sockaddr_in& from,
                          int64_t arrivalNs) {
  if (NetTraceOn(2)) NetTrace(2, "UDP  : Receive RESPONSE from [%s] ... OK ", IP_ToText(from.sin_addr));
  NetTrace(4, "*A  UDP:  Ident=%u  Device=%u  RecvBuffer=%p ", h.Ident, h.Dev, static_cast<const void*>(bytes));
  NetTrace(4, "*C");
  if (bytes == nullptr || n < MinAnswerSize(h.Ident) || h.RR != kUdpResponse) {
    NetTrace(2, " malformed answer dropped ");
    return;
  }
  const int64_t nowMs = ClockMilliseconds();
  bool matched = false;
  bool relayAnswered = false;  // the relayed raw request's answer was taken
  bool relayRefused = false;   // ... or an error answer other than a refused password
  int refusedEpisodes = 0, droppedEpisodes = 0;
  char refusedNames[kDeviceSlots][21];
  char droppedNames[kDeviceSlots][21];
  {
    DeviceRecordsHold hold;  // the answers update the slots; nothing is sent meanwhile
    for (int i = 0; i < kDeviceSlots; ++i) {
      SMDevice* s = SM_DEV[i];
      if (!Configured(s) || !IsNetworkKind(s->ConnectionKind)) continue;
      if (s->RemoteDevice != h.Dev) continue;
      const AnswerVerdict v = TakeAnswer(gAsked, i, h, bytes, n, from, s->Password, arrivalNs, nowMs);
      if (v == kAnswerUnasked) continue;
      NetTrace(4, "*D");
      matched = true;
      if (v == kAnswerWrongPassword) {
        // Not the peer's (it answers with its own value or an error): dropped,
        // counted, one line per episode; the request waits for the real answer.
        NetTrace(2, "Bad UDP password - Ident=%u  Device= %u  Index=%u  dropped: %u ", h.Ident, h.Dev,
                 static_cast<unsigned>(i), static_cast<unsigned>(WrongPasswordDrops(gAsked, i)));
        if (NewEpisode(gDroppedLastMs[i], nowMs)) SlotName(s, droppedNames[droppedEpisodes++]);
        continue;
      }
      if (v == kAnswerForged) {
        // One wrong password too many for one request: it ends unanswered,
        // so that guessing needs a request per few values, and the next
        // request leaves from a new port.
        NetTrace(2, "Forged answers - Ident=%u  Device= %u  Index=%u  request ended ", h.Ident, h.Dev,
                 static_cast<unsigned>(i));
        if (NewEpisode(gDroppedLastMs[i], nowMs)) SlotName(s, droppedNames[droppedEpisodes++]);
        if (AnsweredType(h, bytes, n) == SET_RQ) relayRefused = true;
        continue;
      }
      if (v == kAnswerRefused) {
        // The peer refuses the password: only in several exchanges in a row
        // does the slot show it, so one forged refusal changes nothing.
        const int inRow = RefusalsInRow(gAsked, i);
        NetTrace(2, "RS UDP ERROR [%u] : %s (%d in a row)", kUdpWrongPassword, UdpErrorText(kUdpWrongPassword), inRow);
        if (inRow >= kRefusalsInRow) {
          gWrongPassword[i] = true;
          s->ErrorCount = 255;
          SetSlotComm(s, 251, LangText(116), LangText(116));
          if (NewEpisode(gWrongLastMs[i], nowMs)) SlotName(s, refusedNames[refusedEpisodes++]);
        }
        continue;
      }
      gWrongPassword[i] = false;
      if (AnsweredType(h, bytes, n) == SET_RQ) (h.Ident == SET_RQ ? relayAnswered : relayRefused) = true;
      UDP_HandleResponse(bytes, n, i, h);
    }
  }
  if (!matched) NetTrace(2, " answer not asked for: dropped ");
  for (int k = 0; k < refusedEpisodes; ++k) LogSlotEpisode(kTextPasswordRefused, refusedNames[k], from);
  for (int k = 0; k < droppedEpisodes; ++k) LogSlotEpisode(kTextForeignPassword, droppedNames[k], from);

  // The answer to the relayed raw request, or its refusal.
  if (gRelayDest.load() != DestKey(from) || gRelayDev.load() != h.Dev || SMHeader == nullptr) return;
  if (relayAnswered) {
    NetTrace(2, " <- RS \n");
    UDP_SetRQResponse(bytes, n);
  } else if (relayRefused) {
    if (gRelayPending.exchange(false)) {
      MailboxStoreByte(SMHeader->Remote.Status, kMailboxTimeout);
      gRelayOutcome.store(kMailboxTimeout);
    }
  }
}

void UDP_HandleResponse(const uint8_t* bytes, size_t n, int index, const UDPHeader& h) {
  SMDevice* s = Slot(index);
  if (s == nullptr || bytes == nullptr || n < MinAnswerSize(h.Ident)) return;
  const uint8_t* payload = bytes + kUdpHeaderSize;
  switch (h.Ident) {
    case GET_IDENTIF: ApplyIdentif(s, index, payload); break;
    case GET_STATUS: NetTrace(2, "Receive RS UDP GET_STATUS packet ... "); break;
    case GET_DEVDATA: ApplyDeviceData(s, index, payload, h.Dev); break;
    case SET_RQ: NetTrace(2, "Receive RS UDP SET_RQ packet ... "); break;
    case SET_UPSSHUTDOWN:
    case SET_UPSCOMMAND: {
      NetTrace(2, h.Ident == SET_UPSSHUTDOWN ? "Receive RS UDP SET_UPSSHUTDOWN packet ... "
                                             : "Receive RS UDP SET_UPSCOMMAND packet ... ");
      if (SMHeader != nullptr) MailboxSwapByte(SMHeader->Remote.Status, kMailboxSent, kMailboxAnswered);
      break;
    }
    case UDP_ERROR: ApplyError(s, payload); break;
    default: NetTrace(2, "\n\rReceive UNKNOW response [Ident=%u] : ", h.Ident); break;
  }
}

void UDP_SetRQResponse(const uint8_t* bytes, size_t n) {
  if (SMHeader == nullptr || bytes == nullptr || n < kSetRqAnswerSize) return;
  RemoteMailbox& m = SMHeader->Remote;
  if (!gRelayPending.exchange(false)) return;  // no relay waiting: a late or stray answer
  RQAnswer a;
  memcpy(&a, bytes + kUdpHeaderSize, sizeof a);
  uint16_t length = LeWord(a.AnswerLength);
  memcpy(m.Answer, a.Answer, sizeof m.Answer);
  m.AnswerLength = length > kMailboxBytes ? kMailboxBytes : length;
  // A finished status ends the wait; anything else cannot be an outcome.
  uint8_t status = MailboxFinal(a.RQStatus) ? a.RQStatus : static_cast<uint8_t>(kMailboxTimeout);
  MailboxStoreByte(m.Status, status);
  gRelayOutcome.store(status);
}

int UDP_ApplyIdentif(int index) {
  SMDevice* s = Slot(index);
  if (!NetIdentifyMode || s == nullptr) return 1;
  IdentBlockView b;
  memcpy(&b, s->IdentBlock, sizeof b);
  memcpy(s->Name, b.Name, sizeof s->Name);
  s->SerialAddress = b.SerialAddress;
  memcpy(s->AddressText, b.Address, sizeof s->AddressText);
  memcpy(s->ViewerArea + (1108 - 1076), b.SystemText, sizeof b.SystemText);
  s->DeviceType = b.DeviceType;
  s->ConnectionKind = b.ConnectionKind;
  memcpy(s->SerialNumber, b.Serial, sizeof s->SerialNumber);
  s->RemoteDevice = b.RemoteDevice;
  memcpy(s->ViewerArea, b.ProgramText, sizeof b.ProgramText);
  s->IdentWord = b.IdentWord;
  memcpy(s->PRTK, b.PRTK, sizeof s->PRTK);
  return 0;
}

void NET_BeginRelay(const sockaddr_in& dest, uint16_t dev) {
  gRelayOutcome.store(-1);
  gRelayDev.store(dev);
  gRelayDest.store(DestKey(dest));
  gRelayPending.store(true);
}

int NET_RelayOutcome() { return gRelayOutcome.load(); }

void NET_EndRelay() {
  gRelayPending.store(false);
  gRelayDest.store(0);
}

void NET_StartRemoteSlots() {
  ForgetAsked(gAsked, -1);
  int open = 0;
  char names[kDeviceSlots][21];
  char addresses[kDeviceSlots][sizeof(SMDevice::AddressText) + 1];
  {
    DeviceRecordsHold hold;
    for (int i = 0; i < kDeviceSlots; ++i) {
      gWrongPassword[i] = false;
      gWrongLastMs[i] = 0;
      gDroppedLastMs[i] = 0;
      SMDevice* s = SM_DEV[i];
      if (!Configured(s) || !IsNetworkKind(s->ConnectionKind)) continue;
      s->LastRequestTime = 0;
      s->LastAnswerTime = 0;
      s->ErrorCount = 0;
      if (s->Password == 0) {
        SlotName(s, names[open]);
        FIELD_TO_STRING(s->AddressText, addresses[open]);
        ++open;
      }
    }
    gLastPolled = kDeviceSlots - 1;
    gLastPollMs = 0;
  }
  // Without a password anyone who sees the requests can answer them.
  for (int k = 0; k < open; ++k) LogSlotLine(kTextNoPassword, names[k], addresses[k]);
}

uint32_t NET_WrongPasswordDrops(int index) { return WrongPasswordDrops(gAsked, index); }

uint32_t NET_ForgedRequests(int index) { return ForgedRequests(gAsked, index); }

bool NET_TakePortRenewal() { return TakePortRenewal(gAsked); }

void NET_ResetClient() {
  gPolling.store(false);
  NET_EndRelay();
}

int NET_PumpAnswers(int socket, int waitMs) {
  if (socket <= 0) return 0;
  pollfd p{socket, POLLIN, 0};
  if (poll(&p, 1, waitMs) <= 0) return 0;
  uint8_t buf[kUdpReceiveMax];
  int read = 0;
  // Bounded, so a flood cannot keep the waiting thread here.
  for (; read < 16; ++read) {
    sockaddr_in from{};
    int64_t arrivalNs = 0;
    ssize_t n = UDP_ReadDatagram(socket, buf, sizeof buf, &from, &arrivalNs);
    if (n < 0) break;
    if (!UDP_UsableDatagram(n, sizeof buf, from) || static_cast<size_t>(n) < kUdpHeaderSize) continue;
    UDPHeader h;
    memcpy(&h, buf, sizeof h);
    UDP_SwapHeader(&h);
    if (h.RR == kUdpResponse) UDP_DispatchResponse(buf, static_cast<size_t>(n), h, from, arrivalNs);
  }
  return read;
}
