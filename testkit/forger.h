// Sends UDP datagrams on loopback with a source port of its choosing, as an
// off-path forger does (raw socket: needs CAP_NET_RAW).
#pragma once
#include <cstdint>

#include "wire_peer.h"

class Forger {
 public:
  Forger();
  ~Forger();
  Forger(const Forger&) = delete;
  Forger& operator=(const Forger&) = delete;
  bool ok() const { return fd_ >= 0; }
  // One datagram from 127.0.0.1:fromPort to 127.0.0.1:toPort.
  void Send(uint16_t fromPort, uint16_t toPort, const Bytes& payload);

 private:
  int fd_;
};
