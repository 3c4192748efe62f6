/*
 * Wraps the kernel calls in plain functions and gathers them in a table. An open or read that a
 * signal interrupts is repeated; ioctl, close and poll are issued once.
 */
#include "usb_sys.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace {

int RealOpen(const char* path, int flags) {
  int fd;
  do {
    fd = open(path, flags | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

ssize_t RealRead(int fd, void* buf, size_t n) {
  ssize_t r;
  do {
    r = read(fd, buf, n);
  } while (r < 0 && errno == EINTR);
  return r;
}

int RealIoctl(int fd, unsigned long request, void* arg) { return ioctl(fd, request, arg); }

int RealClose(int fd) { return close(fd); }

void RealWaitWritable(int fd, int ms) {
  pollfd p{fd, POLLOUT, 0};
  poll(&p, 1, ms);
}

}  // namespace

const UsbSystem kUsbRealSystem = {RealOpen, RealRead, RealIoctl, RealClose, RealWaitWritable};
// A copy, so replacing an entry here leaves kUsbRealSystem intact.
UsbSystem UsbSys = kUsbRealSystem;
