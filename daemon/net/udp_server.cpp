#include "net/udp_server.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>

#include "bounded_text.h"
#include "clock.h"
#include "ini/device_type.h"
#include "ini/ini_image.h"
#include "lang.h"
#include "logs/event_log.h"
#include "net/net_trace.h"
#include "net/password_guard.h"
#include "net/udp_exchange.h"
#include "net/udp_relay.h"
#include "net/udp_socket.h"
#include "shm/device_lock.h"
#include "shm/shm.h"
#include "startup_report.h"
#include "trace.h"

NetUpsCommandHooks NetUpsCommands = {nullptr, nullptr};

namespace {

SMDevice* Slot(int index) {
  if (index < 0 || index >= kDeviceSlots) return nullptr;
  return SM_DEV[index];
}

bool Configured(const SMDevice* s) { return s != nullptr && s->Name[0] != '\0'; }

uint16_t Countdown() { return LoadShutdownCountdown(); }

void PutHeader(UdpExchange& x, const UDPHeader& h) { memcpy(x.response, &h, sizeof h); }

UDPHeader ResponseHeader(const UdpExchange& x) {
  UDPHeader h;
  memcpy(&h, x.response, sizeof h);
  return h;
}

template <typename Record>
void PutPayload(UdpExchange& x, const Record& r) {
  static_assert(kUdpHeaderSize + sizeof(Record) <= kUdpResponseMax, "answer fits the buffer");
  memcpy(x.response + kUdpHeaderSize, &r, sizeof r);
  x.responseLength = kUdpHeaderSize + sizeof r;
}

// "DRAVEL - " and the version number alone, as the identification carries it.
void ProgramText(char* field, size_t width) {
  char title[sizeof ProgramTitle + 1];
  CopyText(title, sizeof title, ProgramTitle[0] != '\0' ? ProgramTitle : "DRAVEL - ");
  if (char* v = strstr(title, "Version")) *v = '\0';
  const char* number = strchr(kSuiteVersion, ' ');
  char text[64];
  snprintf(text, sizeof text, "%s%s", title, number != nullptr ? number + 1 : kSuiteVersion);
  StoreField(field, width, text);
}

// A request of a type outside the table is named on standard error, but only
// a few a minute: a flood of them must not become a flood of lines. Touched
// only by the receive path, which one thread runs at a time.
void ReportUnknownRequest(const UdpExchange& x) {
  constexpr int kShownPerWindow = 3;
  constexpr int64_t kWindowSeconds = 60;
  static int64_t windowStart = 0;
  static int seen = 0;
  const int64_t now = ClockSeconds();
  if (now - windowStart >= kWindowSeconds) {
    if (seen > kShownPerWindow)
      fprintf(stderr, " Unknow UDP request: %d more were not shown\n", seen - kShownPerWindow);
    windowStart = now;
    seen = 0;
  }
  if (++seen <= kShownPerWindow)
    fprintf(stderr, " Unknow UDP request (type %u from %s)%s\n", static_cast<unsigned>(x.header.Ident),
            IP_ToText(x.from.sin_addr), seen == kShownPerWindow ? ": further ones counted for a minute" : "");
}

// The first remote UPS command refused for want of a server password is one
// event-log line; the rest are only traced.
bool gUnprotectedLogged = false;

void LogUnprotectedCommand(const UdpExchange& x) {
  if (gUnprotectedLogged) return;
  gUnprotectedLogged = true;
  char text[160];
  snprintf(text, sizeof text, "%s [%s]", LangText(242), IP_ToText(x.from.sin_addr));
  DebugPrintf("\n\r%s ", text);
  WriteEventLog(text, 99, 0);
}

// One byte of payload, so that the acknowledgment is actually sent.
void PutUpsCommandResult(UdpExchange& x, uint8_t result) {
  x.response[kUdpHeaderSize] = result;
  x.responseLength = kUpsCommandAnswerSize;
}

int RemoteUpsCommand(UdpExchange& x) {
  bool shutdown = x.header.Ident == SET_UPSSHUTDOWN;
  UpsCommandRecord r;
  memcpy(&r, x.request + kUdpHeaderSize, sizeof r);
  uint16_t first = LeWord(r.First), second = LeWord(r.Second);
  unsigned index = static_cast<unsigned>(x.header.Dev) - 1u;
  uint8_t result = 1;
  if (index > 15) {
    NetTrace(2, shutdown ? " UPS SHUTDOWN : bad device number %u \n" : " UPS COMMAND : bad device number %u \n",
             index);
  } else {
    if (shutdown)
      NetTrace(2, " UPS SHUTDOWN DELAY: %u sec     REBOOT:  %u min \n\r", first, second);
    else
      NetTrace(2, " UPS COMMAND : %u     Delay:  %u sec \n", first, second);
    const NetUpsCommandHooks hooks = NetUpsCommands;
    const CommandSource source = PeerSource(x.from.sin_addr.s_addr, ntohs(x.from.sin_port));
    if (shutdown && hooks.upsOff != nullptr) {
      result = hooks.upsOff(static_cast<int>(index), first, second, source) == 0 ? 0 : 1;
    } else if (!shutdown && hooks.upsCommand != nullptr) {
      result = hooks.upsCommand(static_cast<int>(index), first, second, source) == 0 ? 0 : 1;
    }
  }
  PutUpsCommandResult(x, result);
  return 1;
}

void RefuseUpsCommand(UdpExchange& x) { PutUpsCommandResult(x, 1); }

// What the server checks before a request's handler runs, one row per type.
// A type without a row is answered "unknown request".
constexpr UdpRequestRow kRequests[] = {
    // ident, minimum size, handler, trace, needs slot, without password, refusal when ignoring
    {GET_IDENTIF, kUdpHeaderSize, UDP_GetIdentif, "Receive RQ UDP GET_IDENTIF packet ... ", true, false, nullptr},
    {GET_STATUS, kUdpHeaderSize, UDP_GetStatus, "Receive RQ UDP GET_STATUS packet ... ", true, false, nullptr},
    {GET_DEVDATA, kUdpHeaderSize, UDP_GetDevData, "Receive RQ UDP GET_DEVDATA packet ... ", true, false, nullptr},
    // A raw request can carry a UPS-off frame as well as any command can.
    {SET_RQ, kSetRqRequestSize, UDP_SetRQ, nullptr, false, false, UDP_RefuseRQ},
    {SET_UPSSHUTDOWN, kUpsCommandRequestSize, RemoteUpsCommand, "Receive RQ UDP SET_UPSSHUTDOWN packet ... ", false,
     false, RefuseUpsCommand},
    {SET_UPSCOMMAND, kUpsCommandRequestSize, RemoteUpsCommand, "Receive RQ UDP SET_UPSCOMMAND packet ... ", false,
     false, RefuseUpsCommand},
    // Anyone may look for daemons: the browse answers carry no password.
    {GET_BROWSEDATA, kUdpHeaderSize, UDP_GetBrowseData, "Receive RQ UDP GET_BROWSEDATA packet ... ", false, true,
     nullptr},
};

// The request itself, once its header passed: its slot, then the refusal of
// remote UPS commands, then its handler.
void HandleRow(UdpExchange& x, const UdpRequestRow& row) {
  const UDPHeader& in = x.header;
  const bool all = in.Dev == kUdpAllDevices;
  if (row.needsSlot && !all && !Configured(Slot(in.Dev - 1))) {
    SendError(x, kUdpBadDevice);
    return;
  }
  if (row.needsSlot && all) {
    NetTrace(1, "UDP  : Receive Broadcast RESPONSE from [%u] ... OK ", in.Dev);
    return;
  }
  if (row.trace != nullptr) NetTrace(2, "%s", row.trace);
  if (row.refuseIgnoring != nullptr && INI.System.IgnoreRemoteUPSCommands != 0) {
    NetTrace(2, " !!! Ignored remote UPS command !!! \n\r");
    // Its sender showed the password: a refused frame is worth its line.
    // Without a password anyone could fill the log with them.
    if (in.Ident == SET_RQ && INI.System.PasswordProtection != 0) UDP_LogRefusedRQ(x);
    row.refuseIgnoring(x);
    return;
  }
  // Without a server password anyone could switch a UPS off.
  if (row.refuseIgnoring != nullptr && INI.System.PasswordProtection == 0) {
    NetTrace(2, " remote UPS command refused: no server password \n\r");
    LogUnprotectedCommand(x);
    row.refuseIgnoring(x);
    return;
  }
  row.handler(x);
}

}  // namespace

