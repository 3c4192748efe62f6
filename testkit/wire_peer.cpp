/*
 * Builds and reads the protocol's datagrams byte by byte and exchanges them over a UDP socket.
 * Multi-byte numbers are little-endian, and the writers grow the buffer as needed while the
 * readers return a marker value or a shorter text when the data ends early. Request() and Answer()
 * share one header builder and differ in the RR field and in what Size counts. Peer remembers the
 * sender of the last datagram received, so Reply() needs a successful Receive() before it.
 */
#include "wire_peer.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

// The bytes 34 12 read as 0x1234. A field past the end gives 0xDEAD, so a short datagram fails a
// comparison instead of reading out of bounds.
uint16_t U16(const Bytes& b, size_t off) {
  return off + 2 <= b.size() ? static_cast<uint16_t>(b[off] | (b[off + 1] << 8)) : 0xDEAD;
}

uint32_t U32(const Bytes& b, size_t off) {
  if (off + 4 > b.size()) return 0xDEADBEEF;
  return static_cast<uint32_t>(b[off]) | static_cast<uint32_t>(b[off + 1]) << 8 |
         static_cast<uint32_t>(b[off + 2]) << 16 | static_cast<uint32_t>(b[off + 3]) << 24;
}

void Put16(Bytes& b, size_t off, uint16_t v) {
  if (b.size() < off + 2) b.resize(off + 2);
  b[off] = static_cast<uint8_t>(v & 0xFF);
  b[off + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(Bytes& b, size_t off, uint32_t v) {
  Put16(b, off, static_cast<uint16_t>(v & 0xFFFF));
  Put16(b, off + 2, static_cast<uint16_t>(v >> 16));
}

std::string Text(const Bytes& b, size_t off, size_t width) {
  std::string s;
  for (size_t i = off; i < off + width && i < b.size() && b[i] != 0; ++i) s += static_cast<char>(b[i]);
  return s;
}

void PutText(Bytes& b, size_t off, size_t width, const std::string& s) {
  if (b.size() < off + width) b.resize(off + width);
  // The rest of the field is filled with NULs; a text of width characters or more is cut and
  // leaves no terminator, which Text() accepts.
  for (size_t i = 0; i < width; ++i) b[off + i] = i < s.size() ? static_cast<uint8_t>(s[i]) : 0;
}

namespace {
Bytes Datagram(uint16_t ident, uint16_t dev, uint16_t password, uint16_t rr, const Bytes& payload, bool sizeIsWhole) {
  Bytes b(16, 0);
  Put16(b, 0, ident);
  Put16(b, 2, dev);
  Put16(b, 4, 0);
  Put16(b, 6, 1);
  // For a 6-byte payload Size is 22 when the header counts and 6 when it does not.
  Put32(b, 8, static_cast<uint32_t>(sizeIsWhole ? 16 + payload.size() : payload.size()));
  Put16(b, 12, password);
  Put16(b, 14, rr);
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}
}  // namespace

Bytes Request(uint16_t ident, uint16_t dev, uint16_t password, const Bytes& payload) {
  return Datagram(ident, dev, password, 0, payload, true);
}

Bytes Answer(uint16_t ident, uint16_t dev, uint16_t password, const Bytes& payload) {
  return Datagram(ident, dev, password, 1, payload, false);
}

Peer::Peer(uint16_t port, const char* host) {
  fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  int on = 1;
  setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(port == 0 ? INADDR_LOOPBACK : INADDR_ANY);
  if (host != nullptr) inet_pton(AF_INET, host, &a.sin_addr);
  a.sin_port = htons(port);
  bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
}

Peer::~Peer() {
  if (fd_ >= 0) close(fd_);
}

void Peer::SendTo(uint16_t port, const Bytes& datagram, const char* host) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  inet_pton(AF_INET, host, &a.sin_addr);
  a.sin_port = htons(port);
  sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
}

Bytes Peer::Receive(int timeoutMs, sockaddr_in* from) {
  pollfd p{fd_, POLLIN, 0};
  // An empty result stands for a timeout, an error or a datagram without bytes alike.
  if (poll(&p, 1, timeoutMs) <= 0) return {};
  Bytes b(4096);
  sockaddr_in a{};
  socklen_t len = sizeof a;
  ssize_t n = recvfrom(fd_, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&a), &len);
  if (n < 0) return {};
  b.resize(static_cast<size_t>(n));
  last_ = a;
  if (from != nullptr) *from = a;
  return b;
}

void Peer::Reply(const Bytes& datagram) {
  sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&last_), sizeof last_);
}

std::vector<Bytes> Peer::ReceiveAll(int timeoutMs) {
  std::vector<Bytes> all;
  // The deadline covers the whole collection, so each Receive() gets only the time left and steady
  // traffic cannot prolong the wait.
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
    if (left <= 0) break;
    Bytes b = Receive(left);
    if (b.empty()) break;
    all.push_back(b);
  }
  return all;
}
