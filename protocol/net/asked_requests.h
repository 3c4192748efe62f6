// Which answers a client takes: only the first answer to a request it sent,
// from the address and port it went to, for the device it named, of its type
// (or the error answer naming that type), while the request is still open and
// only when it arrived after the request was sent (a datagram that waited in
// the socket before cannot be its answer). An answer whose password does not
// fit is dropped and counted, and the first few end nothing, so a single
// forgery cannot spoil the peer's answer; but one request is no oracle for
// the password: the answer after kWrongAnswersPerRequest such answers ends
// the request unanswered as forged, and the client's next request should
// leave from a new port (TakePortRenewal). A refusal counts only when the peer says so itself
// (error answer 4), and only in kRefusalsInRow exchanges in a row is the
// password taken as refused. The daemon's client and the viewer's link keep
// their requests here.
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
constexpr int kAskedOwners = 32;  // owner numbers 0..31 keep refusal and drop counts
constexpr int kRefusalsInRow = 3;
// Wrong-password answers one open request looks at; the next one ends it.
constexpr int kWrongAnswersPerRequest = 3;

struct AskedRequest {
  bool open;
  bool refused;      // the peer refused this exchange's password (counted once)
  uint8_t wrongAnswers;  // answers with a wrong password this request looked at
  int owner;         // the caller's own number: a device slot, a poll, a check
  uint16_t type;     // the request's packet type
  uint32_t address;  // network order
  uint16_t port;     // network order
  uint16_t dev;
  int64_t sentMs;
  int64_t sentStampNs;  // real time just before the send (UDP_StampNowNs)
};

// One client's open requests; its own lock, so senders on any thread and the
// receiving thread may use it.
struct AskedRequests {
  std::mutex lock;
  AskedRequest rows[kAskedRows] = {};
  int refusalsInRow[kAskedOwners] = {};        // exchanges in a row the peer refused
  uint32_t wrongPasswordDrops[kAskedOwners] = {};  // answers dropped for their password
  uint32_t forgedRequests[kAskedOwners] = {};      // requests ended by forged answers
  bool renewPort = false;  // a request ended as forged: the next one from a new port
};

enum AnswerVerdict {
  kAnswerUnasked = 0,        // no open request fits: dropped without effect
  kAnswerTaken = 1,          // the first answer to an open request: apply it
  kAnswerWrongPassword = 2,  // fits a request, but not its password: dropped and counted, the request stays open
  kAnswerRefused = 3,        // the peer's error answer 4: counted once per exchange, the request stays open
  kAnswerForged = 4,         // one wrong password too many: dropped, the request ends unanswered as forged
};

// The request type an answer answers: its own type, or for an error answer the
// type named in its payload (low byte). n is the whole datagram's length.
uint16_t AnsweredType(const UDPHeader& header, const uint8_t* bytes, size_t n);
// Whether the answer is the peer's own refusal of the password (error answer 4).
bool AnswerIsPasswordRefusal(const UDPHeader& header, const uint8_t* bytes, size_t n);

// A request of type from owner is about to go to (address, port) for dev: it
// replaces the owner's open request of that type. Call it before the send, so
// that only datagrams arriving afterwards can answer it.
void NoteAsked(AskedRequests& book, int owner, uint16_t type, const sockaddr_in& to, uint16_t dev, int64_t nowMs);
// Judges an answer for owner that arrived at arrivalNs (the socket's stamp in
// real time, 0 when unknown) and closes the request it answers when taken.
AnswerVerdict TakeAnswer(AskedRequests& book, int owner, const UDPHeader& header, const uint8_t* bytes, size_t n,
                         const sockaddr_in& from, uint16_t heldPassword, int64_t arrivalNs, int64_t nowMs);
// The exchanges in a row that the peer refused for owner (reset by a taken answer).
int RefusalsInRow(AskedRequests& book, int owner);
// Answers dropped for owner because their password did not fit.
uint32_t WrongPasswordDrops(AskedRequests& book, int owner);
// Requests of owner that forged answers ended.
uint32_t ForgedRequests(AskedRequests& book, int owner);
// True once after a request ended as forged: the client's socket should be
// bound anew at a port the kernel picks before its next request, so the
// forger has to find it again.
bool TakePortRenewal(AskedRequests& book);
// Whether owner has an open request of type (nowMs: expired ones are not open).
bool IsAsked(AskedRequests& book, int owner, uint16_t type, int64_t nowMs);
// Closes every request of owner and forgets its counts (a new selection, a
// reset), or all with owner -1.
void ForgetAsked(AskedRequests& book, int owner);
