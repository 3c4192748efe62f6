// Receiving one datagram and dispatching it as a request (answered through
// the server) or an answer (applied by the client).
#pragma once
#include <netinet/in.h>

#include <cstddef>
#include <cstdint>

#include "net/udp_wire.h"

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
// kUdpHandled, kUdpDropped or kUdpAnswerRead as UDP_Receive does. arrivalNs:
// the datagram's arrival stamp (0 unknown).
int UDP_ProcessDatagram(int socket, const uint8_t* bytes, size_t n, const sockaddr_in& from, int64_t arrivalNs = 0);

// Lets a restarted network thread into the receive path again.
void NET_ClearReceiveFlag();
