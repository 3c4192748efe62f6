#include "net/udp_receive.h"

#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "ini/ini_image.h"
#include "net/net_trace.h"
#include "net/udp_client.h"
#include "net/udp_server.h"
#include "net/udp_socket.h"
#include "trace.h"

namespace {

// Keeps a second thread out of the receive path (a restarted network thread
// clears it through NET_ResetGroup).
std::atomic<bool> gInside{false};

// Reads one datagram without waiting. Returns its real length (which may
// exceed the buffer), or -1 with errno set.
ssize_t ReadDatagram(int socket, uint8_t* buf, size_t size, sockaddr_in* from) {
  socklen_t len = sizeof *from;
  memset(from, 0, sizeof *from);
  return recvfrom(socket, buf, size, MSG_DONTWAIT | MSG_TRUNC, reinterpret_cast<sockaddr*>(from), &len);
}

// Empty and oversize datagrams are read and dropped, never left waiting.
bool Usable(ssize_t n, size_t size, const sockaddr_in& from) {
  if (n == 0) {
    NetTrace(2, " empty datagram dropped ");
    return false;
  }
  if (static_cast<size_t>(n) > size) {
    NetTrace(2, " oversize datagram (%ld bytes) dropped ", static_cast<long>(n));
    return false;
  }
  return from.sin_family == AF_INET;
}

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
  ssize_t n = ReadDatagram(socket, buf, sizeof buf, &from);
  int result = kUdpHandled;
  if (n < 0) {
    result = errno == EAGAIN || errno == EWOULDBLOCK ? kUdpNothing : kUdpReceiveFailed;
  } else {
    NetTrace(2, "*");
    NetTrace(2, "!");
    result = kUdpDropped;
    if (Usable(n, sizeof buf, from)) {
      NetTrace(3, "received %d bytes from %s: \n", static_cast<int>(n), IP_ToText(from.sin_addr));
      NetTraceBytes("", buf, static_cast<size_t>(n));
      result = UDP_ProcessDatagram(socket, buf, static_cast<size_t>(n), from);
    }
  }
  gInside.store(false);
  return result;
}

int UDP_ProcessDatagram(int socket, const uint8_t* bytes, size_t n, const sockaddr_in& from) {
  if (bytes == nullptr || n < kUdpHeaderSize) {
    NetTrace(2, " short datagram dropped ");
    return kUdpDropped;
  }
  UDPHeader h;
  memcpy(&h, bytes, sizeof h);
  UDP_SwapHeader(&h);
  if (h.RR == kUdpResponse) {
    UDP_DispatchResponse(bytes, n, h, from);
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
  NetTrace(2, "UDP  : Receive REQUEST from [%s] ... OK ", IP_ToText(from.sin_addr));
  UdpExchange x;
  x.socket = socket;
  x.from = from;
  x.request = bytes;
  x.requestLength = n;
  x.header = h;
  // Nothing to answer here means refused unheard (a source held back for
  // guessing the password): as cheap as junk.
  if (UDP_HandleRequest(x) == 0) return kUdpDropped;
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

int UDP_SendResponse(const UdpExchange& x) {
  if (x.socket <= 0) return 9;
  NetTrace(2, "UDP  : Send RESPONSE packet to [%s] ... OK ", IP_ToText(x.from.sin_addr));
  if (x.responseLength <= kUdpHeaderSize || x.responseLength > sizeof x.response) {
    NetTrace(2, "NO DATA - SEND RESPONSE ABORTED ! ");
    return 1;
  }
  NetTrace(3, "sent %d bytes to %s: \n", static_cast<int>(x.responseLength), IP_ToText(x.from.sin_addr));
  NetTraceBytes("", x.response, x.responseLength);
  if (sendto(x.socket, x.response, x.responseLength, MSG_DONTWAIT | MSG_NOSIGNAL,
             reinterpret_cast<const sockaddr*>(&x.from), sizeof x.from) < 0)
    NetTrace(4, " Function: sendto Error: %u ", static_cast<unsigned>(errno));
  return 0;
}

int UDP_SendNow(UdpExchange& x) {
  UDPHeader h;
  memcpy(&h, x.response, sizeof h);
  UDPHeader wire = h;
  UDP_SwapHeader(&wire);
  memcpy(x.response, &wire, sizeof wire);
  int rc = UDP_SendResponse(x);
  memcpy(x.response, &h, sizeof h);  // the caller goes on in host order
  return rc;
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
    ssize_t n = ReadDatagram(socket, buf, sizeof buf, &from);
    if (n < 0) break;
    if (!Usable(n, sizeof buf, from) || static_cast<size_t>(n) < kUdpHeaderSize) continue;
    UDPHeader h;
    memcpy(&h, buf, sizeof h);
    UDP_SwapHeader(&h);
    if (h.RR == kUdpResponse) UDP_DispatchResponse(buf, static_cast<size_t>(n), h, from);
  }
  return read;
}
