// One request received by the server and the answer being built for it, and
// the sending of that answer: shared by the server's handlers and the relay.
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

// Sends the answer to the requester: 0 sent, 1 nothing beyond the header, 9 no socket.
int UDP_SendResponse(const UdpExchange& x);
// Sends a finished answer (header in host order) at once, without the password.
int UDP_SendNow(UdpExchange& x);

// Turns the response into a UDP_ERROR answer with the code.
void SendError(UdpExchange& x, uint16_t code);
