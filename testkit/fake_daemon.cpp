/*
 * Answers UDP requests from a thread of its own. Run takes one datagram at a time, in raw mode
 * after checking and stripping the IP and UDP headers, and gives it to Handle, which stores the
 * request and sends the answer the options call for. The options do not change after construction,
 * so the thread reads them without a lock; the stored requests are shared with the test and need
 * mutex_.
 */
#include "fake_daemon.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr uint16_t kIdentif = 1, kDevData = 4, kShutdown = 14, kCommand = 15, kBrowse = 16, kError = 250;

const FakeDevice* Find(const std::vector<FakeDevice>& devices, uint16_t number) {
  for (const FakeDevice& d : devices)
    if (d.number == number) return &d;
  return nullptr;
}

// The payload is the low byte of the refused ident, then the 16-bit code: device data (4) for an
// unknown device gives 4 followed by code 2.
Bytes ErrorAnswer(uint16_t ident, uint16_t dev, uint16_t password, uint16_t code) {
  Bytes p(3, 0);
  p[0] = static_cast<uint8_t>(ident);
  Put16(p, 1, code);
  return Answer(kError, dev, password, p);
}

// A fixed-width text: the string's bytes, cut to the width, no terminator added.
void PutRaw(Bytes& b, size_t off, size_t width, const std::string& s) {
  for (size_t i = 0; i < width; ++i) b[off + i] = i < s.size() ? static_cast<uint8_t>(s[i]) : 0;
}

}  // namespace

FakeDaemon::FakeDaemon(const FakeDaemonOptions& options) : o_(options) {
  in_addr a{};
  // Each early return leaves ok_ false and no thread running; the destructor still closes whatever
  // was opened.
  if (inet_pton(AF_INET, o_.address.c_str(), &a) != 1) return;
  address_ = a.s_addr;
  sockaddr_in self{};
  self.sin_family = AF_INET;
  self.sin_addr = a;
  if (o_.raw) {
    // The reader stays unbound, because a raw socket bound to an address would not get broadcasts;
    // Run filters by port and address instead. Only the sender is bound, which sets the source
    // address of the answers.
    in_ = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_UDP);
    out_ = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_UDP);
    if (in_ < 0 || out_ < 0 || bind(out_, reinterpret_cast<sockaddr*>(&self), sizeof self) != 0) return;
  } else {
    in_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    self.sin_port = htons(o_.port);
    if (in_ < 0 || bind(in_, reinterpret_cast<sockaddr*>(&self), sizeof self) != 0) return;
  }
  ok_ = true;
  // Started last, when the sockets and the address that Run reads are set.
  thread_ = std::thread([this] { Run(); });
}

FakeDaemon::~FakeDaemon() {
  stop_ = true;
  // Run looks at stop_ at least every 20 ms when idle. The sockets may be closed only after the
  // join, as the thread still polls in_ until then.
  if (thread_.joinable()) thread_.join();
  if (in_ >= 0) close(in_);
  if (out_ >= 0) close(out_);
}

