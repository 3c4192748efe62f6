#include "udp_link.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "bounded_text.h"
#include "browse_table.h"
#include "clock.h"
#include "ini/ini_image.h"
#include "lang.h"
#include "net/asked_requests.h"
#include "net/ident_block.h"
#include "net/net_trace.h"
#include "net/udp_socket.h"
#include "shm/shm.h"
#include "startup_report.h"
#include "status_word.h"
#include "trace.h"

std::atomic<int> ViewerSocket{0};
std::mutex SocketMutex;
std::atomic<uint16_t> ViewerPort{0};

namespace {

constexpr int64_t kAnswerWaitSeconds = 4;
constexpr int kTimeoutsForLost = 2;  // more than this many: communication lost
constexpr uint8_t kCsLost = 254;     // communication lost (above 200)

// The password check holds the socket.
std::atomic<bool> gTaken{false};
// The requests of the poll, the password check and the commands still open.
AskedRequests gAsked;

// Browse answers are taken from this port (the one the broadcast went to),
// and only while a browse runs: 0 otherwise.
std::atomic<uint16_t> gBrowsePort{0};

uint16_t BasePort() {
  uint16_t port = SMHeader != nullptr ? __atomic_load_n(&SMHeader->PassivePort, __ATOMIC_ACQUIRE) : 0;
  return port != 0 ? port : EffectivePort(INI);
}

void StoreHeaderPort(uint16_t* field, uint16_t value) { __atomic_store_n(field, value, __ATOMIC_RELEASE); }

void AddressText(in_addr a, char (&out)[INET_ADDRSTRLEN]) {
  if (inet_ntop(AF_INET, &a, out, sizeof out) == nullptr) out[0] = '\0';
}

bool Matches(const LinkTarget& t, const sockaddr_in& from, uint16_t dev) {
  return t.valid && t.address == from.sin_addr.s_addr && t.port == ntohs(from.sin_port) && t.dev == dev;
}

bool KnownAnswer(uint16_t ident) {
  switch (ident) {
    case GET_IDENTIF: case GET_STATUS: case GET_DEVDATA: case SET_RQ: case SET_UPSSHUTDOWN:
    case SET_UPSCOMMAND: case GET_BROWSEDATA: case UDP_ERROR: return true;
    default: return false;
  }
}

void LocalTimeText(int64_t now, char (&field)[30]) {
  time_t t = static_cast<time_t>(now);
  char text[32] = "";
  if (ctime_r(&t, text) == nullptr) text[0] = '\0';
  text[strcspn(text, "\n")] = '\0';
  SetRecordText(field, text);
}

void ViewerApplyIdentif(SMDevice* r) {
  IdentBlockView b;
  memcpy(&b, r->IdentBlock, sizeof b);
  memcpy(r->Name, b.Name, sizeof r->Name);
  r->SerialAddress = b.SerialAddress;
  memcpy(r->AddressText, b.Address, sizeof r->AddressText);
  // System text (at most 30 characters) and program text, terminated.
  char* system = reinterpret_cast<char*>(r->ViewerArea) + (1108 - 1076);
  FieldToString(b.SystemText, sizeof b.SystemText, system, sizeof b.SystemText + 1);
  FieldToString(b.ProgramText, sizeof b.ProgramText, reinterpret_cast<char*>(r->ViewerArea),
                sizeof b.ProgramText + 1);
  r->DeviceType = b.DeviceType;
  r->ConnectionKind = b.ConnectionKind;
  r->RemoteDevice = b.RemoteDevice;
  r->IdentWord = b.IdentWord;
  memcpy(r->PRTK, b.PRTK, sizeof r->PRTK);
}

void ApplyIdentifAnswer(SMDevice* r, const uint8_t* payload, const char* sender, bool identify) {
  NetTrace(2, "Receive RS UDP GET_IDENTIF packet ... ");
  IdentifRecord a;
  memcpy(&a, payload, sizeof a);
  IdentBlockView b;
  memcpy(&b, r->IdentBlock, sizeof b);
  ApplyIdentifRecord(a, &b);
  StoreField(b.Address, sizeof b.Address, sender);
  // Every text of the answer is shown somewhere: none may drive the screen.
  BlankFieldControlChars(b.Name, sizeof b.Name);
  BlankFieldControlChars(b.SystemText, sizeof b.SystemText);
  BlankFieldControlChars(b.ProgramText, sizeof b.ProgramText);
  BlankFieldControlChars(b.PRTK, sizeof b.PRTK);
  memcpy(r->IdentBlock, &b, sizeof b);
  if (identify) ViewerApplyIdentif(r);
}

void ApplyDeviceData(SMDevice* r, uint16_t dev, const uint8_t* payload, int64_t now) {
  char name[sizeof r->Name + 1];
  FIELD_TO_STRING(r->Name, name);
  NetTrace(2, "Receive RS UDP GET_DEVDATA packet for device %u [%s]", dev, name);
  memcpy(&r->Data, payload, sizeof r->Data);
  SwapDeviceData(r->DeviceType, &r->Data);
  if (r->DeviceType == 8) r->Data.CommStatusCopy = 0;
  r->CS = r->Data.CommStatusCopy;
  SetRecordText(r->CommText, r->Data.CommTextCopy, sizeof r->Data.CommTextCopy);
  SetRecordText(r->StatusText, r->Data.StatusTextCopy, sizeof r->Data.StatusTextCopy);
  r->LastAnswerTime = now;
  if (r->CS == 0) {
    r->DataValid = 1;
    r->ErrorCount = 0;
    LocalTimeText(now, r->LastAnswerText);
    r->StatusByte = r->Data.StatusByteCopy;
  }
  ViewerCalcStatusWord(r, now);
}

void ApplyError(SMDevice* r, const uint8_t* payload, int64_t now) {
  ErrorRecord e;
  memcpy(&e, payload, sizeof e);
  uint16_t code = LeWord(e.Code);
  NetTrace(2, "RS UDP ERROR [%u] : %s", code, UdpErrorText(code));
  r->LastAnswerTime = now;
  if (code == kUdpWrongPassword) {
    r->CS = 251;
    r->ErrorCount = 255;
  } else if (r->CS < 200) {
    r->CS = 255;
    SetRecordText(r->CommText, "TCPIP Error");
    SetRecordText(r->StatusText, LangText(539));
  }
  ViewerCalcStatusWord(r, now);
}

// One answer from the record's own target.
void ApplyToRecord(SMDevice* r, const UDPHeader& h, const uint8_t* payload, const char* sender, bool identify,
                   int64_t now) {
  if (!AnswerPasswordFits(h.Ident, h.Password, r->Password)) {
    r->CS = 251;
    r->ErrorCount = 255;
    NetTrace(2, "Bad UDP password");
    return;
  }
  switch (h.Ident) {
    case GET_IDENTIF: ApplyIdentifAnswer(r, payload, sender, identify); break;
    case GET_STATUS: NetTrace(2, "Receive RS UDP GET_STATUS packet ... "); break;
    case GET_DEVDATA: ApplyDeviceData(r, h.Dev, payload, now); break;
    case UDP_ERROR: ApplyError(r, payload, now); break;
    default: break;
  }
}

void SetBothTexts(SMDevice& r, const char* text) {
  SetRecordText(r.StatusText, text);
  SetRecordText(r.CommText, text);
}

// Steps a and b of the remote poll; the record lock is held on entry and exit.
void PollRemote(std::unique_lock<std::mutex>& lock) {
  SMDevice& r = *WorkingDevice;
  // A refused password is never sent again by itself: each try would spend
  // the daemon's budget of wrong passwords and lock everyone else out.
  if (PollRefused) {
    r.CS = 251;
    r.ErrorCount = 255;
    RemoteTimeouts = 3;
    SetBothTexts(r, LangText(753));
    r.DataValid = 0;
    return;
  }
  if (PollTime - RemoteRequestTime >= static_cast<int64_t>(INI.Network.CheckRate)) {
    uint16_t type;
    if (r.DeviceType != 0 && (RemoteRequestStep == 0 || RemoteRequestStep == 1)) {
      ++RemoteRequestStep;
      type = GET_DEVDATA;
    } else {
      RemoteRequestStep = 0;
      type = GET_IDENTIF;
    }
    RemoteRequestTime = PollTime;
    if (RemoteAnswerTime == 0) RemoteAnswerTime = PollTime;
    char host[kRemoteHostSize];
    CopyText(host, sizeof host, RemoteHost);
    const uint16_t number = RemoteDeviceNumber;
    const uint16_t password = r.Password;
    const unsigned step = RemoteRequestStep;
    char typeText[sizeof r.PRTK + 1];
    FIELD_TO_STRING(r.PRTK, typeText);
    lock.unlock();
    LinkTarget target{};
    int rc = ResolveRequestTarget(host, type, number, 3, &target);
    lock.lock();
    if (rc == 0 && SelectedDevice == kSelectRemote && RemoteDeviceNumber == number &&
        strcmp(RemoteHost, host) == 0) {
      // A new selection starts its refusals and drops from nothing.
      if (!PollTarget.valid) ForgetAsked(gAsked, kAskedByPoll);
      PollTarget = target;
      if (!PollOutstanding) {
        PollOutstanding = true;
        PollOutstandingSince = PollTime;
      }
      lock.unlock();
      int socket = gTaken.load() ? 0 : ViewerSocket.load();
      SendToTarget(socket, type, target, nullptr, 0, password, kAskedByPoll);
      NetTrace(1, "TCPIP request %u [%u] to %s [%u] : %s\n", step, type, host, number, typeText);
      lock.lock();
    }
    if (WorkingDevice == nullptr) return;
  }
  // Only a request that is still unanswered can time out.
  if (PollOutstanding) {
    int64_t since = RemoteAnswerTime > PollOutstandingSince ? RemoteAnswerTime : PollOutstandingSince;
    if (PollTime - since > kAnswerWaitSeconds) {
      if (RemoteTimeouts < 255) ++RemoteTimeouts;
      NetTrace(1, "TCPIP Timeout [CommStatus: %u  Error: %d]\n", WorkingDevice->CS, RemoteTimeouts);
      RemoteAnswerTime = PollTime;
    }
  }
  SMDevice& w = *WorkingDevice;
  if (w.ErrorCount == 255 && w.CS == 251) {
    RemoteTimeouts = 3;
    SetBothTexts(w, LangText(380));
    w.DataValid = 0;
  } else if (RemoteTimeouts > kTimeoutsForLost) {
    w.CS = kCsLost;
    SetBothTexts(w, LangText(379));
    w.DataValid = 0;
  }
}

// A local device: the slot copy and the daemon's liveness. false: no segment.
bool PollLocal(uint16_t selected) {
  if (SMHeader == nullptr) return false;
  SMDevice& r = *WorkingDevice;
  if (selected < kDeviceSlots && SM_DEV[selected] != nullptr) {
    memcpy(&r, SM_DEV[selected], sizeof r);
    char* title = reinterpret_cast<char*>(r.ViewerArea);
    CopyText(title, 32, ProgramTitle);
    CopyText(reinterpret_cast<char*>(r.ViewerArea) + (1108 - 1076), sizeof r.ViewerArea - 32, SystemText);
  }
  // The shutdown procedure clears the running flag while the daemon goes on
  // polling: its devices stay shown until the heartbeat stops.
  const int64_t beat = HeaderHeartbeat();
  if (JudgeLocalDaemon(true, HeaderRunning(), beat, PollTime) == kDaemonAbsent) {
    r.DataValid = 0;
    // The copy of a stopped daemon's slot is lost like a silent remote
    // device: its last values must not be shown as live.
    r.CS = kCsLost;
    SetRecordText(r.StatusText, LangText(378));
  }
  return true;
}

int ReceiveOne(int socket, SMDevice* scratch, const LinkTarget* scratchTarget) {
  if (socket <= 0) return kLinkNoSocket;
  uint8_t buffer[kUdpReceiveMax];
  sockaddr_in from{};
  int64_t arrivalNs = 0;
  ssize_t n;
  {
    std::unique_lock<std::mutex> lock(SocketMutex, std::try_to_lock);
    if (!lock.owns_lock()) return kLinkBusy;
    // The whole length, so an oversized datagram is seen as such, and the
    // arrival stamp, so a datagram older than its request is not its answer.
    n = UDP_ReadDatagram(socket, buffer, sizeof buffer, &from, &arrivalNs);
  }
  if (n < 0) return (errno == EAGAIN || errno == EWOULDBLOCK) ? kLinkNothing : kLinkReadError;
  NetTrace(2, "*");
  if (static_cast<size_t>(n) > sizeof buffer) {
    NetTrace(2, " oversized datagram (%ld bytes) dropped ", static_cast<long>(n));
    return kLinkHandled;
  }
  LinkApplyDatagram(buffer, static_cast<size_t>(n), from, scratch, scratchTarget, arrivalNs);
  return kLinkHandled;
}

}  // namespace

