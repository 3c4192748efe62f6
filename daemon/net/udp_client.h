// The client side: polling the devices of other daemons (ConnectionKind 3, 4
// and 5) from the active socket, sending them UPS commands and relayed raw
// requests, and applying their answers to the device slots.
#pragma once
#include <netinet/in.h>

#include <cstddef>
#include <cstdint>

#include "net/ident_block.h"
#include "net/udp_wire.h"

// Whether a ConnectionKind is polled over UDP.
bool IsNetworkKind(uint8_t kind);

// Builds and sends a request to the daemon at address (host name or dotted
// text), port by kind. payload nullptr sends "**0200". 0 sent (or the send
// failed), 1 bad address or kind, 9 no socket. sentTo receives the destination.
int UDP_SendRequest(int socket, uint16_t type, const char* address, uint16_t number,
                    const uint8_t* payload, size_t length, uint8_t kind, uint16_t password,
                    sockaddr_in* sentTo = nullptr);
// Its two halves: the destination of a request (0, or 1 for a bad address or
// kind) and the send to it (0, 1 payload too long, 9 no socket).
int UDP_RequestDestination(const char* address, uint16_t number, uint8_t kind, sockaddr_in* to);
int UDP_SendRequestTo(int socket, uint16_t type, const sockaddr_in& to, uint16_t number, const uint8_t* payload,
                      size_t length, uint16_t password);
// A request from the active socket to the daemon serving slot index, with the
// slot's address, remote device number, kind and password value. Answers are
// applied only when they come back from where this went.
int NET_SendToSlot(int index, uint16_t type, const uint8_t* payload, size_t length,
                   sockaddr_in* sentTo = nullptr);

// The network path of the UPS commands: SET_UPSSHUTDOWN (delay s, restart min)
// and SET_UPSCOMMAND (command, value) to the daemon serving slot index.
// 0 sent, 1 refused (index, kind or address), 9 no socket.
int NET_SendUpsShutdown(int index, uint16_t delay, uint16_t restart);
int NET_SendUpsCommand(int index, uint16_t command, uint16_t value);

// SET_RQ with the RemoteMailbox of the header, as it stands, for network
// device index; its answer is stored back into the mailbox by the network
// thread. For requesters other than the network thread. 0 sent.
int NET_SendRawRequest(int index);

// One polling step: 1 a request was sent (or already inside), 2 no socket,
// 0 nothing due.
int NET_PollRemote();
// Milliseconds until NET_PollRemote has a request to send or a miss to count
// (0: now); -1 without network devices or active socket.
int NET_PollDueMs();

// An answer (RR 1) of n bytes received from a peer at arrivalNs (its arrival
// stamp, 0 unknown): applied to the slots whose request went to that peer, for
// the device it names, after that request was sent.
void UDP_DispatchResponse(const uint8_t* bytes, size_t n, const UDPHeader& header,
                          const sockaddr_in& from, int64_t arrivalNs = 0);
// Applies one answer to slot index.
void UDP_HandleResponse(const uint8_t* bytes, size_t n, int index, const UDPHeader& header);
// Stores a SET_RQ answer in the RemoteMailbox, ending the relay's wait.
void UDP_SetRQResponse(const uint8_t* bytes, size_t n);
// Copies the identification block into the slot's own fields; only in the
// viewer's identify mode (0), else 1.
int UDP_ApplyIdentif(int index);
extern bool NetIdentifyMode;

// The relayed SET_RQ in flight: only an answer from dest for device dev ends it.
void NET_BeginRelay(const sockaddr_in& dest, uint16_t dev);
// -1 while the relay waits, else its RQStatus (0 answer stored, 3 refused).
int NET_RelayOutcome();
void NET_EndRelay();

// Starts every network slot with no request sent (device set-up); a slot
// polled without a password is one line in the trace and the event log.
void NET_StartRemoteSlots();
// Answers dropped for slot index because their password did not fit.
uint32_t NET_WrongPasswordDrops(int index);
// Requests of slot index that forged answers ended.
uint32_t NET_ForgedRequests(int index);
// True once after forged answers ended a request: the active socket is to be
// bound anew before the next request goes out.
bool NET_TakePortRenewal();
// Forgets the destinations and the polling position; clears the re-entry flag.
void NET_ResetClient();

// While the network thread waits for a relayed answer: reads the datagrams
// waiting on the socket for up to waitMs and applies the answers among them.
// Requests that arrive there meanwhile are dropped. Returns how many
// datagrams were read.
int NET_PumpAnswers(int socket, int waitMs);
