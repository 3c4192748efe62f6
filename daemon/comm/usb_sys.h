// The system calls through which the USB-to-serial adapter code reaches the
// kernel's USB file system. Tests replace them to play an adapter.
#pragma once
#include <sys/types.h>

struct UsbSystem {
  int (*Open)(const char* path, int flags);        // as open(2)
  ssize_t (*Read)(int fd, void* buf, size_t n);    // as read(2)
  int (*Ioctl)(int fd, unsigned long request, void* arg);  // as ioctl(2): -1 with errno
  int (*Close)(int fd);
  // Waits up to ms for the descriptor to become writable (a URB completed).
  void (*WaitWritable)(int fd, int ms);
};

// The calls in use; the real ones unless a test replaced them.
extern UsbSystem UsbSys;
// The real calls, for tests that replace only some of them.
extern const UsbSystem kUsbRealSystem;
