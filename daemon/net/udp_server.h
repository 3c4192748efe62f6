// The handlers of the requests that arrive on the daemon's sockets: each
// builds its answer in the exchange's response buffer.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ups_command_log.h"

struct UdpExchange;

// One row per request type: what the server checks before the handler runs.
struct UdpRequestRow {
  uint16_t ident;
  size_t minSize;                     // shorter datagrams are dropped unread
  int (*handler)(UdpExchange& x);
  const char* trace;                  // level-2 trace before the handler; nullptr: none
  bool needsSlot;                     // a configured device; "all devices" is only traced
  bool withoutPassword;               // asked and answered without the password (answers carry 0)
  void (*refuseIgnoring)(UdpExchange& x);  // its answer under IgnoreRemoteUPSCommands; nullptr: served
};

// The row of a request type; nullptr for a type the server does not know.
const UdpRequestRow* UDP_FindRequest(uint16_t ident);
// The shortest datagram of a request type (the header alone for unknown types).
size_t UDP_MinRequestSize(uint16_t ident);
bool UDP_AnsweredWithoutPassword(uint16_t ident);

// Checks the request's header and dispatches it: 1 an answer was built, 0
// nothing to answer.
int UDP_HandleRequest(UdpExchange& x);

int UDP_GetIdentif(UdpExchange& x);
int UDP_GetStatus(UdpExchange& x);
int UDP_GetDevData(UdpExchange& x);
// Sends one BrowseRecord datagram per device at once; the last one stays in
// the response buffer.
int UDP_GetBrowseData(UdpExchange& x);

// Where remote UPS commands are carried out (the daemon's UPS command senders);
// nullptr = not built into this program, the command is refused. Each returns
// 0 when it took the command, 1 when it refused it.
// source names the requester for the command's event-log line.
struct NetUpsCommandHooks {
  int (*upsOff)(int index, uint16_t delay, uint16_t restart, const CommandSource& source);
  int (*upsCommand)(int index, uint16_t command, uint16_t value, const CommandSource& source);
};
extern NetUpsCommandHooks NetUpsCommands;

// The system text of the answers: the start-up system description cut before
// the word "Version", at most width characters, NUL-padded.
void IdentSystemText(char* field, unsigned width);