void IdentSystemText(char* field, unsigned width) {
  char text[sizeof SystemText + 1];
  CopyText(text, sizeof text, SystemText);
  if (char* v = strstr(text, "Version")) *v = '\0';
  StoreField(field, width, text);
}

int UDP_GetIdentif(UdpExchange& x) {
  // The request step updates the record meanwhile: fields copied under the lock.
  DeviceRecordsHold hold;
  const SMDevice* s = Slot(x.header.Dev - 1);
  if (s == nullptr) return 0;
  IdentifRecord r{};
  memcpy(r.Name, s->Name, sizeof r.Name);
  memcpy(r.Address, s->AddressText, sizeof r.Address);
  r.RemoteDevice = LeWord(s->RemoteDevice);
  r.SerialAddress = s->SerialAddress;
  IdentSystemText(r.SystemText, sizeof r.SystemText);
  r.DeviceType = s->DeviceType;
  r.ConnectionKind = s->ConnectionKind;
  r.IdentWord = LeWord(s->IdentWord);
  ProgramText(r.ProgramText, sizeof r.ProgramText);
  r.ShutdownCountdown = LeWord(Countdown());
  memcpy(r.PRTK, s->PRTK, sizeof r.PRTK);
  PutPayload(x, r);
  return 1;
}

int UDP_GetStatus(UdpExchange& x) {
  DeviceRecordsHold hold;
  const SMDevice* s = Slot(x.header.Dev - 1);
  if (s == nullptr) return 0;
  StatusRecord r{};
  r.Answered = s->DataValid;
  r.StatusByte = s->StatusByte;
  memcpy(r.StatusText, s->StatusText, sizeof r.StatusText);
  r.CS = s->CS;
  memcpy(r.CommText, s->CommText, sizeof r.CommText);
  r.ShutdownCountdown = LeWord(Countdown());
  PutPayload(x, r);
  return 1;
}

