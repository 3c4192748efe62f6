// upssim: simulated UPS devices on the far side of a pseudo-terminal, for
// testing the daemon's serial polling against a peer that speaks the wire
// protocols on its own.
//
//   upssim --link PATH [--control FIFO] [--record FILE] ADDR:FAMILY...
//
// This file holds the command line, the pseudo-terminal, the I/O loop, the
// splitting of received bytes into requests, the record file and the control
// FIFO; the protocol families build the answers.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "ploxa_family.h"
#include "sim_device.h"
#include "varko_family.h"

namespace {

// A lone PLOXA byte counts as a poll once this long has passed without a
// further byte; a five-byte command arrives in one write well within it.
constexpr int64_t kFrameGapMs = 20;
// A frame still incomplete after this much silence is dropped.
constexpr int64_t kPartialTimeoutMs = 500;
// Spacing between the bytes of an answer under the slow fault; a ten-byte answer has its last byte
// due 450 ms after its first.
constexpr int64_t kSlowByteMs = 50;
constexpr size_t kRxCap = 1024;
constexpr size_t kOutCap = 8192;
// Counts the terminating NUL, so a control line holds at most 255 characters.
constexpr size_t kControlLineCap = 256;
constexpr size_t kPathCap = 4096;

// Fixed garbage of the noise fault: no STX, and no pair that reads as a PLOXA header.
constexpr uint8_t kNoise[] = {0x00, 0xFF, 0x55, 0xAA, 0x13, 0x7E, 0x80, 0x20};

// Set in the signal handler and read by the loop in Run, hence the volatile sig_atomic_t; the
// handler does nothing else, so it needs no function that is unsafe in signal context.
volatile sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

// Milliseconds on the monotonic clock, so that a change of the wall clock cannot move the due
// times and time-outs computed from it. Fractions are cut off: 3 s and 250999999 ns give 3250.
int64_t NowMs() {
  struct timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The parsed command line. The strings point into argv and are not owned. Only the first count
// entries of devs are valid, and they are more than settings: control lines change their state and
// fault while the simulator runs.
struct Options {
  const char* link = nullptr;
  const char* control = nullptr;
  const char* record = nullptr;
  SimDevice devs[kMaxDevices];
  size_t count = 0;
};

// Ring of bytes waiting to be sent, each with the earliest time in NowMs milliseconds at which it
// may go out. The bytes leave strictly in the order queued, so a byte already due still waits
// behind an earlier one that is not.
struct OutQueue {
  uint8_t bytes[kOutCap];
  int64_t due[kOutCap];
  size_t head = 0;
  size_t len = 0;
};

// All state of one run. Descriptors start at -1 and the record pointer at null, so that Close can
// tell what was opened when set-up stops half-way.
struct Sim {
  Options opt;
  int master = -1;
  int slave = -1;  // held open so the master never sees a hang-up between daemon runs
  char slave_name[kPathCap] = {};
  // This and control_made mark what this run created in the file system, so that Close leaves a
  // link or FIFO made by others in place.
  bool link_made = false;
  int control = -1;
  bool control_made = false;
  char control_line[kControlLineCap] = {};
  size_t control_len = 0;
  bool control_overlong = false;
  FILE* record = nullptr;
  bool record_failed = false;
  bool out_full_reported = false;
  uint8_t rx[kRxCap] = {};
  size_t rx_len = 0;
  // Time of the latest read that brought bytes, one value for the whole buffer. Each new arrival
  // therefore restarts both the framing gap and the partial-frame time-out.
  int64_t last_rx = 0;
  OutQueue out;
  bool quit = false;
};

void Usage() {
  std::fprintf(stderr,
               "usage: upssim --link PATH [--control FIFO] [--record FILE] [--rs-status-twice] ADDR:FAMILY...\n"
               "  FAMILY: ploxa0 ploxa1 ploxa2 varko21 varko21crc varko30 varko31\n");
}

// Matches the whole name, case included; *family is left untouched when nothing matches.
bool ParseFamily(const char* name, SimFamily* family) {
  static const struct {
    const char* name;
    SimFamily family;
  } kFamilies[] = {{"ploxa0", FAM_PLOXA0},   {"ploxa1", FAM_PLOXA1},         {"ploxa2", FAM_PLOXA2},
                   {"varko21", FAM_VARKO21}, {"varko21crc", FAM_VARKO21CRC}, {"varko30", FAM_VARKO30},
                   {"varko31", FAM_VARKO31}};
  for (const auto& f : kFamilies) {
    if (std::strcmp(name, f.name) == 0) {
      *family = f.family;
      return true;
    }
  }
  return false;
}

// Takes one to three decimal digits and nothing else, so the value stays at or below 999 and
// cannot overflow. The text need not end at len, which lets ParseDevice pass the part before the
// colon. Range checks per family are left to the caller.
bool ParseAddr(const char* text, size_t len, unsigned* addr) {
  if (len == 0 || len > 3) return false;
  unsigned v = 0;
  for (size_t i = 0; i < len; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + static_cast<unsigned>(text[i] - '0');
  }
  *addr = v;
  return true;
}

unsigned MaxAddr(SimFamily family) {
  if (family == FAM_PLOXA1) return kPloxaVariant1MaxAddr;
  return IsPloxa(family) ? kPloxaMaxAddr : kVarkoMaxAddr;
}

// Splits a spec such as "12:varko30" at its first colon and fills *dev. On failure it has printed
// the reason, and *dev may be partly written, so the caller must not count that entry.
bool ParseDevice(const char* spec, SimDevice* dev) {
  const char* colon = std::strchr(spec, ':');
  if (colon == nullptr || !ParseAddr(spec, static_cast<size_t>(colon - spec), &dev->addr) ||
      !ParseFamily(colon + 1, &dev->family)) {
    std::fprintf(stderr, "upssim: bad device \"%s\" (want ADDR:FAMILY)\n", spec);
    return false;
  }
  // Checked only after the family is known, because the highest address depends on it.
  if (dev->addr > MaxAddr(dev->family)) {
    std::fprintf(stderr, "upssim: address %u too high for %s (at most %u)\n", dev->addr, colon + 1,
                 MaxAddr(dev->family));
    return false;
  }
  dev->state = STATE_NORMAL;
  dev->fault = FAULT_NONE;
  dev->rs_status_twice = false;
  return true;
}

// Rejects line-ups in which a request could not tell which device it is for.
bool CheckLineUp(const Options& opt) {
  size_t variant2 = 0;
  for (size_t i = 0; i < opt.count; ++i) {
    const SimDevice& a = opt.devs[i];
    if (a.family == FAM_PLOXA2 && ++variant2 > 1) {
      std::fprintf(stderr, "upssim: only one ploxa2 device per line (its poll carries no address)\n");
      return false;
    }
    // Runs over every ordered pair, not just j > i, because the shared poll byte below is a
    // one-way relation: a ploxa1 device at 5 polls with 0xF5, which is also the plain poll of
    // address 53, whichever of the two was given first.
    for (size_t j = 0; j < opt.count; ++j) {
      const SimDevice& b = opt.devs[j];
      // PLOXA and VARKO devices never clash with each other, so the same address may appear once
      // in each protocol.
      if (i == j || IsPloxa(a.family) != IsPloxa(b.family)) continue;
      // The i < j test compares each pair once for equal addresses, a check that reads the same
      // both ways.
      if (i < j && a.addr == b.addr) {
        std::fprintf(stderr, "upssim: address %u given twice in one protocol family\n", a.addr);
        return false;
      }
      // 0xF0 + a is also the plain poll of address a + 48.
      if (a.family == FAM_PLOXA1 && b.addr == a.addr + 48) {
        std::fprintf(stderr, "upssim: ploxa1 at %u and a PLOXA device at %u share a poll byte\n", a.addr,
                     b.addr);
        return false;
      }
    }
  }
  return true;
}

// Returns 0, or 2 for a usage error.
int ParseOptions(int argc, char** argv, Options* opt) {
  bool rs_status_twice = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const char** target = nullptr;
    if (std::strcmp(arg, "--rs-status-twice") == 0) {
      rs_status_twice = true;
      continue;
    }
    if (std::strcmp(arg, "--link") == 0) target = &opt->link;
    if (std::strcmp(arg, "--control") == 0) target = &opt->control;
    if (std::strcmp(arg, "--record") == 0) target = &opt->record;
    // The next argument is taken as the value whatever it looks like, even with a leading dash. If
    // an option is repeated, the last value wins.
    if (target != nullptr) {
      if (i + 1 >= argc) {
        Usage();
        return 2;
      }
      *target = argv[++i];
      continue;
    }
    if (arg[0] == '-') {
      Usage();
      return 2;
    }
    if (opt->count >= kMaxDevices) {
      std::fprintf(stderr, "upssim: at most %zu devices\n", kMaxDevices);
      return 2;
    }
    // The count grows only after the entry has parsed, so entries below count are always complete.
    if (!ParseDevice(arg, &opt->devs[opt->count])) return 2;
    ++opt->count;
  }
  if (opt->link == nullptr || opt->count == 0) {
    Usage();
    return 2;
  }
  // Applied after the loop so that the flag reaches every device wherever it stands on the command
  // line; ParseDevice has set the field to false before.
  for (size_t i = 0; i < opt->count; ++i) opt->devs[i].rs_status_twice = rs_status_twice;
  return CheckLineUp(*opt) ? 0 : 2;
}

// ---- pseudo-terminal and link ----

bool OpenPty(Sim* sim) {
  sim->master = posix_openpt(O_RDWR | O_NOCTTY);
  if (sim->master < 0 || grantpt(sim->master) != 0 || unlockpt(sim->master) != 0 ||
      ptsname_r(sim->master, sim->slave_name, sizeof sim->slave_name) != 0) {
    std::fprintf(stderr, "upssim: cannot open a pseudo-terminal: %s\n", std::strerror(errno));
    return false;
  }
  sim->slave = open(sim->slave_name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  struct termios tio {};
  if (sim->slave < 0 || tcgetattr(sim->slave, &tio) != 0) {
    std::fprintf(stderr, "upssim: cannot open %s: %s\n", sim->slave_name, std::strerror(errno));
    return false;
  }
  // Raw mode turns off echo, line buffering and character translation. With echo on, the terminal
  // would hand the simulator's own answers back to it as input, and binary bytes such as 0x0D or
  // 0x03 would be changed or acted upon.
  cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  cfsetispeed(&tio, B9600);
  cfsetospeed(&tio, B9600);
  // Only the master becomes non-blocking: Drain relies on EAGAIN to notice a full terminal and
  // ReadLink on EAGAIN for an empty one, so neither can stall the loop.
  const int flags = fcntl(sim->master, F_GETFL);
  if (tcsetattr(sim->slave, TCSANOW, &tio) != 0 || flags < 0 ||
      fcntl(sim->master, F_SETFL, flags | O_NONBLOCK) != 0 || fcntl(sim->master, F_SETFD, FD_CLOEXEC) != 0) {
    std::fprintf(stderr, "upssim: cannot set up the pseudo-terminal: %s\n", std::strerror(errno));
    return false;
  }
  return true;
}

// Replaces an old symlink at PATH, but never a file or directory.
bool MakeLink(Sim* sim) {
  struct stat st {};
  // lstat looks at the link itself, so a link left dangling by a terminal that is gone is still
  // found and replaced.
  if (lstat(sim->opt.link, &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      std::fprintf(stderr, "upssim: %s exists and is not a symlink\n", sim->opt.link);
      return false;
    }
    if (unlink(sim->opt.link) != 0) {
      std::fprintf(stderr, "upssim: cannot remove old %s: %s\n", sim->opt.link, std::strerror(errno));
      return false;
    }
  }
  if (symlink(sim->slave_name, sim->opt.link) != 0) {
    std::fprintf(stderr, "upssim: cannot create %s: %s\n", sim->opt.link, std::strerror(errno));
    return false;
  }
  // Set only once the link exists, since RemoveLink takes it as leave to touch the path.
  sim->link_made = true;
  return true;
}

// Removes the link only while it still points at this run's terminal.
void RemoveLink(Sim* sim) {
  if (!sim->link_made) return;
  char target[kPathCap];
  // readlink adds no terminator; one byte is held back for the NUL written below.
  const ssize_t n = readlink(sim->opt.link, target, sizeof target - 1);
  if (n < 0) return;
  target[n] = '\0';
  if (std::strcmp(target, sim->slave_name) == 0) unlink(sim->opt.link);
}

// ---- control FIFO and record file ----

bool OpenControl(Sim* sim) {
  if (sim->opt.control == nullptr) return true;
  struct stat st {};
  if (lstat(sim->opt.control, &st) == 0) {
    if (!S_ISFIFO(st.st_mode)) {
      std::fprintf(stderr, "upssim: %s exists and is not a FIFO\n", sim->opt.control);
      return false;
    }
  } else if (mkfifo(sim->opt.control, 0600) != 0) {
    std::fprintf(stderr, "upssim: cannot create %s: %s\n", sim->opt.control, std::strerror(errno));
    return false;
  } else {
    sim->control_made = true;
  }
  // Opened for writing too, so the FIFO never reports end-of-file between writers.
  sim->control = open(sim->opt.control, O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (sim->control < 0) {
    std::fprintf(stderr, "upssim: cannot open %s: %s\n", sim->opt.control, std::strerror(errno));
    return false;
  }
  return true;
}

// Opening with "w" empties a record left by an earlier run.
bool OpenRecord(Sim* sim) {
  if (sim->opt.record == nullptr) return true;
  sim->record = std::fopen(sim->opt.record, "w");
  if (sim->record == nullptr) {
    std::fprintf(stderr, "upssim: cannot write %s: %s\n", sim->opt.record, std::strerror(errno));
    return false;
  }
  return true;
}

// Writes one line per request, the decimal address followed by the bytes in hex: address 5 and
// bytes 02 0A give "5 02 0A". Each line is flushed at once, so another process can read it while
// the simulator runs. After a first failure recording stays off, but the simulation goes on.
void Record(Sim* sim, unsigned addr, const uint8_t* frame, size_t len) {
  if (sim->record == nullptr || sim->record_failed) return;
  bool ok = std::fprintf(sim->record, "%u", addr) > 0;
  for (size_t i = 0; i < len && ok; ++i) ok = std::fprintf(sim->record, " %02X", frame[i]) > 0;
  ok = ok && std::fputc('\n', sim->record) != EOF && std::fflush(sim->record) == 0;
  if (!ok) {
    std::fprintf(stderr, "upssim: writing the record file failed, recording stops\n");
    sim->record_failed = true;
  }
}

// Applies a mode name to one device. After "battery" and then "slow" the device is on battery and
// slow; a following "normal" clears both. An unknown name changes nothing. In the fault rows the
// state column is mere filler and is not read.
bool ParseMode(const char* name, SimDevice* dev) {
  static const struct {
    const char* name;
    bool is_state;
    SimState state;
    SimFault fault;
  } kModes[] = {{"normal", true, STATE_NORMAL, FAULT_NONE},
                {"battery", true, STATE_BATTERY, FAULT_NONE},
                {"lowbattery", true, STATE_LOWBATTERY, FAULT_NONE},
                {"alarm", true, STATE_ALARM, FAULT_NONE},
                {"silent", false, STATE_NORMAL, FAULT_SILENT},
                {"nak", false, STATE_NORMAL, FAULT_NAK},
                {"badcheck", false, STATE_NORMAL, FAULT_BADCHECK},
                {"wrongaddr", false, STATE_NORMAL, FAULT_WRONGADDR},
                {"slow", false, STATE_NORMAL, FAULT_SLOW},
                {"noise", false, STATE_NORMAL, FAULT_NOISE},
                {"rsliteral", false, STATE_NORMAL, FAULT_RSLITERAL},
                {"rstruncated", false, STATE_NORMAL, FAULT_RSTRUNCATED},
                {"rsbadcheck", false, STATE_NORMAL, FAULT_RSBADCHECK}};
  for (const auto& m : kModes) {
    if (std::strcmp(name, m.name) != 0) continue;
    // A state mode also ends any line fault; a fault keeps the state.
    if (m.is_state) dev->state = m.state;
    dev->fault = m.fault;
    return true;
  }
  return false;
}

// Runs one control line, which strtok_r cuts up in place; the words point into that buffer. Blank
// lines are passed over in silence.
void ControlLine(Sim* sim, char* line) {
  char* words[3] = {};
  size_t n = 0;
  // Words past the third are counted but not stored, so that a line with too many words fails the
  // n != 2 test instead of being obeyed in part. Splitting at \r lets lines ending in CRLF work.
  for (char* save = nullptr, *w = strtok_r(line, " \t\r", &save); w != nullptr; w = strtok_r(nullptr, " \t\r", &save)) {
    if (n < 3) words[n] = w;
    ++n;
  }
  if (n == 0) return;
  if (n == 1 && std::strcmp(words[0], "quit") == 0) {
    sim->quit = true;
    return;
  }
  unsigned addr = 0;
  if (n != 2 || !ParseAddr(words[0], std::strlen(words[0]), &addr)) {
    std::fprintf(stderr, "upssim: control line ignored (want \"<addr> <mode>\" or \"quit\")\n");
    return;
  }
  bool found = false;
  // Does not stop at the first match, because a PLOXA and a VARKO device may share an address; the
  // mode then applies to both. An unknown mode fails at the first match, before any device has
  // changed.
  for (size_t i = 0; i < sim->opt.count; ++i) {
    SimDevice* dev = &sim->opt.devs[i];
    if (dev->addr != addr) continue;
    found = true;
    if (!ParseMode(words[1], dev)) {
      std::fprintf(stderr, "upssim: unknown mode \"%s\" ignored\n", words[1]);
      return;
    }
  }
  if (!found) std::fprintf(stderr, "upssim: no device at address %u, control line ignored\n", addr);
}

// Gathers bytes into lines across calls, as one read may end in mid-line or bring several lines.
// It reads once per call; what is left in the FIFO makes the next poll report it again.
void ReadControl(Sim* sim) {
  char chunk[256];
  const ssize_t n = read(sim->control, chunk, sizeof chunk);
  if (n <= 0) return;
  for (ssize_t i = 0; i < n; ++i) {
    const char c = chunk[i];
    if (c == '\n') {
      if (sim->control_overlong) {
        std::fprintf(stderr, "upssim: overlong control line ignored\n");
      } else {
        sim->control_line[sim->control_len] = '\0';
        ControlLine(sim, sim->control_line);
      }
      sim->control_len = 0;
      sim->control_overlong = false;
    } else if (sim->control_len + 1 < kControlLineCap) {
      sim->control_line[sim->control_len++] = c;
    } else {
      sim->control_overlong = true;
    }
  }
}

// ---- sending ----

bool Push(OutQueue* q, uint8_t byte, int64_t due) {
  if (q->len >= kOutCap) return false;
  // The first free place, wrapped round: with head 8190 and len 5 it is 8195 % 8192 = 3.
  const size_t at = (q->head + q->len) % kOutCap;
  q->bytes[at] = byte;
  q->due[at] = due;
  ++q->len;
  return true;
}

// Queues an answer; Drain does the writing. Only the silent, noise and slow faults are acted on
// here, since they concern how bytes are sent. The other faults get no treatment at this point.
void Send(Sim* sim, const SimDevice& dev, const SimAnswer& answer, int64_t now) {
  if (answer.len == 0 || dev.fault == FAULT_SILENT) return;
  const size_t total = answer.len + (dev.fault == FAULT_NOISE ? sizeof kNoise : 0);
  // An answer is queued whole or not at all, so the reader never gets a frame cut short by a full
  // queue. This is also why the results of Push below can be ignored.
  if (sim->out.len + total > kOutCap) {
    // Nobody reads the link; say so once, not for every request.
    if (!sim->out_full_reported) std::fprintf(stderr, "upssim: nobody reads the link, answers dropped\n");
    sim->out_full_reported = true;
    return;
  }
  sim->out_full_reported = false;
  const int64_t step = dev.fault == FAULT_SLOW ? kSlowByteMs : 0;
  int64_t due = now;
  if (dev.fault == FAULT_NOISE) {
    for (uint8_t b : kNoise) Push(&sim->out, b, due);
  }
  // Without the slow fault step is 0 and all bytes are due at once; with it they fall due at now,
  // now + 50, now + 100 and so on. Noise goes out ahead of the answer, all of it due at once.
  for (size_t i = 0; i < answer.len; ++i) {
    Push(&sim->out, answer.bytes[i], due);
    due += step;
  }
}

// Writes the bytes whose time has come; false while the terminal is full.
bool Drain(Sim* sim, int64_t now) {
  OutQueue* q = &sim->out;
  while (q->len > 0 && q->due[q->head] <= now) {
    uint8_t chunk[256];
    size_t n = 0;
    // Copies the run of due bytes at the head into a flat buffer, since the ring may wrap in the
    // middle, and stops at the first byte that is not yet due.
    while (n < q->len && n < sizeof chunk) {
      const size_t at = (q->head + n) % kOutCap;
      if (q->due[at] > now) break;
      chunk[n++] = q->bytes[at];
    }
    const ssize_t written = write(sim->master, chunk, n);
    if (written < 0) {
      // Head and len have not moved yet, so the next turn builds the same chunk again.
      if (errno == EINTR) continue;
      if (errno == EAGAIN) return false;
      std::fprintf(stderr, "upssim: write to the link failed: %s\n", std::strerror(errno));
      q->len = 0;
      return true;
    }
    // Advances by what was really written; after a short write the remaining bytes stay at the
    // head and go first next time.
    q->head = (q->head + static_cast<size_t>(written)) % kOutCap;
    q->len -= static_cast<size_t>(written);
  }
  return true;
}

// ---- receiving ----

void ProcessInput(Sim* sim, int64_t now) {
  const Options& opt = sim->opt;
  while (sim->rx_len > 0) {
    SimAnswer answer;
    // Send ignores an answer of length 0, so a request for which no answer is filled in stays
    // unanswered.
    answer.len = 0;
    SimTake take{1, -1};  // a byte that starts no request is passed over
    if (sim->rx[0] == kStx) {
      take = VarkoTake(sim->rx, sim->rx_len, opt.devs, opt.count, &answer);
    } else if (sim->rx[0] >= 0xB0) {
      take = PloxaTake(sim->rx, sim->rx_len, now - sim->last_rx >= kFrameGapMs, opt.devs, opt.count, &answer);
    }
    // Zero consumed means that more bytes are needed. Once the time-out has passed it holds for
    // the bytes behind as well, so the loop goes on at once, either finding a request further in
    // or emptying the buffer.
    if (take.consumed == 0) {
      if (now - sim->last_rx < kPartialTimeoutMs) return;
      take.consumed = 1;  // stale partial frame: drop its first byte and look again
      take.device = -1;
    }
    // Keeps the subtraction below from wrapping round, which would give memmove a huge length.
    if (take.consumed > sim->rx_len) take.consumed = sim->rx_len;
    if (take.device >= 0 && static_cast<size_t>(take.device) < opt.count) {
      const SimDevice& dev = opt.devs[take.device];
      // Recorded before Send and whatever the fault, so requests to a silent device show up in the
      // record too.
      Record(sim, dev.addr, sim->rx, take.consumed);
      Send(sim, dev, answer, now);
    }
    std::memmove(sim->rx, sim->rx + take.consumed, sim->rx_len - take.consumed);
    sim->rx_len -= take.consumed;
  }
}

bool ReadLink(Sim* sim, int64_t now) {
  // With a full buffer the bytes stay in the terminal until ProcessInput has made room. last_rx is
  // left alone, so the partial-frame time-out can still run down.
  if (sim->rx_len >= kRxCap) return true;
  const ssize_t n = read(sim->master, sim->rx + sim->rx_len, kRxCap - sim->rx_len);
  if (n < 0) {
    if (errno == EAGAIN || errno == EINTR) return true;
    std::fprintf(stderr, "upssim: read from the link failed: %s\n", std::strerror(errno));
    return false;
  }
  sim->rx_len += static_cast<size_t>(n);
  if (n > 0) sim->last_rx = now;
  return true;
}

// Milliseconds until something is due: a queued byte, the framing gap or a partial-frame time-out.
int WaitMs(const Sim& sim, int64_t now) {
  int64_t wake = now + 1000;
  if (sim.out.len > 0 && sim.out.due[sim.out.head] < wake) wake = sim.out.due[sim.out.head];
  if (sim.rx_len > 0) {
    int64_t deadline = sim.last_rx + kPartialTimeoutMs;
    // The gap counts only while it lies ahead; once it has passed, the wait runs to the
    // partial-frame time-out instead of returning 0 over and over. With last_rx 1000 and now 1005
    // the deadline is 1020, a wait of 15 ms.
    if (sim.rx[0] >= 0xB0 && now < sim.last_rx + kFrameGapMs) deadline = sim.last_rx + kFrameGapMs;
    if (deadline < wake) wake = deadline;
  }
  return wake <= now ? 0 : static_cast<int>(wake - now);
}

int Run(Sim* sim, const sigset_t* wait_mask) {
  while (!g_stop && !sim->quit) {
    int64_t now = NowMs();
    const bool drained = Drain(sim, now);
    struct pollfd fds[2] = {{sim->master, POLLIN, 0}, {sim->control, POLLIN, 0}};
    if (!drained) fds[0].events |= POLLOUT;
    const nfds_t nfds = sim->control >= 0 ? 2 : 1;
    const int ms = WaitMs(*sim, now);
    const struct timespec timeout = {ms / 1000, (ms % 1000) * 1000000L};
    const int ready = ppoll(fds, nfds, &timeout, wait_mask);
    // EINTR is the normal way out on a stop signal: the rest of the turn runs and the loop
    // condition then sees g_stop.
    if (ready < 0 && errno != EINTR) {
      std::fprintf(stderr, "upssim: poll failed: %s\n", std::strerror(errno));
      return 1;
    }
    // Read again because ppoll may have slept; the gap and time-out tests need the time after the
    // wait.
    now = NowMs();
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0 && !ReadLink(sim, now)) return 1;
    // Control lines come before ProcessInput, so a mode change picked up in the same turn as a
    // request already shapes the answer to it.
    if (ready > 0 && nfds == 2 && (fds[1].revents & POLLIN) != 0) ReadControl(sim);
    ProcessInput(sim, now);
  }
  return 0;
}

// Releases whatever set-up got as far as opening. The link goes first, while the master is still
// open: until then the system cannot give the terminal's name to another process, so a link to
// that name is still this run's.
void Close(Sim* sim) {
  RemoveLink(sim);
  if (sim->control >= 0) close(sim->control);
  if (sim->control_made) unlink(sim->opt.control);
  if (sim->record != nullptr) std::fclose(sim->record);
  if (sim->slave >= 0) close(sim->slave);
  if (sim->master >= 0) close(sim->master);
}

}  // namespace

int main(int argc, char** argv) {
  // Static storage keeps the large buffers off the stack; the due times alone take 64 KB.
  static Sim sim;
  const int parsed = ParseOptions(argc, argv, &sim.opt);
  if (parsed != 0) return parsed;

  // SIGTERM and SIGINT are taken only inside ppoll, so a stop request never
  // slips in between the check of the flag and the wait.
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);
  sigset_t block, wait_mask;
  sigemptyset(&block);
  sigaddset(&block, SIGTERM);
  sigaddset(&block, SIGINT);
  // Blocked before set-up starts, so a signal arriving during it stays pending until the first
  // ppoll, and Close still gets to remove the link and FIFO.
  sigprocmask(SIG_BLOCK, &block, &wait_mask);
  // The saved mask may itself have the two signals blocked, inherited from the parent process;
  // without these calls ppoll would then never let them in.
  sigdelset(&wait_mask, SIGTERM);
  sigdelset(&wait_mask, SIGINT);

  int rc = 1;
  // The link is made last, so anyone who finds it meets a terminal that is already set up.
  if (OpenPty(&sim) && OpenControl(&sim) && OpenRecord(&sim) && MakeLink(&sim)) {
    std::printf("ready\n");
    // Output to a pipe is buffered in full, so without the flush a waiting parent process would
    // not see "ready" while the simulator runs.
    std::fflush(stdout);
    rc = Run(&sim, &wait_mask);
  }
  Close(&sim);
  return rc;
}
