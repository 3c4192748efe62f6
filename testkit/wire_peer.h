// A UDP peer for the tests that knows the protocol only from its byte layout:
// datagrams are built and read at explicit offsets, never through the daemon's
// own records, so the tests check those records.
#pragma once
#include <netinet/in.h>

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

uint16_t U16(const Bytes& b, size_t off);
uint32_t U32(const Bytes& b, size_t off);
void Put16(Bytes& b, size_t off, uint16_t v);
void Put32(Bytes& b, size_t off, uint32_t v);
// The text of a fixed-width field (up to its first NUL or its width).
std::string Text(const Bytes& b, size_t off, size_t width);
void PutText(Bytes& b, size_t off, size_t width, const std::string& s);

// A 16-byte header (RR 0, ActualPacket 0, TotalPackets 1, Size = whole
// datagram) followed by the payload.
Bytes Request(uint16_t ident, uint16_t dev, uint16_t password, const Bytes& payload = Bytes{'*', '*', '0', '2', '0', '0'});
// An answer as the daemon sends it: RR 1, Size = payload length.
Bytes Answer(uint16_t ident, uint16_t dev, uint16_t password, const Bytes& payload);

class Peer {
 public:
  // Bound to 127.0.0.1 at port (0: any free port), or to another loopback
  // address at any free port.
  explicit Peer(uint16_t port = 0, const char* host = nullptr);
  ~Peer();
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  uint16_t port() const { return port_; }
  int fd() const { return fd_; }
  void SendTo(uint16_t port, const Bytes& datagram, const char* host = "127.0.0.1");
  // The next datagram within timeoutMs (empty when none); from receives the sender.
  Bytes Receive(int timeoutMs, sockaddr_in* from = nullptr);
  // Answers to the sender of the last received datagram.
  void Reply(const Bytes& datagram);
  // Every datagram arriving within timeoutMs.
  std::vector<Bytes> ReceiveAll(int timeoutMs);

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
  sockaddr_in last_{};
};
