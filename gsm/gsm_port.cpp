/*
 * Wraps the modem's serial line in plain descriptor calls and keeps no state; the caller holds the
 * descriptor and closes it. A configured name is resolved to a path, opened, then configured in a
 * separate step, so a port that refuses the settings can still be used.
 */
#include "gsm_port.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bounded_text.h"
#include "prog_dir.h"
#include "raw_line.h"

int ResolveModemPort(const char* configured, char* out, size_t outSize) {
  if (out == nullptr || outSize == 0) return 1;
  // Stays empty on the early failures; GSM_InitApplication then reports the configured name
  // instead.
  out[0] = '\0';
  if (configured == nullptr || configured[0] == '\0' || strcmp(configured, "USB") == 0) return 1;
  // Exactly one digit may follow, so "COM9" or "COM10" is handled as a path.
  if (strncmp(configured, "COM", 3) == 0 && configured[3] >= '1' && configured[3] <= '8' && configured[4] == '\0') {
    int n = snprintf(out, outSize, "/dev/ttyS%d", configured[3] - '1');
    if (n < 0 || static_cast<size_t>(n) >= outSize) {
      out[0] = '\0';
      return 1;
    }
    return 0;
  }
  return ConfiguredPath(out, outSize, configured);  // never a cut path
}

int ModemPortOpen(const char* path) {
  if (path == nullptr) return -1;
  // O_NOCTTY keeps the line from becoming the process's controlling terminal; O_NONBLOCK makes an
  // idle read return at once.
  int fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  return fd < 0 ? -1 : fd;
}

int ModemPortConfigure(int fd) {
  termios current{};
  // Only tests that the descriptor is a terminal; the values read are not carried into the new
  // settings.
  if (tcgetattr(fd, &current) != 0) return 1;
  termios t = RawLineSettings(B9600);
  if (tcsetattr(fd, TCSANOW, &t) != 0) return 1;
  return 0;
}

void ModemPortClose(int fd) {
  if (fd >= 0) close(fd);
}

ssize_t ModemPortWrite(int fd, const void* data, size_t count, int waitMs) {
  if (fd < 0 || (data == nullptr && count > 0)) return -1;
  const char* p = static_cast<const char*>(data);
  size_t done = 0;
  // Bounded by the poll time-outs themselves, so a replaced clock cannot
  // stretch the wait.
  int left = waitMs;
  while (done < count) {
    ssize_t w = write(fd, p + done, count - done);
    if (w > 0) {
      done += static_cast<size_t>(w);
      continue;
    }
    if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
    if (left <= 0) break;
    int step = left > 100 ? 100 : left;
    // The whole step is charged even when poll returns early, so a wait of 2000 ms allows at most
    // 20 polls.
    left -= step;
    pollfd pfd{fd, POLLOUT, 0};
    int r = poll(&pfd, 1, step);
    if (r < 0 && errno != EINTR) return -1;
    if (r > 0 && (pfd.revents & (POLLERR | POLLNVAL)) != 0) return -1;
  }
  return static_cast<ssize_t>(done);
}

ssize_t ModemPortRead(int fd, void* buf, size_t size) {
  if (fd < 0 || buf == nullptr || size == 0) return fd < 0 ? -1 : 0;
  for (;;) {
    ssize_t r = read(fd, buf, size);
    if (r >= 0) return r;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    return -1;
  }
}

void ModemPortDiscardInput(int fd) {
  if (fd >= 0) tcflush(fd, TCIFLUSH);
}
