/*
 * Opens, replaces and reads the UDP sockets, and turns addresses and headers into usable or
 * printable form. UDP_Open and UDP_Rebind both build on OpenBound, but only UDP_Open looks up the
 * computer's own address. On the receiving side UDP_ReadDatagram reports the real length and the
 * arrival stamp, and UDP_UsableDatagram then judges that length against the buffer size.
 * Descriptor 0 stands for "not open", so failures return it and the other functions refuse it.
 */
#include "net/udp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "bounded_text.h"
#include "net/net_trace.h"
#include "shm/shm.h"
#include "trace.h"

int PassiveSocket = 0;
int ActiveSocket = 0;

namespace {
// Written when the sockets are opened at start-up, read afterwards.
char gOwnAddress[20] = "";
}  // namespace

namespace {

// The socket itself, without the look-up of the computer's own address.
int OpenBound(uint16_t port) {
  int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) {
    perror("UDP socket");
    return 0;
  }
  int on = 1;
  int flags = fcntl(s, F_GETFL, 0);
  // The arrival stamps tell an answer from a datagram that waited before its
  // request was sent.
  if (flags < 0 || fcntl(s, F_SETFL, flags | O_NONBLOCK) != 0 ||
      setsockopt(s, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
      setsockopt(s, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on) != 0) {
    perror("UDP socket");
    close(s);
    return 0;
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_ANY);
  addr.sin_port = htons(port);
  if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    // Saved at once, since the trace call may change errno.
    int err = errno;
    NetTrace(1, "\n\rBind UDP socket on port %u error %u [%X] !", port, static_cast<unsigned>(err),
             static_cast<unsigned>(err));
    close(s);
    return 0;
  }
  // Socket 0 means "not open" throughout; never hand it out.
  if (s == 0) {
    // Duplicates to the lowest free descriptor from 1 upwards; the duplicate keeps the socket and
    // its binding alive when 0 is closed.
    int moved = fcntl(s, F_DUPFD_CLOEXEC, 1);
    close(s);
    if (moved < 0) return 0;
    s = moved;
  }
  return s;
}

}  // namespace

int UDP_Open(uint16_t port) {
  const int s = OpenBound(port);
  if (s == 0) return 0;
  char host[256] = "";
  // The array starts zeroed and its last byte is withheld from gethostname, so even a cut-off name
  // stays terminated.
  if (gethostname(host, sizeof host - 1) == 0) {
    in_addr own{};
    if (UDP_Resolve(host, &own) == 0 || inet_pton(AF_INET, host, &own) == 1)
      CopyText(gOwnAddress, sizeof gOwnAddress, IP_ToText(own));
    NetTrace(2, "%s [%s] ... ", host, gOwnAddress);
  }
  return s;
}

// Goes through OpenBound rather than UDP_Open, so gOwnAddress is not rewritten while other threads
// may be reading it.
int UDP_Rebind(int socket) {
  if (socket <= 0) return 1;
  const int fresh = OpenBound(0);
  if (fresh == 0) return 1;
  // In place, under the same number: a thread sending meanwhile uses either
  // the old socket or the new one, never a closed or reused descriptor.
  const int r = dup3(fresh, socket, O_CLOEXEC);
  // After a successful dup3 the socket lives on under the old number; after a failed one this
  // discards the new socket.
  close(fresh);
  return r == socket ? 0 : 1;
}

void UDP_Close(int socket) {
  if (socket > 0) close(socket);
}

int UDP_Resolve(const char* name, in_addr* out) {
  if (name == nullptr || out == nullptr) return 1;
  bool digitsAndDots = true;
  for (const char* p = name; *p != '\0'; ++p)
    if (!((*p >= '0' && *p <= '9') || *p == '.')) digitsAndDots = false;
  if (digitsAndDots) return 1;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr) return 1;
  *out = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return 0;
}

int ResolveAddressText(const char* text, in_addr* out) {
  if (UDP_Resolve(text, out) == 0) return 0;
  return inet_pton(AF_INET, text, out) == 1 ? 0 : 1;
}

