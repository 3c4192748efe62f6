// The daemon's two UDP sockets and the network step of the network thread.
#pragma once

#include "net/udp_socket.h"  // PassiveSocket, ActiveSocket

// Opens the sockets at start-up: 0, or 1 when one could not be opened.
int NET_OpenPorts();
// Nothing to do at the stop: the sockets end with the process.
void NET_ClosePorts();
// One network step: up to six datagrams per socket, then one polling step.
void NET_Step();
// The network thread's wait between two steps: for up to ms milliseconds it
// sleeps on both sockets and serves what arrives at once (up to six requests
// per socket and wake-up), so that a request need not wait for the next step.
// Without network devices to poll it waits up to a second.
void NET_WaitServing(unsigned ms);
// After the watchdog restarted the network thread: clears its re-entry flags
// and gives back a port lock or relay mailbox the old thread left held.
void NET_ResetGroup();
// Closes the sockets and forgets the network state (tests only; the daemon
// keeps its sockets until it ends).
void NET_Shutdown();
