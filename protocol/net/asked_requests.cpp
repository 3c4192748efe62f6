#include "net/asked_requests.h"

#include <cstring>

namespace {

bool Live(const AskedRequest& r, int64_t nowMs) { return r.open && nowMs - r.sentMs < kAskedOpenMs && nowMs >= r.sentMs; }

}  // namespace

uint16_t AnsweredType(const UDPHeader& header, const uint8_t* bytes, size_t n) {
  if (header.Ident != UDP_ERROR) return header.Ident;
  if (bytes == nullptr || n < kErrorAnswerSize) return UDP_ERROR;
  return bytes[kUdpHeaderSize];
}

bool AnswerRefusesPassword(const UDPHeader& header, const uint8_t* bytes, size_t n, uint16_t heldPassword) {
  if (header.Ident == UDP_ERROR && bytes != nullptr && n >= kErrorAnswerSize) {
    ErrorRecord e;
    memcpy(&e, bytes + kUdpHeaderSize, sizeof e);
    if (LeWord(e.Code) == kUdpWrongPassword) return true;
  }
  return !AnswerPasswordFits(header.Ident, header.Password, heldPassword);
}

void NoteAsked(AskedRequests& book, int owner, uint16_t type, const sockaddr_in& to, uint16_t dev, int64_t nowMs) {
  std::lock_guard<std::mutex> hold(book.lock);
  AskedRequest* slot = nullptr;
  for (AskedRequest& r : book.rows)
    if (r.owner == owner && r.type == type && r.sentMs != 0) slot = &r;
  // Else a free row, else the oldest: the table never refuses a request.
  if (slot == nullptr)
    for (AskedRequest& r : book.rows)
      if (!Live(r, nowMs) && (slot == nullptr || r.sentMs < slot->sentMs)) slot = &r;
  if (slot == nullptr) {
    slot = &book.rows[0];
    for (AskedRequest& r : book.rows)
      if (r.sentMs < slot->sentMs) slot = &r;
  }
  *slot = AskedRequest{true, owner, type, to.sin_addr.s_addr, to.sin_port, dev, nowMs != 0 ? nowMs : 1};
}

AnswerVerdict TakeAnswer(AskedRequests& book, int owner, const UDPHeader& header, const uint8_t* bytes, size_t n,
                         const sockaddr_in& from, uint16_t heldPassword, int64_t nowMs) {
  const uint16_t type = AnsweredType(header, bytes, n);
  std::lock_guard<std::mutex> hold(book.lock);
  for (AskedRequest& r : book.rows) {
    if (!Live(r, nowMs) || r.owner != owner || r.type != type || r.dev != header.Dev ||
        r.address != from.sin_addr.s_addr || r.port != from.sin_port)
      continue;
    r.open = false;  // the first answer ends it, whatever it says
    return AnswerRefusesPassword(header, bytes, n, heldPassword) ? kAnswerWrongPassword : kAnswerTaken;
  }
  return kAnswerUnasked;
}

bool IsAsked(AskedRequests& book, int owner, uint16_t type, int64_t nowMs) {
  std::lock_guard<std::mutex> hold(book.lock);
  for (const AskedRequest& r : book.rows)
    if (r.owner == owner && r.type == type && Live(r, nowMs)) return true;
  return false;
}

void ForgetAsked(AskedRequests& book, int owner) {
  std::lock_guard<std::mutex> hold(book.lock);
  for (AskedRequest& r : book.rows)
    if (owner < 0 || r.owner == owner) r = AskedRequest{};
}