const char* IP_ToText(in_addr address) {
  static thread_local char text[16];
  unsigned char b[4];
  memcpy(b, &address, 4);
  snprintf(text, sizeof text, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
  return text;
}

const char* OwnAddressText() { return gOwnAddress; }

void UDP_DumpHeader(const UDPHeader& h) {
  if (!DM && !DL) return;
  DebugMessage("\nUDP header:  ");
  DebugPrintf("\n  Ident: %u [%X]", h.Ident, h.Ident);
  DebugPrintf("\n  Dev: %u [%X]", h.Dev, h.Dev);
  DebugPrintf("\n  ActualPacket: %u [%X]", h.ActualPacket, h.ActualPacket);
  DebugPrintf("\n  TotalPackets: %u [%X]", h.TotalPackets, h.TotalPackets);
  DebugPrintf("\n  Size: %u [%X]", h.Size, h.Size);
  DebugPrintf("\n  Password: %u [%X]", h.Password, h.Password);
  DebugPrintf("\n  RR: %u [%X]", h.RR, h.RR);
}

// Swapping twice restores the original, so one function serves sending and receiving, but it must
// run exactly once per direction.
void UDP_SwapHeader(UDPHeader* h) {
  if (h == nullptr) return;
  if (IsBigEndian()) {
    NetTrace(3, "\n\rSwap UDP header ...  ");
    h->Ident = SwapWord(h->Ident);
    h->Dev = SwapWord(h->Dev);
    h->ActualPacket = SwapWord(h->ActualPacket);
    h->TotalPackets = SwapWord(h->TotalPackets);
    h->Size = SwapDword(h->Size);
    h->Password = SwapWord(h->Password);
    h->RR = SwapWord(h->RR);
    NetTrace(3, "OK  ");
  }
  if (NetTraceLevel >= 4) UDP_DumpHeader(*h);
}

void UDP_DumpTestHeader() {
  // Every byte differs, so the order is readable from the dump: Ident appears as 02 01 on a
  // little-endian host and as 01 02 on a big-endian one.
  UDPHeader h{0x0102, 0x0203, 0x0405, 0x0607, 0x08090A0B, 0x0C0D, 0x0E0F};
  UDP_DumpHeader(h);
  // The bytes as they lie in memory show the host's byte order.
  uint8_t bytes[sizeof h];
  memcpy(bytes, &h, sizeof h);
  DebugMessage("\n  Bytes:");
  for (uint8_t b : bytes) DebugPrintf(" %02X", b);
}

uint16_t UDP_BoundPort(int socket) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (socket <= 0 || getsockname(socket, reinterpret_cast<sockaddr*>(&a), &len) != 0 || a.sin_family != AF_INET)
    return 0;
  return ntohs(a.sin_port);
}

// Arrival stamps use this realtime clock, so the two can be compared directly; a monotonic clock
// would not match them.
int64_t UDP_StampNowNs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

ssize_t UDP_ReadDatagram(int socket, uint8_t* buf, size_t size, sockaddr_in* from, int64_t* arrivalNs) {
  memset(from, 0, sizeof *from);
  if (arrivalNs != nullptr) *arrivalNs = 0;
  iovec io{buf, size};
  // Aligned for the cmsghdr that the CMSG macros read in place, with spare room beyond the one
  // timestamp.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec)) + 64];
  msghdr m{};
  m.msg_name = from;
  m.msg_namelen = sizeof *from;
  m.msg_iov = &io;
  m.msg_iovlen = 1;
  m.msg_control = control;
  m.msg_controllen = sizeof control;
  // MSG_TRUNC makes the result the datagram's full length: 3000 bytes arriving for a 2500-byte
  // buffer return 3000 though only 2500 were stored. Check n against size before using it as a
  // count of valid bytes.
  const ssize_t n = recvmsg(socket, &m, MSG_DONTWAIT | MSG_TRUNC);
  if (n < 0 || arrivalNs == nullptr) return n;
  for (cmsghdr* c = CMSG_FIRSTHDR(&m); c != nullptr; c = CMSG_NXTHDR(&m, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMPNS || c->cmsg_len < CMSG_LEN(sizeof(timespec)))
      continue;
    timespec t;
    // Copied out because CMSG_DATA need not be aligned for a timespec.
    memcpy(&t, CMSG_DATA(c), sizeof t);
    *arrivalNs = static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
  }
  return n;
}

// Handle a negative n before calling: converted to size_t it would count as oversize.
bool UDP_UsableDatagram(ssize_t n, size_t size, const sockaddr_in& from) {
  if (n == 0) {
    NetTrace(2, " empty datagram dropped ");
    return false;
  }
  if (static_cast<size_t>(n) > size) {
    NetTrace(2, " oversize datagram (%ld bytes) dropped ", static_cast<long>(n));
    return false;
  }
  // UDP_ReadDatagram zeroes the address first, so a sender that was not filled in fails here,
  // without a trace.
  return from.sin_family == AF_INET;
}
