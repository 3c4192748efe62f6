// The modem's serial port: 9600 baud, 8N1, raw, non-blocking. Reads never
// wait; writes wait a bounded time for room in the output queue.
#pragma once
#include <cstddef>
#include <sys/types.h>

constexpr size_t kModemPathSize = 101;

// The configured port name as a path: "COM1".."COM8" give /dev/ttyS0..7, any
// other text is a path, a relative one taken in the program directory. 0 on success; 1 when the name is empty,
// too long, or "USB" (the UPS adapter, which is no modem line).
int ResolveModemPort(const char* configured, char* out, size_t outSize);

// Opens and sets up the port; returns the descriptor, or the negative result
// of open (-1) when it cannot be opened or set up.
int ModemPortOpen(const char* path);
// Whether the port settings could be applied; called after ModemPortOpen.
int ModemPortConfigure(int fd);
void ModemPortClose(int fd);

// Writes all count bytes within waitMs; returns the bytes written (count on
// success), or -1 when the port failed.
ssize_t ModemPortWrite(int fd, const void* data, size_t count, int waitMs);
// Reads what is waiting, up to size bytes; 0 when nothing is, -1 on failure.
ssize_t ModemPortRead(int fd, void* buf, size_t size);
// Drops input that arrived but was not read.
void ModemPortDiscardInput(int fd);
