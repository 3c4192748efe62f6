// Which answers a client takes: only the first answer to a request it sent,
// from the address and port it went to, for the device it named, of its type
// (or the error answer naming that type), while the request is still open.
// An answer whose password does not fit ends its request as unanswered, so a
// forger gets one guess per request, not one per datagram. The daemon's
// client and the viewer's link keep their requests here.
#pragma once
#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "net/udp_wire.h"

// A request is open this long after it was sent; a later answer is stray.
// Longer than the longest wait for an answer (the relayed raw request's).
constexpr int64_t kAskedOpenMs = 16000;
constexpr int kAskedRows = 64;

struct AskedRequest {
  bool open;
  int owner;         // the caller's own number: a device slot, a poll, a check
  uint16_t type;     // the request's packet type
  uint32_t address;  // network order
  uint16_t port;     // network order
  uint16_t dev;
  int64_t sentMs;
};

// One client's open requests; its own lock, so senders on any thread and the
// receiving thread may use it.
struct AskedRequests {
  std::mutex lock;
  AskedRequest rows[kAskedRows] = {};
};

enum AnswerVerdict {
  kAnswerUnasked = 0,        // no open request fits: dropped without effect
  kAnswerTaken = 1,          // the first answer to an open request: apply it
  kAnswerWrongPassword = 2,  // fits a request, but not its password: the request ends unanswered
};

// The request type an answer answers: its own type, or for an error answer the
// type named in its payload (low byte). n is the whole datagram's length.
uint16_t AnsweredType(const UDPHeader& header, const uint8_t* bytes, size_t n);
// Whether the answer says the password was wrong: an error answer with code 4,
// or an answer whose password value is not the one held.
bool AnswerRefusesPassword(const UDPHeader& header, const uint8_t* bytes, size_t n, uint16_t heldPassword);

// A request of type from owner went to (address, port) for dev: it replaces
// the owner's open request of that type.
void NoteAsked(AskedRequests& book, int owner, uint16_t type, const sockaddr_in& to, uint16_t dev, int64_t nowMs);
// Judges an answer for owner and closes the request it fits (taken or refused).
AnswerVerdict TakeAnswer(AskedRequests& book, int owner, const UDPHeader& header, const uint8_t* bytes, size_t n,
                         const sockaddr_in& from, uint16_t heldPassword, int64_t nowMs);
// Whether owner has an open request of type (nowMs: expired ones are not open).
bool IsAsked(AskedRequests& book, int owner, uint16_t type, int64_t nowMs);
// Closes every request of owner (a new selection, a reset), or all with owner -1.
void ForgetAsked(AskedRequests& book, int owner);
