#include "net/udp_receive.h"

#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "clock.h"
#include "ini/ini_image.h"
#include "net/answer_budget.h"
#include "net/net_trace.h"
#include "net/udp_client.h"
#include "net/udp_exchange.h"
#include "net/udp_server.h"
#include "net/udp_socket.h"
#include "trace.h"

namespace {

// Keeps a second thread out of the receive path (a restarted network thread
// clears it through NET_ResetGroup).
std::atomic<bool> gInside{false};

// An error answer given before any work was done (bad or unknown device,
// wrong password, unknown type): the request cost no more than junk, so a
// flood of them must not take the turns of valid requests. A locked mailbox
// is answered only after a wait and counts as a request carried out.
bool RefusedForForm(const UdpExchange& x) {
  if (x.responseLength < kUdpHeaderSize + 3) return false;
  UDPHeader h;
  memcpy(&h, x.response, sizeof h);
  if (h.Ident != UDP_ERROR) return false;
  uint16_t code = static_cast<uint16_t>(x.response[kUdpHeaderSize + 1] | x.response[kUdpHeaderSize + 2] << 8);
  return code != kUdpRqLock;
}

}  // namespace

void NET_ClearReceiveFlag() { gInside.store(false); }

int UDP_Receive(int socket) {
  if (socket <= 0) return kUdpNoSocket;
  if (gInside.exchange(true)) return kUdpAlreadyInside;
  uint8_t buf[kUdpReceiveMax];
  sockaddr_in from{};
  int64_t arrivalNs = 0;
  ssize_t n = UDP_ReadDatagram(socket, buf, sizeof buf, &from, &arrivalNs);
  int result = kUdpHandled;
  if (n < 0) {
    result = errno == EAGAIN || errno == EWOULDBLOCK ? kUdpNothing : kUdpReceiveFailed;
  } else {
    NetTrace(2, "*");
    NetTrace(2, "!");
    result = kUdpDropped;
    if (UDP_UsableDatagram(n, sizeof buf, from)) {
      if (NetTraceOn(3)) NetTrace(3, "received %d bytes from %s: \n", static_cast<int>(n), IP_ToText(from.sin_addr));
      NetTraceBytes("", buf, static_cast<size_t>(n));
      result = UDP_ProcessDatagram(socket, buf, static_cast<size_t>(n), from, arrivalNs);
    }
  }
  gInside.store(false);
  return result;
}

int UDP_ProcessDatagram(int socket, const uint8_t* bytes, size_t n, const sockaddr_in& from, int64_t arrivalNs) {
  if (bytes == nullptr || n < kUdpHeaderSize) {
    NetTrace(2, " short datagram dropped ");
    return kUdpDropped;
  }
  UDPHeader h;
  memcpy(&h, bytes, sizeof h);
  UDP_SwapHeader(&h);
  if (h.RR == kUdpResponse) {
    UDP_DispatchResponse(bytes, n, h, from, arrivalNs);
    return kUdpAnswerRead;
  }
  if (h.RR != kUdpRequest || n < UDP_MinRequestSize(h.Ident)) {
    NetTrace(2, " malformed request dropped ");
    return kUdpDropped;
  }
  // Without the server role the daemon answers nothing, also not on the
  // socket it polls its network devices from.
  if (INI.Network.Server == 0) {
    NetTrace(2, " request dropped: not a server ");
    return kUdpDropped;
  }
  if (NetTraceOn(2)) NetTrace(2, "UDP  : Receive REQUEST from [%s] ... OK ", IP_ToText(from.sin_addr));
  // Browse answers are many datagrams for one: a source gets them seldom.
  if (h.Ident == GET_BROWSEDATA && !BrowseWithinBudget(from.sin_addr.s_addr, ClockMilliseconds())) {
    NetTrace(2, " browse request dropped: answered to this source lately ");
    return kUdpDropped;
  }
  UdpExchange x;
  x.socket = socket;
  x.from = from;
  x.request = bytes;
  x.requestLength = n;
  x.header = h;
  // Nothing to answer here means refused unheard (a source held back for
  // guessing the password): as cheap as junk.
  if (UDP_HandleRequest(x) == 0) return kUdpDropped;
  if (!AnswerWithinBudget(from.sin_addr.s_addr, n, x.responseLength, ClockMilliseconds())) {
    NetTrace(2, " answer dropped: this source had its larger answers for the second ");
    return kUdpDropped;
  }
  int result = RefusedForForm(x) ? kUdpDropped : kUdpHandled;
  if (NetTraceLevel >= 4) NetTraceBytes("OutPacket1:", x.response, x.responseLength < 25 ? x.responseLength : 25);
  UDPHeader out;
  memcpy(&out, x.response, sizeof out);
  // Only an answer to a request that passed the password check carries the
  // daemon's password value: error answers and browse answers carry 0.
  if (INI.System.PasswordProtection != 0 && out.Ident != UDP_ERROR && !UDP_AnsweredWithoutPassword(out.Ident))
    out.Password = INI.System.PasswordProtection;
  UDP_SwapHeader(&out);
  memcpy(x.response, &out, sizeof out);
  if (NetTraceLevel >= 4) NetTraceBytes("OutPacket2:", x.response, x.responseLength < 25 ? x.responseLength : 25);
  UDP_SendResponse(x);
  return result;
}
