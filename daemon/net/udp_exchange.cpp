/*
 * Sends a built answer to its requester, or replaces it with an error. Answers are built with the
 * header in host order; UDP_SendResponse sends the bytes as they stand, so the header must be
 * swapped first, as UDP_SendNow does.
 */
#include "net/udp_exchange.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "net/net_trace.h"
#include "net/udp_socket.h"

int UDP_SendResponse(const UdpExchange& x) {
  if (x.socket <= 0) return 9;
  if (NetTraceOn(2)) NetTrace(2, "UDP  : Send RESPONSE packet to [%s] ... OK ", IP_ToText(x.from.sin_addr));
  // A bare header is refused, so even an acknowledgment needs a payload byte.
  if (x.responseLength <= kUdpHeaderSize || x.responseLength > sizeof x.response) {
    NetTrace(2, "NO DATA - SEND RESPONSE ABORTED ! ");
    return 1;
  }
  if (NetTraceOn(3))
    NetTrace(3, "sent %d bytes to %s: \n", static_cast<int>(x.responseLength), IP_ToText(x.from.sin_addr));
  NetTraceBytes("", x.response, x.responseLength);
  // MSG_DONTWAIT keeps a full send buffer from blocking the thread; a failed send is traced and
  // still returns 0.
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

void SendError(UdpExchange& x, uint16_t code) {
  NetTrace(2, "UDP  : SendError %u ", code);
  UDPHeader h;
  // The header must already be in the response; its Size is left for the caller to set.
  memcpy(&h, x.response, sizeof h);
  h.Ident = UDP_ERROR;
  h.Password = 0;
  memcpy(x.response, &h, sizeof h);
  ErrorRecord e{static_cast<uint8_t>(x.header.Ident & 0xFF), LeWord(code)};
  static_assert(kUdpHeaderSize + sizeof e <= kUdpResponseMax, "answer fits the buffer");
  memcpy(x.response + kUdpHeaderSize, &e, sizeof e);
  x.responseLength = kUdpHeaderSize + sizeof e;
}
