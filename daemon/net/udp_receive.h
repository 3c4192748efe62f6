// Receiving one datagram, dispatching it as a request or an answer, and
// sending the answer back to the requester.
#pragma once
#include <netinet/in.h>

#include <cstddef>
#include <cstdint>

#include "net/udp_wire.h"

// One request and the answer being built for it.
struct UdpExchange {
  int socket = 0;      // the socket the request came in on; answers leave from it
  sockaddr_in from{};  // the requester
  const uint8_t* request = nullptr;
  size_t requestLength = 0;
  UDPHeader header{};  // the request's header in host order
  uint8_t response[kUdpResponseMax] = {};
  size_t responseLength = 0;
};

enum UdpReceiveResult {
  kUdpHandled = 0,       // one request read and carried out (answered, or nothing to answer)
  kUdpNothing = 1,       // nothing pending
  kUdpReceiveFailed = 2,
  kUdpDropped = 3,       // one datagram read and dropped for its form, or refused
                         // (bad device, wrong password, unknown type) with an error answer
  kUdpAnswerRead = 4,    // one answer read and handed to the client
  kUdpNoSocket = 9,
  kUdpAlreadyInside = 200,
};

// Reads one datagram from the socket and dispatches it.
int UDP_Receive(int socket);

// The dispatch of one received datagram of n bytes: a request is answered
// through the socket, an answer is applied to the device slots. Anything
// malformed (short, wrong direction) is dropped without effect. Returns
// kUdpHandled, kUdpDropped or kUdpAnswerRead as UDP_Receive does.
int UDP_ProcessDatagram(int socket, const uint8_t* bytes, size_t n, const sockaddr_in& from);

// Sends the answer to the requester: 0 sent, 1 nothing beyond the header, 9 no socket.
int UDP_SendResponse(const UdpExchange& x);
// Sends a finished answer (header in host order) at once, without the password.
int UDP_SendNow(UdpExchange& x);

// While the network thread waits for a relayed answer: reads the datagrams
// waiting on the socket for up to waitMs and applies the answers among them.
// Requests that arrive there meanwhile are dropped. Returns how many
// datagrams were read.
int NET_PumpAnswers(int socket, int waitMs);

// Lets a restarted network thread into the receive path again.
void NET_ClearReceiveFlag();