bool PollRequestOutstanding() {
  std::lock_guard<std::mutex> lock(RecordMutex);
  return PollOutstanding;
}

bool PollPasswordRefused() {
  std::lock_guard<std::mutex> lock(RecordMutex);
  return PollRefused;
}

void ViewerCalcStatusWord(SMDevice* record, int64_t now) { CalcStatusWordFor(record, now, kStatusRulesViewer); }

int openUdpLink() {
  DebugMessage("\nOpen TCP/IP socket ... ");
  DebugMessage("\n");
  const uint16_t base = EffectivePort(INI);
  // The device data is the daemon's alone: the viewer's ports go into the
  // operators' segment.
  if (OperatorArea* ops = SMOperator) StoreHeaderPort(&ops->PassivePort, base);
  if (ViewerSocket.load() != 0) return 0;
  // A port the kernel picks: answers cannot be aimed at it from off the path.
  if (TraceLevel != 0) DebugMessage("\nOpen TCP/IP active port [0] ... ");
  int s = UDP_Open(0);
  const uint16_t port = s > 0 ? UDP_BoundPort(s) : 0;
  if (s > 0 && port != 0) {
    std::lock_guard<std::mutex> lock(SocketMutex);
    ViewerSocket.store(s);
    ViewerPort.store(port);
    if (OperatorArea* ops = SMOperator) StoreHeaderPort(&ops->ActivePort, port);
    if (TraceLevel != 0) DebugPrintf("OK \n\nSet UDP port parameters !\n Active port : %u \n\n", port);
    return 0;
  }
  UDP_Close(s);
  if (TraceLevel != 0) DebugMessage("ERROR !\n");
  DebugMessage("\nNot free UDP port !");
  return 1;
}

