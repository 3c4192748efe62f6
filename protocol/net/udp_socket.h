// UDP sockets, addresses and the header byte order, shared by the server and
// the client side of the protocol.
#pragma once
#include <netinet/in.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "net/udp_wire.h"

// A non-blocking, broadcast-capable UDP socket bound to all interfaces at the
// port (0: one the kernel picks); 0 on failure. Datagrams are stamped with
// their arrival time (UDP_ReadDatagram). Also learns the computer's own
// address text.
int UDP_Open(uint16_t port);
// Replaces the socket under its own descriptor number by a new one of the
// same kind at a port the kernel picks; what waited in the old one is gone.
// 0 done, 1 failed (the old socket stays).
int UDP_Rebind(int socket);
// The port a socket is bound to (host order), 0 when unknown.
uint16_t UDP_BoundPort(int socket);
// Real time in nanoseconds, the clock of the arrival stamps.
int64_t UDP_StampNowNs();
void UDP_Close(int socket);

// Resolves a host name. 1 (none) for a text of digits and dots only, which the
// caller converts itself, and for a name the resolver does not know.
int UDP_Resolve(const char* name, in_addr* out);
// An address text as a host name, else as dotted text: 0, or 1 when invalid.
int ResolveAddressText(const char* text, in_addr* out);

// "%d.%d.%d.%d" of the address bytes in memory order; a static buffer per thread.
const char* IP_ToText(in_addr address);

// The computer's own address text (found when a socket is opened), "" if none.
const char* OwnAddressText();

// Converts the header between host order and wire order (big-endian hosts
// only); dumps it at network trace level 4 and above.
void UDP_SwapHeader(UDPHeader* header);
// The header's seven fields as trace lines.
void UDP_DumpHeader(const UDPHeader& header);
// The start-up report's test header, so the trace shows the host's byte order.
void UDP_DumpTestHeader();

// The daemon's two sockets; 0 while not open. Opened once at start-up (by
// net_ports) and kept until the process ends.
extern int PassiveSocket;  // serves requests, at [Network] Port (only when Server is set)
extern int ActiveSocket;   // polls network devices, at a port the kernel picks (only when there are some)

// Reads one datagram without waiting. Returns its real length (which may
// exceed the buffer), or -1 with errno set. arrivalNs (optional) receives the
// kernel's arrival stamp (UDP_StampNowNs's clock), 0 when there is none.
ssize_t UDP_ReadDatagram(int socket, uint8_t* buf, size_t size, sockaddr_in* from, int64_t* arrivalNs = nullptr);
// Empty and oversize datagrams are read and dropped, never left waiting: false
// for them (traced).
bool UDP_UsableDatagram(ssize_t n, size_t size, const sockaddr_in& from);
