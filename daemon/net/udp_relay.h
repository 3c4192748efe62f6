// Raw requests received over UDP (SET_RQ): a device on the serial line gets
// them through the CommandMailbox and the polling engine; a device of another
// daemon gets them relayed through the RemoteMailbox.
#pragma once
#include <cstdint>

#include "net/udp_wire.h"

struct UdpExchange;

// Carries out a SET_RQ and builds its answer (RQAnswer, or an error answer).
int UDP_SetRQ(UdpExchange& x);
// The answer of a raw request refused without touching a mailbox: no answer, status 3.
void UDP_RefuseRQ(UdpExchange& x);
// The event-log line of a raw request refused before its handler ran
// (remote UPS commands ignored), unless it is a read of its device's family.
void UDP_LogRefusedRQ(const UdpExchange& x);

// Relays a raw request to the daemon that serves network device d and waits
// for its answer, reading the active socket meanwhile (this runs in the
// network thread, the only reader of that socket). The answer has status 3
// when none came within 14 seconds.
void NET_RelayRawRequest(int d, const RQRequest& request, RQAnswer* answer);

// Gives back a port lock or relay mailbox that a cancelled network thread held.
void NET_ReleaseHeldMailboxes();