void RenewPortWhenAsked() {
  std::lock_guard<std::mutex> lock(SocketMutex);
  // The password check has the socket: its own exchange goes on undisturbed,
  // and the move waits for the next tick.
  const int s = ViewerSocket.load();
  if (s <= 0 || gTaken.load() || !TakePortRenewal(gAsked)) return;
  if (UDP_Rebind(s) != 0) {
    NetTrace(1, "Cannot move the UDP port\n");
    return;
  }
  const uint16_t port = UDP_BoundPort(s);
  ViewerPort.store(port);
  if (OperatorArea* ops = SMOperator) StoreHeaderPort(&ops->ActivePort, port);
  NetTrace(1, "UDP port moved to %u\n", static_cast<unsigned>(port));
}

uint32_t LinkForgedRequests() { return ForgedRequests(gAsked, kAskedByPoll) + ForgedRequests(gAsked, kAskedByCheck); }

void closeUdpLink() {
  std::lock_guard<std::mutex> lock(SocketMutex);
  int s = ViewerSocket.exchange(0);
  if (s > 0) close(s);
  ViewerPort.store(0);
  gBrowsePort.store(0);
}

int ResolveRequestTarget(const char* address, uint16_t type, uint16_t number, uint8_t kind, LinkTarget* out) {
  LinkTarget t{};
  in_addr a{};
  if (type == GET_BROWSEDATA) {
    a.s_addr = htonl(INADDR_BROADCAST);
  } else if (address == nullptr || ResolveAddressText(address, &a) != 0) {
    NetTrace(2, "ERROR  : Bad request IP address [%s] for device [%u] ", address ? address : "",
                   SMHeader != nullptr ? SMHeader->Dev_RRQ_i : 0);
    return 1;
  }
  const uint16_t base = BasePort();
  switch (kind) {
    case 3: t.port = base; break;
    case 5: t.port = static_cast<uint16_t>(base - 4); break;
    default: return 1;
  }
  t.valid = true;
  t.address = a.s_addr;
  t.dev = number;
  if (out != nullptr) *out = t;
  return 0;
}