int UDP_GetDevData(UdpExchange& x) {
  DeviceData d;
  uint8_t type = 0;
  {
    DeviceRecordsHold hold;
    const SMDevice* s = Slot(x.header.Dev - 1);
    if (s == nullptr) return 0;
    d = s->Data;
    type = s->DeviceType;
  }
  SwapDeviceData(type, &d);
  PutPayload(x, d);
  return 1;
}

int UDP_GetBrowseData(UdpExchange& x) {
  for (int i = 0; i < kDeviceSlots; ++i) {
    BrowseRecord r{};
    {
      DeviceRecordsHold hold;  // released before the record is sent
      const SMDevice* s = Slot(i);
      if (!Configured(s) || s->DeviceType == kDevJqw) continue;
      memcpy(r.Name, s->Name, sizeof r.Name);
      r.DeviceType = s->DeviceType;
      r.ConnectionKind = s->ConnectionKind;
      memcpy(r.Serial, s->SerialNumber, sizeof r.Serial);
      memcpy(r.PRTK, s->PRTK, sizeof r.PRTK);
      memcpy(r.CommText, s->CommText, sizeof r.CommText);
      memcpy(r.StatusText, s->StatusText, sizeof r.StatusText);
    }
    StoreField(r.Title, sizeof r.Title, ProgramTitle);
    IdentSystemText(r.SystemText, sizeof r.SystemText);
    StoreField(r.OwnAddress, sizeof r.OwnAddress, OwnAddressText());
    r.DeviceNumber = LeWord(static_cast<uint16_t>(i + 1));
    r.ShutdownCountdown = LeWord(Countdown());
    PutPayload(x, r);
    UDPHeader h = ResponseHeader(x);
    h.Size = sizeof r;
    h.Password = 0;
    PutHeader(x, h);
    UDP_SendNow(x);
  }
  return 1;
}

const UdpRequestRow* UDP_FindRequest(uint16_t ident) {
  for (const UdpRequestRow& row : kRequests)
    if (row.ident == ident) return &row;
  return nullptr;
}

size_t UDP_MinRequestSize(uint16_t ident) {
  const UdpRequestRow* row = UDP_FindRequest(ident);
  return row != nullptr ? row->minSize : kUdpHeaderSize;
}

bool UDP_AnsweredWithoutPassword(uint16_t ident) {
  const UdpRequestRow* row = UDP_FindRequest(ident);
  return row != nullptr && row->withoutPassword;
}

int UDP_HandleRequest(UdpExchange& x) {
  const UDPHeader& in = x.header;
  UDPHeader out{in.Ident, in.Dev, 0, 1, 0, 0, kUdpResponse};
  PutHeader(x, out);
  x.responseLength = kUdpHeaderSize;
  NetTrace(4, "*1 ");
  if (in.RR != kUdpRequest) return 0;
  NetTrace(4, "*2 ");
  NetTrace(2, "Decoded device number : %u", in.Dev);
  bool all = in.Dev == kUdpAllDevices;
  uint16_t own = INI.System.PasswordProtection;
  const UdpRequestRow* row = UDP_FindRequest(in.Ident);
  bool checkPassword = own != 0 && (row == nullptr || !row->withoutPassword);
  if (!all && (in.Dev < 1 || in.Dev > kDeviceSlots)) {
    SendError(x, kUdpBadDeviceNumber);
  } else if (checkPassword && in.Password != own) {
    if (PasswordFailed(x.from, ClockSeconds())) return 0;  // guessing: nothing for a while
    SendError(x, kUdpWrongPassword);
  } else if (checkPassword &&
             !PasswordAccepted(x.from, ClockSeconds(), row != nullptr && row->refuseIgnoring != nullptr)) {
    return 0;  // held back: only known peers learn that a password is right
  } else if (row == nullptr) {
    NetTrace(4, "*3 ");
    ReportUnknownRequest(x);
    SendError(x, kUdpUnknownRequest);
  } else {
    NetTrace(4, "*3 ");
    HandleRow(x, *row);
  }
  UDPHeader h = ResponseHeader(x);
  h.Size = static_cast<uint32_t>(x.responseLength - kUdpHeaderSize);
  PutHeader(x, h);
  return 1;
}
