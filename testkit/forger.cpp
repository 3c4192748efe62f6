/*
 * Writes the IPv4 and UDP headers by hand, so the source port can be one that another socket
 * holds.
 */
#include "forger.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

// IPPROTO_RAW means the caller supplies the IP header; without the privilege fd_ is -1 and ok() is
// false.
Forger::Forger() : fd_(socket(AF_INET, SOCK_RAW, IPPROTO_RAW)) {}

Forger::~Forger() {
  if (fd_ >= 0) close(fd_);
}

void Forger::Send(uint16_t fromPort, uint16_t toPort, const Bytes& payload) {
  // 20 bytes of IP header and 8 of UDP: a 16-byte payload makes a packet of 44 and a UDP length of
  // 24. The IP checksum stays zero here, as the kernel fills it in.
  Bytes packet(28 + payload.size(), 0);
  packet[0] = 0x45;
  packet[2] = static_cast<uint8_t>(packet.size() >> 8);
  packet[3] = static_cast<uint8_t>(packet.size());
  packet[8] = 64;
  packet[9] = IPPROTO_UDP;
  const uint8_t loopback[4] = {127, 0, 0, 1};
  memcpy(&packet[12], loopback, 4);
  memcpy(&packet[16], loopback, 4);
  const size_t udpLength = 8 + payload.size();
  const uint8_t udp[8] = {static_cast<uint8_t>(fromPort >> 8), static_cast<uint8_t>(fromPort),
                          static_cast<uint8_t>(toPort >> 8),   static_cast<uint8_t>(toPort),
                          static_cast<uint8_t>(udpLength >> 8), static_cast<uint8_t>(udpLength), 0, 0};
  memcpy(&packet[20], udp, 8);
  memcpy(&packet[28], payload.data(), payload.size());
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sendto(fd_, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}