int SendToTarget(int socket, uint16_t type, const LinkTarget& target, const uint8_t* payload, size_t length,
                 uint16_t password, LinkAsker asker) {
  if (socket <= 0) return kLinkNoSocket;
  if (payload == nullptr) {
    payload = reinterpret_cast<const uint8_t*>(kUdpPollPayload);
    length = kUdpPollPayloadSize;
  }
  uint8_t datagram[kUdpHeaderSize + 32];
  if (length > sizeof datagram - kUdpHeaderSize) return 1;
  UDPHeader h{LeWord(type), LeWord(target.dev), 0, LeWord(1), LeDword(static_cast<uint32_t>(kUdpHeaderSize + length)),
              LeWord(password), LeWord(kUdpRequest)};
  memcpy(datagram, &h, sizeof h);
  memcpy(datagram + kUdpHeaderSize, payload, length);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = target.address;
  to.sin_port = htons(target.port);
  char text[INET_ADDRSTRLEN];
  AddressText(to.sin_addr, text);
  if (type == GET_BROWSEDATA) gBrowsePort.store(target.port);
  else NoteAsked(gAsked, asker, type, to, target.dev, ClockMilliseconds());
  NetTrace(2, "UDP  : Send REQUEST packet type %u to [%s] ... OK ", type, text);
  ssize_t sent;
  {
    std::lock_guard<std::mutex> lock(SocketMutex);
    sent = sendto(socket, datagram, kUdpHeaderSize + length, MSG_DONTWAIT | MSG_NOSIGNAL,
                  reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  if (sent < 0) NetTrace(4, " Function: sendto Error: %u ", static_cast<unsigned>(errno));
  return 0;
}

int UDP_SendRequest(int socket, uint16_t type, const char* address, uint16_t number, const uint8_t* payload,
                    size_t length, uint8_t kind, uint16_t password, LinkTarget* sentTo) {
  if (socket <= 0) return kLinkNoSocket;
  LinkTarget target{};
  if (ResolveRequestTarget(address, type, number, kind, &target) != 0) return 1;
  if (sentTo != nullptr) *sentTo = target;
  return SendToTarget(socket, type, target, payload, length, password);
}

int UDP_SendRequestIfOpen(uint16_t type, const char* address, uint16_t number, const uint8_t* payload,
                          size_t length, uint8_t kind, uint16_t password, LinkTarget* sentTo) {
  if (gTaken.load()) return kLinkNoSocket;
  return UDP_SendRequest(ViewerSocket.load(), type, address, number, payload, length, kind, password, sentTo);
}

void LinkApplyDatagram(const uint8_t* bytes, size_t n, const sockaddr_in& from, SMDevice* scratch,
                       const LinkTarget* scratchTarget, int64_t arrivalNs) {
  char sender[INET_ADDRSTRLEN];
  AddressText(from.sin_addr, sender);
  if (bytes == nullptr || n < kUdpHeaderSize) {
    NetTrace(2, " short datagram (%zu bytes) from [%s] dropped ", n, sender);
    return;
  }
  UDPHeader h;
  memcpy(&h, bytes, sizeof h);
  h.Ident = LeWord(h.Ident);
  h.Dev = LeWord(h.Dev);
  h.Password = LeWord(h.Password);
  h.RR = LeWord(h.RR);
  NetTrace(2, "UDP  : Receive RESPONSE from [%s] ... OK ", sender);
  if (h.RR != kUdpResponse) {
    NetTrace(2, " not an answer: dropped ");
    return;
  }
  if (!KnownAnswer(h.Ident)) {
    NetTrace(2, "\n\rReceive UNKNOW response [Ident=%u] : ", h.Ident);
    return;
  }
  if (h.Ident == SET_RQ) {
    NetTrace(2, " SET_RQ answer dropped: the viewer sends no raw requests ");
    return;
  }
  if (n < MinAnswerSize(h.Ident)) {
    NetTrace(2, " answer of %zu bytes too short for type %u: dropped ", n, h.Ident);
    return;
  }
  // The payload size it claims must be what arrived, at least its type's own.
  const uint32_t size = LeDword(h.Size);
  if (size > n - kUdpHeaderSize || size < MinAnswerSize(h.Ident) - kUdpHeaderSize) {
    NetTrace(2, " answer claiming %u payload bytes in %zu: dropped ", static_cast<unsigned>(size), n);
    return;
  }
  const uint8_t* payload = bytes + kUdpHeaderSize;
  const uint16_t port = ntohs(from.sin_port);
  if (h.Ident == GET_BROWSEDATA) {
    uint16_t browsePort = gBrowsePort.load();
    if (browsePort == 0 || port != browsePort || h.Dev != kUdpAllDevices) {
      NetTrace(2, " browse answer not asked for: dropped ");
      return;
    }
    BrowseRecord record;
    memcpy(&record, payload, sizeof record);
    AddBrowseAnswer(record, sender);
    return;
  }
  if (h.Ident == SET_UPSSHUTDOWN || h.Ident == SET_UPSCOMMAND) {
    // Only traced: the viewer waits for no acknowledgment.
    if (TakeAnswer(gAsked, kAskedByCommand, h, bytes, n, from, h.Password, arrivalNs, ClockMilliseconds()) !=
        kAnswerTaken)
      NetTrace(2, " acknowledgment not asked for: dropped ");
    else
      NetTrace(2, h.Ident == SET_UPSSHUTDOWN ? "Receive RS UDP SET_UPSSHUTDOWN packet ... "
                                             : "Receive RS UDP SET_UPSCOMMAND packet ... ");
    return;
  }
  const int64_t now = ClockSeconds();
  const int64_t nowMs = ClockMilliseconds();
  if (scratch != nullptr && scratchTarget != nullptr) {
    const AnswerVerdict v =
        TakeAnswer(gAsked, kAskedByCheck, h, bytes, n, from, scratch->Password, arrivalNs, nowMs);
    if (v == kAnswerWrongPassword || v == kAnswerForged) {
      // Not taken: the check waits on for an answer that fits, and only
      // when none comes does it report the password as not fitting.
      NetTrace(2, "Bad UDP password: answer dropped");
      scratch->ErrorCount = kCheckSawOtherPassword;
      return;
    }
    if (v == kAnswerRefused) {
      // The one exchange of the check: the peer's refusal is its answer.
      NetTrace(2, "RS UDP ERROR [%u] : %s", kUdpWrongPassword, UdpErrorText(kUdpWrongPassword));
      scratch->CS = 251;
      scratch->ErrorCount = 255;
      scratch->LastAnswerTime = now;
      return;
    }
    if (v == kAnswerTaken) {
      bool identify;
      {
        std::lock_guard<std::mutex> lock(RecordMutex);
        identify = SelectedDevice == kSelectRemote;
      }
      ApplyToRecord(scratch, h, payload, sender, identify, now);
      return;
    }
  }
  std::lock_guard<std::mutex> lock(RecordMutex);
  // The poll target is forgotten at every new selection: nothing meant for
  // the previous device is taken.
  const AnswerVerdict v = WorkingDevice == nullptr || SelectedDevice != kSelectRemote ||
                                  !Matches(PollTarget, from, h.Dev)
                              ? kAnswerUnasked
                              : TakeAnswer(gAsked, kAskedByPoll, h, bytes, n, from, WorkingDevice->Password,
                                           arrivalNs, nowMs);
  if (v == kAnswerUnasked) {
    NetTrace(2, " answer from [%s:%u] for device %u not asked for: dropped ", sender, port, h.Dev);
    return;
  }
  if (v == kAnswerWrongPassword) {
    // Not the daemon's (it answers with its own value or an error): dropped
    // and counted; the request waits for the real answer.
    NetTrace(2, "Bad UDP password: answer dropped (%u so far)",
             static_cast<unsigned>(WrongPasswordDrops(gAsked, kAskedByPoll)));
    return;
  }
  if (v == kAnswerForged) {
    // More wrong passwords than one request looks at: a forger guesses. The
    // request ends unanswered (it times out as a miss) and the next one
    // leaves from a new port.
    NetTrace(1, "Forged answers: request ended (%u so far)",
             static_cast<unsigned>(ForgedRequests(gAsked, kAskedByPoll)));
    return;
  }
  if (v == kAnswerRefused) {
    // Only the daemon's refusal in several exchanges in a row rests the poll:
    // each further try would spend its budget of wrong passwords.
    const int inRow = RefusalsInRow(gAsked, kAskedByPoll);
    NetTrace(2, "RS UDP ERROR [%u] : %s (%d in a row)", kUdpWrongPassword, UdpErrorText(kUdpWrongPassword), inRow);
    if (inRow >= kRefusalsInRow) {
      NetTrace(2, " polling stops until a password is entered");
      PollRefused = true;
    }
    return;
  }
  ApplyToRecord(WorkingDevice, h, payload, sender, true, now);
  RemoteTimeouts = 0;
  RemoteAnswerTime = PollTime;
  PollOutstanding = false;
}

int UDP_ReceiveIfOpen() {
  if (gTaken.load()) return kLinkNoSocket;
  return ReceiveOne(ViewerSocket.load(), nullptr, nullptr);
}

void drainUdpReplies() {
  // Bounded, so a flood cannot hold the poll thread for ever.
  for (int i = 0; i < 1024 && UDP_ReceiveIfOpen() == kLinkHandled; ++i) {
  }
}

void UDP_BrowseEnded() { gBrowsePort.store(0); }

void receiveUdpIfOpen() {
  if (ViewerSocket.load() != 0) drainUdpReplies();
}

bool TakeSocketForCheck() {
  std::lock_guard<std::mutex> lock(SocketMutex);
  if (ViewerSocket.load() == 0) return false;
  return !gTaken.exchange(true);
}

void ReturnSocketAfterCheck() {
  std::lock_guard<std::mutex> lock(SocketMutex);
  gTaken.store(false);
}

int CheckReceive(SMDevice* scratch, const LinkTarget& scratchTarget) {
  return ReceiveOne(ViewerSocket.load(), scratch, &scratchTarget);
}

int CheckSend(uint16_t type, const char* address, uint16_t number, uint16_t password, LinkTarget* sentTo) {
  LinkTarget target{};
  if (ResolveRequestTarget(address, type, number, 3, &target) != 0) return 1;
  if (sentTo != nullptr) *sentTo = target;
  return SendToTarget(ViewerSocket.load(), type, target, nullptr, 0, password, kAskedByCheck);
}

void pollTick() {
  const int64_t now = ClockSeconds();
  {
    std::lock_guard<std::mutex> lock(RecordMutex);
    PollTime = now;
  }
  if (ViewerSocket.load() != 0) drainUdpReplies();
  RenewPortWhenAsked();
  std::unique_lock<std::mutex> lock(RecordMutex);
  if (WorkingDevice == nullptr) return;
  const uint16_t selected = SelectedDevice;
  if (selected == kSelectRemote) {
    PollRemote(lock);
    if (WorkingDevice == nullptr) return;
  } else if (selected != kSelectNone) {
    if (!PollLocal(selected)) return;
  }
  SMDevice& r = *WorkingDevice;
  if (r.Data.CommStatusCopy > 200 || r.CS > 200) {
    CommLost = 1;
  } else {
    CommLost = 0;
    if (r.DataValid == 0) SetRecordText(r.StatusText, LangText(378));
  }
}
