// The daemon's two UDP sockets and the network step of the network thread.
#pragma once

#include "net/udp_socket.h"  // PassiveSocket, ActiveSocket

// Opens the sockets at start-up, each on its own: the server socket at
// [Network] Port, the client socket (with network devices only) at a port the
// kernel picks, kept in ActivePort of the header. A socket that cannot be
// opened is an event-log line, and the network steps try it again every 10 s
// (one more line when it opens). Returns 0.
int NET_OpenPorts();
// Nothing to do at the stop: the sockets end with the process.
void NET_ClosePorts();
// One network step: up to six datagrams per socket, then one polling step.
void NET_Step();
// The network thread's wait: sleeps on both sockets for up to ms milliseconds
// (-1: until a datagram, its wake-up or the stop) and notes which have
// datagrams waiting.
void NET_WaitReady(int ms);
// Milliseconds until the network thread has work without a datagram: the
// next network device due (NET_PollDueMs) or the next try of the server port;
// -1 for none.
int NET_DueMs();
// The open sockets (at most `most`) into fds, for a wait of the caller's own;
// returns their number.
int NET_Sockets(int* fds, int most);
// Reads the sockets the wait found readable: up to six requests per socket.
void NET_ServeReady();
// The network thread's step after its wait: the waiting datagrams, then the
// network device that is due (NET_PollDueMs).
void NET_ThreadStep();
// Waits and serves for ms milliseconds, answering each request as it arrives.
void NET_WaitServing(int ms);
// After the watchdog restarted the network thread: clears its re-entry flags
// and gives back a port lock or relay mailbox the old thread left held.
void NET_ResetGroup();
// Closes the sockets and forgets the network state (tests only; the daemon
// keeps its sockets until it ends).
void NET_Shutdown();
