// The viewer's UDP link: one socket from which it polls the remote device it
// shows, broadcasts browse requests, checks passwords and sends UPS commands.
// Every datagram that arrives is an answer, and it is applied only when it
// comes from where a request of ours went, for the device asked, whole.
#pragma once
#include <netinet/in.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "link_state.h"
#include "net/udp_wire.h"
#include "shm/shm_layout.h"

// The socket: 0 while not open. Sends and receives hold SocketMutex for the
// system call only; a receive that finds it held returns 200.
extern std::atomic<int> ViewerSocket;
extern std::mutex SocketMutex;
// The port the viewer's socket is bound to; 0 while not open.
extern std::atomic<uint16_t> ViewerPort;

enum LinkResult {
  kLinkHandled = 0,
  kLinkNothing = 1,     // receive: nothing pending
  kLinkReadError = 2,
  kLinkNoSocket = 9,    // closed, or taken by the password check
  kLinkBusy = 200,      // another receive is running
};

// Opens the socket at a port the kernel picks (ViewerPort) and writes the
// daemon's port into the header's PassivePort. 0 opened, 1 no socket.
int openUdpLink();
void closeUdpLink();
// After forged answers ended a request: the socket is bound anew, under its
// own number, at a port the kernel picks (not while the password check holds
// it). Called by the poll tick before it polls.
void RenewPortWhenAsked();
// Requests of the poll and the password check that forged answers ended.
uint32_t LinkForgedRequests();

// Builds and sends one request. payload nullptr sends "**0200". Kind 3 goes to
// the passive port of the header, 5 to that port - 4; GET_BROWSEDATA goes to
// 255.255.255.255 whatever address is given. 0 sent (also when sendto failed),
// 1 bad address or kind, 9 no socket. sentTo receives the destination.
int UDP_SendRequest(int socket, uint16_t type, const char* address, uint16_t number, const uint8_t* payload,
                    size_t length, uint8_t kind, uint16_t password, LinkTarget* sentTo = nullptr);
// The destination of a request (name resolution happens here, never under a
// lock): 0, or 1 for an address or kind that cannot be used.
int ResolveRequestTarget(const char* address, uint16_t type, uint16_t number, uint8_t kind, LinkTarget* out);
// Who asked: only the first answer to an open request of the asker is taken.
enum LinkAsker { kAskedByPoll = 0, kAskedByCheck = 1, kAskedByCommand = 2 };
// Sends a request to a resolved destination and notes it open for the asker:
// 0 (also when sendto failed), 9 no socket.
int SendToTarget(int socket, uint16_t type, const LinkTarget& target, const uint8_t* payload, size_t length,
                 uint16_t password, LinkAsker asker = kAskedByCommand);
// The same on ViewerSocket: 9 while it is closed or taken.
int UDP_SendRequestIfOpen(uint16_t type, const char* address, uint16_t number, const uint8_t* payload,
                          size_t length, uint8_t kind, uint16_t password, LinkTarget* sentTo = nullptr);

// After a browse: browse answers arriving from now on are dropped unread.
void UDP_BrowseEnded();

// Reads and applies one datagram from ViewerSocket: 0 handled (applied or
// dropped), 1 nothing pending, 2 read error, 9 no socket, 200 busy.
int UDP_ReceiveIfOpen();
// Receives until nothing more is handled.
void drainUdpReplies();
void receiveUdpIfOpen();

// One step of the poll thread: drains the answers, polls the remote device or
// copies the local slot, and sets CommLost.
void pollTick();

// The password check borrows the socket: the threads' receives and sends
// return 9 meanwhile; its own calls pass through.
bool TakeSocketForCheck();
void ReturnSocketAfterCheck();
int CheckReceive(SMDevice* scratch, const LinkTarget& scratchTarget);
// The check's scratch record's error count after an answer to the check whose
// password did not fit (dropped, not taken).
constexpr uint8_t kCheckSawOtherPassword = 254;
int CheckSend(uint16_t type, const char* address, uint16_t number, uint16_t password, LinkTarget* sentTo);

// Applies one received datagram (exposed for the tests' fuzz-like tables).
// scratch, when given with a target, takes the answers to the password check.
// arrivalNs: the datagram's arrival stamp (0 unknown).
void LinkApplyDatagram(const uint8_t* bytes, size_t n, const sockaddr_in& from, SMDevice* scratch,
                       const LinkTarget* scratchTarget, int64_t arrivalNs = 0);

// Whether the last poll request is still unanswered.
bool PollRequestOutstanding();
// Whether the remote device refused the password it was polled with (its own
// error answer in three exchanges in a row): polling rests until a device is
// selected again (with a password entered).
bool PollPasswordRefused();

// The status-word rule of the viewer's build, timed against now.
void ViewerCalcStatusWord(SMDevice* record, int64_t now);