std::vector<Bytes> FakeDaemon::Requests() {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

int FakeDaemon::Count(uint16_t ident) {
  int n = 0;
  // Requests() locks and returns a copy, so mutex_ must not be held here.
  for (const Bytes& r : Requests())
    if (r.size() >= 16 && U16(r, 0) == ident) ++n;
  return n;
}

// toAddress is in network order, toPort in host order.
void FakeDaemon::Send(const Bytes& datagram, uint32_t toAddress, uint16_t toPort) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = toAddress;
  if (!o_.raw) {
    to.sin_port = htons(toPort);
    sendto(in_, datagram.data(), datagram.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to), sizeof to);
    return;
  }
  // Our own UDP header: source port, destination port, length, no checksum.
  Bytes packet(8 + datagram.size());
  // The length counts the 8 header bytes too: a 16-byte datagram gives 24. The kernel puts the IP
  // header in front.
  uint16_t words[4] = {htons(o_.port), htons(toPort), htons(static_cast<uint16_t>(packet.size())), 0};
  memcpy(packet.data(), words, 8);
  memcpy(packet.data() + 8, datagram.data(), datagram.size());
  sendto(out_, packet.data(), packet.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

void FakeDaemon::SendFrom(uint16_t toPort, const Bytes& datagram, const char* toHost) {
  in_addr a{};
  inet_pton(AF_INET, toHost, &a);
  Send(datagram, a.s_addr, toPort);
}

Bytes FakeDaemon::DeviceAnswer(uint16_t ident, uint16_t dev) const {
  // Handle has already looked the device up, so d is not null here; another caller would have to
  // check first.
  const FakeDevice* d = Find(o_.devices, dev);
  if (ident == kIdentif) {
    Bytes p(127, 0);
    PutRaw(p, 0, 20, d->name);
    PutRaw(p, 20, 20, o_.address);
    Put16(p, 40, d->number);
    p[42] = 1;
    PutRaw(p, 43, 30, "Unix S:Fake");
    p[73] = d->type;
    p[74] = d->kind;
    PutRaw(p, 77, 14, "DRAVEL - 6.1.2");
    Put16(p, 91, o_.countdown);
    PutRaw(p, 107, 20, "FAKE-PRTK");
    return Answer(ident, dev, o_.password, p);
  }
  Bytes p(676, 0);
  PutRaw(p, 2, 30, o_.commText);
  PutRaw(p, 66, 30, o_.statusText);
  Put16(p, 250, o_.vin);
  PutRaw(p, 506, 17, "FAKE-MODEL");
  return Answer(ident, dev, o_.password, p);
}

void FakeDaemon::Handle(const Bytes& request, uint32_t fromAddress, uint16_t fromPort) {
  if (request.size() < 16 || U16(request, 14) != 0) return;  // answers are not ours to handle
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Stored before the silent check, so a test can count requests that got no answer.
    requests_.push_back(request);
  }
  if (o_.silent) return;
  const uint16_t ident = U16(request, 0), dev = U16(request, 2), password = U16(request, 12);
  if (ident == kBrowse) {
    Bytes last;
    for (const FakeDevice& d : o_.devices) {
      Bytes r(248, 0);
      PutRaw(r, 0, 32, "DRAVEL - Version 6.1.2");
      PutRaw(r, 32, 72, "Unix S:Fake");
      PutRaw(r, 104, 20, o_.address);
      PutRaw(r, 124, 20, d.name);
      r[144] = d.type;
      r[145] = d.kind;
      PutRaw(r, 146, 16, "SN-FAKE");
      Put16(r, 162, d.number);
      PutRaw(r, 184, 30, d.browseCommText);
      last = Answer(kBrowse, dev, 0, r);
      Send(last, fromAddress, fromPort);
    }
    // The last record goes out twice: two devices make three datagrams, and an empty device list
    // makes none.
    if (!last.empty()) Send(last, fromAddress, fromPort);
    return;
  }
  // The order of the checks decides which error wins: a wrong password gives 4 even when errorCode
  // is set, and errorCode comes before the checks of ident and device.
  if (o_.requiredPassword != 0 && password != o_.requiredPassword) {
    Send(ErrorAnswer(ident, dev, 0, 4), fromAddress, fromPort);
    return;
  }
  if (o_.errorCode != 0) {
    Send(ErrorAnswer(ident, dev, 0, o_.errorCode), fromAddress, fromPort);
    return;
  }
  // Acknowledged with one zero byte before the device lookup, so a command to an unknown device
  // number succeeds too.
  if (ident == kShutdown || ident == kCommand) {
    Send(Answer(ident, dev, o_.password, Bytes(1, 0)), fromAddress, fromPort);
    return;
  }
  if (ident != kIdentif && ident != kDevData) {
    Send(ErrorAnswer(ident, dev, 0, 99), fromAddress, fromPort);
    return;
  }
  if (Find(o_.devices, dev) == nullptr) {
    Send(ErrorAnswer(ident, dev, 0, 2), fromAddress, fromPort);
    return;
  }
  Send(DeviceAnswer(ident, dev), fromAddress, fromPort);
}

void FakeDaemon::Run() {
  uint8_t buffer[4096];
  while (!stop_) {
    pollfd p{in_, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    sockaddr_in from{};
    socklen_t length = sizeof from;
    // poll can announce a datagram that is then dropped; a blocking read would hang here and with
    // it the join in the destructor.
    ssize_t n = recvfrom(in_, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &length);
    if (n <= 0) continue;
    if (!o_.raw) {
      Handle(Bytes(buffer, buffer + n), from.sin_addr.s_addr, ntohs(from.sin_port));
      continue;
    }
    // An IPv4 packet: header, then the UDP header, then the datagram.
    size_t ihl = static_cast<size_t>(buffer[0] & 0x0F) * 4;
    // The header length comes from the packet's first byte in 32-bit words: 5 gives 20 bytes, so
    // anything under 28 is too short to hold both headers.
    if (static_cast<size_t>(n) < ihl + 8) continue;
    uint32_t source, destination;
    memcpy(&source, buffer + 12, 4);
    memcpy(&destination, buffer + 16, 4);
    uint16_t ports[2];
    memcpy(ports, buffer + ihl, 4);
    if (ntohs(ports[1]) != o_.port) continue;
    // Both sides are in network order. Broadcasts pass as well, so that several fakes can each
    // answer the same one.
    if (destination != address_ && destination != htonl(INADDR_BROADCAST)) continue;
    Handle(Bytes(buffer + ihl + 8, buffer + n), source, ntohs(ports[0]));
  }
}
