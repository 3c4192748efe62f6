/*
 * Matches incoming answers to the requests a client has sent. NoteAsked records a request before
 * it is sent, TakeAnswer finds its row and decides what the answer does to it, and the remaining
 * calls read or clear the results. The rows, the per-owner counts and the renewal flag are shared
 * between threads and are touched only under the book's lock.
 */
#include "net/asked_requests.h"

#include <cstring>

#include "net/udp_socket.h"

namespace {

// An age of 15999 ms is live, 16000 is not. A send time later than nowMs also counts as not live.
bool Live(const AskedRequest& r, int64_t nowMs) { return r.open && nowMs - r.sentMs < kAskedOpenMs && nowMs >= r.sentMs; }

bool OwnerCounted(int owner) { return owner >= 0 && owner < kAskedOwners; }

}  // namespace

uint16_t AnsweredType(const UDPHeader& header, const uint8_t* bytes, size_t n) {
  if (header.Ident != UDP_ERROR) return header.Ident;
  if (bytes == nullptr || n < kErrorAnswerSize) return UDP_ERROR;
  return bytes[kUdpHeaderSize];
}

bool AnswerIsPasswordRefusal(const UDPHeader& header, const uint8_t* bytes, size_t n) {
  if (header.Ident != UDP_ERROR || bytes == nullptr || n < kErrorAnswerSize) return false;
  ErrorRecord e;
  memcpy(&e, bytes + kUdpHeaderSize, sizeof e);
  return LeWord(e.Code) == kUdpWrongPassword;
}

void NoteAsked(AskedRequests& book, int owner, uint16_t type, const sockaddr_in& to, uint16_t dev, int64_t nowMs) {
  const int64_t stamp = UDP_StampNowNs();
  std::lock_guard<std::mutex> hold(book.lock);
  AskedRequest* slot = nullptr;
  // Reuses the owner's row for this type even when it is closed or expired, so a pair never has
  // two rows and TakeAnswer can stop at its first match. The sentMs test keeps unused zeroed rows
  // from matching owner 0 with type 0.
  for (AskedRequest& r : book.rows)
    if (r.owner == owner && r.type == type && r.sentMs != 0) slot = &r;
  // Else a free row, else the oldest: the table never refuses a request.
  if (slot == nullptr)
    for (AskedRequest& r : book.rows)
      if (!Live(r, nowMs) && (slot == nullptr || r.sentMs < slot->sentMs)) slot = &r;
  // All rows are live: the oldest request is overwritten, and its answer will then count as
  // unasked.
  if (slot == nullptr) {
    slot = &book.rows[0];
    for (AskedRequest& r : book.rows)
      if (r.sentMs < slot->sentMs) slot = &r;
  }
  *slot = AskedRequest{true, false, 0, owner, type, to.sin_addr.s_addr, to.sin_port, dev, nowMs != 0 ? nowMs : 1, stamp};
}

AnswerVerdict TakeAnswer(AskedRequests& book, int owner, const UDPHeader& header, const uint8_t* bytes, size_t n,
                         const sockaddr_in& from, uint16_t heldPassword, int64_t arrivalNs, int64_t nowMs) {
  const uint16_t type = AnsweredType(header, bytes, n);
  std::lock_guard<std::mutex> hold(book.lock);
  for (AskedRequest& r : book.rows) {
    if (!Live(r, nowMs) || r.owner != owner || r.type != type || r.dev != header.Dev ||
        r.address != from.sin_addr.s_addr || r.port != from.sin_port)
      continue;
    // Queued before the request went out: whoever sent it could not know it.
    if (arrivalNs != 0 && arrivalNs < r.sentStampNs) return kAnswerUnasked;
    if (!AnswerPasswordFits(header.Ident, header.Password, heldPassword)) {
      if (OwnerCounted(owner)) ++book.wrongPasswordDrops[owner];
      // Wrong answers one to three raise the count to 3 and leave the request open; the fourth
      // closes it. All four are added to wrongPasswordDrops.
      if (r.wrongAnswers < kWrongAnswersPerRequest) {
        ++r.wrongAnswers;
        return kAnswerWrongPassword;
      }
      // Only a forger sends so many: the request ends before a guess fits,
      // and its answer is awaited no longer.
      r.open = false;
      if (OwnerCounted(owner)) ++book.forgedRequests[owner];
      book.renewPort = true;
      return kAnswerForged;
    }
    if (AnswerIsPasswordRefusal(header, bytes, n)) {
      // The refused flag keeps repeated refusals of one request from counting twice; NoteAsked
      // clears it, so three refused requests are needed to reach kRefusalsInRow. The row stays
      // open, and a fitting answer can still be taken later.
      if (!r.refused && OwnerCounted(owner) && book.refusalsInRow[owner] < 255)
        ++book.refusalsInRow[owner];
      r.refused = true;
      return kAnswerRefused;
    }
    // Error answers with a code other than the password refusal get here too, so they also end the
    // request and reset the refusal count. A duplicate then finds no live row and is unasked.
    r.open = false;  // the first answer that fits ends it
    if (OwnerCounted(owner)) book.refusalsInRow[owner] = 0;
    return kAnswerTaken;
  }
  return kAnswerUnasked;
}

int RefusalsInRow(AskedRequests& book, int owner) {
  std::lock_guard<std::mutex> hold(book.lock);
  return OwnerCounted(owner) ? book.refusalsInRow[owner] : 0;
}

uint32_t WrongPasswordDrops(AskedRequests& book, int owner) {
  std::lock_guard<std::mutex> hold(book.lock);
  return OwnerCounted(owner) ? book.wrongPasswordDrops[owner] : 0;
}

uint32_t ForgedRequests(AskedRequests& book, int owner) {
  std::lock_guard<std::mutex> hold(book.lock);
  return OwnerCounted(owner) ? book.forgedRequests[owner] : 0;
}

// Reads and clears the flag under one lock, so a single caller gets true even if several requests
// were forged meanwhile.
bool TakePortRenewal(AskedRequests& book) {
  std::lock_guard<std::mutex> hold(book.lock);
  const bool renew = book.renewPort;
  book.renewPort = false;
  return renew;
}

bool IsAsked(AskedRequests& book, int owner, uint16_t type, int64_t nowMs) {
  std::lock_guard<std::mutex> hold(book.lock);
  for (const AskedRequest& r : book.rows)
    if (r.owner == owner && r.type == type && Live(r, nowMs)) return true;
  return false;
}

// Cleared rows have sentMs 0 and are free again, so late answers to them are unasked. Forgetting a
// single owner leaves a pending port renewal in place, since that flag belongs to the whole book.
void ForgetAsked(AskedRequests& book, int owner) {
  std::lock_guard<std::mutex> hold(book.lock);
  for (AskedRequest& r : book.rows)
    if (owner < 0 || r.owner == owner) r = AskedRequest{};
  for (int o = 0; o < kAskedOwners; ++o)
    if (owner < 0 || o == owner) {
      book.refusalsInRow[o] = 0;
      book.wrongPasswordDrops[o] = 0;
      book.forgedRequests[o] = 0;
    }
  if (owner < 0) book.renewPort = false;
}
