#include "serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bounded_text.h"
#include "core/build_switches.h"
#include "clock.h"
#include "comm_codes.h"
#include "ini/ini_image.h"
#include "lang.h"
#include "lang_report.h"
#include "lang_format.h"
#include "logs/event_log.h"
#include "path_report.h"
#include "port_name.h"
#include "raw_line.h"
#include "shm/shm.h"
#include "trace.h"
#include "wake.h"
#if KV_WITH_USB
#include "usb_adapter.h"

const PortTransport* AdapterTransport = &UsbPortTransport;
#else
const PortTransport* AdapterTransport = nullptr;
#endif

WakeUp SerialReceiveWake;
WakeUp SerialRequestWake;

namespace {

// The event-log lines of a port that went away and came back.
constexpr int kTextPortLost = 49;      // "Serial port %s lost: %s"
constexpr int kTextPortHungUp = 50;    // "Serial port %s lost: hang-up"
constexpr int kTextPortReopened = 51;  // "Serial port %s reopened"
constexpr int kTextAdapterAway = 239;  // "USB adapter not found or disconnected"
constexpr int kTextAdapterBack = 240;  // "USB adapter connected"
constexpr int kTextPortNotOpened = 291;  // "Cannot open the UPS serial port %s: %s"
constexpr int kTextPortNotUsable = 292;  // "Cannot use the UPS serial port %s: %s"
constexpr int kTextNotAPortName = 294;   // "Cannot open the UPS serial port %s: not a port name"

// ---- serial terminal transport ---------------------------------------------

std::atomic<int> gFd{-1};
termios gSaved{};
bool gHaveSaved = false;
constexpr int kWriteWaitMs = 1000;
constexpr unsigned kQuietWaitMs = 1000;

// Bytes read from the terminal but not yet handed out: one read takes what
// has arrived, so an answer costs a few system calls instead of two per byte.
// Only the reading thread touches them; the other thread discards them by
// counting a flush, which the reader notices before its next byte.
uint8_t gInput[256];
size_t gInputLength = 0;
size_t gInputNext = 0;
std::atomic<unsigned> gFlushes{0};
unsigned gFlushesSeen = 0;

// The terminal reported a hang-up or an I/O error (a USB-serial adapter
// unplugged, the pseudo-terminal gone). Set by whichever thread saw it; the
// request step then closes the port and opens the configured path again.
std::atomic<bool> gLost{false};
std::atomic<int> gLostError{0};  // errno of the failure, 0 for a hang-up

// The reading thread is between its check of gLost and the end of its use of
// the descriptor: the port is not closed under it (the request thread waits
// for its next step instead).
std::atomic<bool> gReaderInside{false};

struct ReaderInside {
  ReaderInside() { gReaderInside.store(true); }
  ~ReaderInside() { gReaderInside.store(false); }
};

// What the reader has read is all there was: the next read waits for the
// Serial thread's wait to see input again, instead of asking the terminal.
bool gDrained = false;
// The Serial thread waits for input between its steps (not so the
// single-threaded loop, which reads on every turn).
std::atomic<bool> gReaderWaits{false};
// Counts the opens, so that the reader's wait registers a new descriptor even
// when it got the old one's number.
std::atomic<unsigned> gOpenGeneration{0};
ReadyWait gReaderWait;  // the Serial thread's only

void MarkLost(int error) {
  if (gLost.exchange(true)) return;
  gLostError.store(error);
  DebugPrintf("\n\rSerial port lost (%s) !\n\r", error != 0 ? strerror(error) : "hang-up");
  Ring(SerialRequestWake);  // its devices are lost at once, the port looked for again
}

// errno values by which a terminal says it is gone, not merely busy.
bool DeviceGone(int error) { return error == EIO || error == ENXIO || error == ENODEV || error == EBADF; }
speed_t SpeedOf(unsigned baud) {
  switch (baud) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    default: return B9600;  // device set-up never produces another rate
  }
}

// Standard error hears of a port that stays missing once per outage (and again
// when it is back), not at every try of the reopen each second.
bool gQuietOpen = false;
bool gOutageReported = false;

int SerialOpen(const char* path, unsigned baud) {
  // Non-blocking descriptor: waiting is done with poll, so a read never hangs
  // after the other thread discarded the input, and a single-threaded loop can
  // use the same port.
  int fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (!gQuietOpen) ReportPathErrorText(kTextPortNotOpened, path, errno);
    DebugPrintf("Unable to open port %s [Error: %i] !\n", path, fd);
    return -1;
  }
  termios saved{};
  if (tcgetattr(fd, &saved) != 0) {
    if (!gQuietOpen) ReportPathErrorText(kTextPortNotUsable, path, errno);
    DebugPrintf("Unable to open port %s [Error: %i] !\n", path, -1);
    close(fd);
    return -1;
  }
  termios t = RawLineSettings(SpeedOf(baud));
  tcflush(fd, TCIFLUSH);
  if (tcsetattr(fd, TCSANOW, &t) != 0) {
    DebugPrintf("Unable to open port %s [Error: %i] !\n", path, -1);
    close(fd);
    return -1;
  }
  gSaved = saved;
  gHaveSaved = true;
  gFlushes.fetch_add(1);
  gLost.store(false);
  gOpenGeneration.fetch_add(1);
  gFd.store(fd);
  return 0;
}

void SerialClose() {
  int fd = gFd.exchange(-1);
  gFlushes.fetch_add(1);
  if (fd < 0) return;
  tcflush(fd, TCIFLUSH);
  if (gHaveSaved) tcsetattr(fd, TCSANOW, &gSaved);
  close(fd);
  gHaveSaved = false;
}

int SerialWrite(const uint8_t* data, size_t n) {
  int fd = gFd;
  if (fd < 0) return -1;
  size_t done = 0;
  while (done < n) {
    ssize_t w = write(fd, data + done, n - done);
    if (w > 0) {
      done += static_cast<size_t>(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, kWriteWaitMs) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0) continue;
      if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) MarkLost(0);
    } else if (w < 0 && DeviceGone(errno)) {
      MarkLost(errno);
    }
    return -1;
  }
  return 0;
}

int SerialReadByte(unsigned waitMs) {
  unsigned flushes = gFlushes.load();
  if (flushes != gFlushesSeen) {
    gFlushesSeen = flushes;
    gInputLength = gInputNext = 0;
  }
  if (gInputNext < gInputLength) return gInput[gInputNext++];
  if (gDrained) return -1;
  ReaderInside inside;
  int fd = gFd.load();
  if (fd < 0 || gLost.load()) return -1;
  if (waitMs > 0) {
    pollfd p{fd, POLLIN, 0};
    int r;
    do {
      r = poll(&p, 1, static_cast<int>(waitMs));
    } while (r < 0 && errno == EINTR);
    if (r <= 0) return -1;
    if ((p.revents & POLLIN) == 0) {
      if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) MarkLost(0);
      return -1;
    }
  }
  // A flush from now on discards what this read brings; one before it did
  // its work on the terminal's queue already.
  gFlushesSeen = gFlushes.load();
  ssize_t got;
  do {
    got = read(fd, gInput, sizeof gInput);
  } while (got < 0 && errno == EINTR);
  if (got < 0 && DeviceGone(errno)) MarkLost(errno);
  // A terminal without input says so (EAGAIN); the end of input is a hang-up.
  if (got == 0) MarkLost(0);
  // Nothing there: all was taken (the reader's wait looks for new bytes only).
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) gDrained = gReaderWaits.load();
  if (got <= 0) return -1;
  // A read that did not fill the buffer took everything there was.
  gDrained = gReaderWaits.load() && static_cast<size_t>(got) < sizeof gInput;
  gInputLength = static_cast<size_t>(got);
  gInputNext = 1;
  return gInput[0];
}

// Called by the request thread before it sends: what the reader holds in its
// buffer is discarded with the terminal's queue.
void SerialFlush() {
  int fd = gFd.load();
  if (fd >= 0) tcflush(fd, TCIFLUSH);
  gFlushes.fetch_add(1);
}

int SerialIsOpen() { return gFd >= 0; }

const PortTransport kSerialTransport = {SerialOpen,  SerialClose,  SerialWrite, SerialReadByte,
                                        SerialFlush, SerialIsOpen, nullptr};

// ---- the port --------------------------------------------------------------

const PortTransport* gTransport = nullptr;  // the one in use while open
char gPortName[kPortNameSize] = "";
int gOpenResult = -1;
int64_t gLastReopenTry = 0;
bool gLossLogged = false;
// A read takes what has arrived without waiting: the Serial thread waits for
// bytes before its step (COM_WaitInput), the single-threaded loop never.
unsigned gReadWaitMs = 0;

bool IsLocalSlot(const SMDevice* d) {
  return d != nullptr && d->Name[0] != '\0' && (d->ConnectionKind == 0 || d->ConnectionKind == 1);
}

void ConfiguredDevice(char* out, size_t outSize) {
  FieldToString(INI.Serial.Device, sizeof INI.Serial.Device, out, outSize);
}

}  // namespace

int COM_IsAdapter() {
  char name[sizeof INI.Serial.Device + 1];
  ConfiguredDevice(name, sizeof name);
  char path[kPortNameSize];
  return ResolvePortName(name, path, sizeof path) == kPortAdapter;
}

int COM_LocalLineCount() {
  int n = 0;
  for (const SMDevice* d : SM_DEV)
    if (IsLocalSlot(d)) ++n;
  return n;
}

int COM_OpenResult() { return gOpenResult; }

void COM_SetOpenResult(int result) { gOpenResult = result; }

void COM_SetPortName(const char* name) { CopyText(gPortName, sizeof gPortName, name); }

int COM_IsOpen() { return gTransport != nullptr && gTransport->IsOpen(); }

void COM_SetReadWait(unsigned ms) { gReadWaitMs = ms; }

int COM_Open(unsigned baud) {
  char configured[sizeof INI.Serial.Device + 1];
  ConfiguredDevice(configured, sizeof configured);
  char path[kPortNameSize];
  int kind = ResolvePortName(configured, path, sizeof path);
  if (kind == kPortAdapter && AdapterTransport != nullptr) {
    DebugMessage("\nUSB communication is used !");
    gTransport = AdapterTransport;
    if (gTransport->Open(path, baud) != 0 || !gTransport->IsOpen())
      DebugMessage("\nUSB-RS232 adapter not found or cannot to open !");
    return 0;  // writes open the adapter again later
  }
  if (kind != kPortPath) {
    char text[kLanguageTextSize + sizeof configured];
    LangFormat(text, sizeof text, kTextNotAPortName, configured);
    ReportText(text);
    DebugPrintf("Unable to open port %s [Error: %i] !\n", configured, -1);
    return -1;
  }
  if (kSerialTransport.Open(path, baud) != 0) return -1;
  gTransport = &kSerialTransport;
  return 0;
}

void COM_Close() {
  if (gTransport == nullptr) return;
  gTransport->Close();
  if (gTransport == AdapterTransport) DebugMessage("\nUSB communication is closed !");
  gTransport = nullptr;
}

int COM_Flush(int) {
  if (gTransport != nullptr) gTransport->Flush();
  return 0;
}

int COM_Write(const uint8_t* data, size_t n) {
  if (data == nullptr || gTransport == nullptr) return -1;
  const bool wasOpen = gTransport->IsOpen() != 0;
  const int r = gTransport->Write(data, n);
  // The adapter's write looks for it again: the reader waits for it no more.
  if (!wasOpen && gTransport->IsOpen()) Ring(SerialReceiveWake);
  return r;
}

int COM_WriteByte(uint8_t byte) { return COM_Write(&byte, 1); }

int COM_ReadByte() {
  if (gTransport == nullptr) return -1;
  return gTransport->ReadByte(gReadWaitMs);
}

int COM_ReadPacket(uint8_t* out, size_t size) {
  if (gTransport == nullptr || gTransport->ReadPacket == nullptr) return 0;
  return gTransport->ReadPacket(out, size);
}

void COM_WaitInput(int ms) {
  gReaderWaits.store(true);
  if (gTransport == nullptr) {  // nothing to read from this run: sleep until the stop
    PollWithWakeUp(nullptr, 0, ms);
    return;
  }
  if (gTransport != &kSerialTransport) {
    // The adapter is read in packets, paced by the period; while it is away
    // there is nothing to read until whoever finds it again rings.
    if (!gTransport->IsOpen()) {
      PollWithWakeUp(nullptr, 0, -1);
      return;
    }
    Pause(ms < 0 ? kQuietWaitMs : static_cast<unsigned>(ms));
    return;
  }
  {
    ReaderInside inside;
    const int fd = gFd.load();
    if (fd >= 0 && !gLost.load()) {
      // Bytes read but not yet handed out, or a read that filled the buffer
      // (more may wait): the step goes on at once. The wait below only
      // reports bytes that come after it began.
      if (gInputNext < gInputLength || !gDrained) return;
      // Between answers the line is quiet: sleep until bytes come.
      pollfd p{fd, POLLIN, 0};
      if (WaitReady(gReaderWait, &fd, 1, true, gOpenGeneration.load(), ms, &p.revents) <= 0) return;
      // A hung-up terminal also reads as readable (at its end): the hang-up
      // decides.
      if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        MarkLost(0);
        return;
      }
      if ((p.revents & POLLIN) != 0) gDrained = false;
      return;
    }
  }
  // Lost: the request step reopens the port and rings.
  PollWithWakeUp(nullptr, 0, ms);
}

namespace {

bool AdapterInUse() { return gTransport != nullptr && gTransport == AdapterTransport; }

// The adapter is away (never found, unplugged, or a transfer failed): looked
// for once a second; its absence and its return go to the event log once each.
// True when it is back: the engine then starts afresh.
bool AdapterBack() {
  const bool open = gTransport->IsOpen() != 0;
  if (open && !gLossLogged) return false;
  if (!open) {
    // Logged in the step that finds it away, before any write can look for it.
    if (!gLossLogged) {
      WriteEventLog(LangText(kTextAdapterAway), 99, 0);
      gLossLogged = true;
    }
    const int64_t now = ClockSeconds();
    if (now == gLastReopenTry) return false;
    gLastReopenTry = now;
    if (gTransport->Open("", INI.Serial.Baudrate) != 0 || !gTransport->IsOpen()) return false;
  }
  // Found here, or by a write of the engine since the step that found it away.
  WriteEventLog(LangText(kTextAdapterBack), 99, 0);
  gLossLogged = false;
  Ring(SerialReceiveWake);
  return true;
}

}  // namespace

bool COM_PortLost() {
  if (AdapterInUse()) return !gTransport->IsOpen();
  return gLost.load() && gTransport == &kSerialTransport;
}

int COM_InputFd() { return gTransport == &kSerialTransport && !gLost.load() ? gFd.load() : -1; }

bool COM_ReopenLostTerminal() {
  if (AdapterInUse()) return AdapterBack();
  if (!gLost.load() || gTransport != &kSerialTransport) return false;
  if (gReaderInside.load()) {
    Ring(SerialReceiveWake);  // out of its wait on the old descriptor
    return false;
  }
  const int64_t now = ClockSeconds();
  if (now == gLastReopenTry) return false;  // a missing device is looked for once a second
  gLastReopenTry = now;
  char text[kPortNameSize + 96];
  if (!gLossLogged) {
    int error = gLostError.load();
    if (error != 0)
      LangFormat(text, sizeof text, kTextPortLost, gPortName, strerror(error));
    else
      LangFormat(text, sizeof text, kTextPortHungUp, gPortName);
    WriteEventLog(text, 99, 0);
    gLossLogged = true;
  }
  SerialClose();
  char configured[sizeof INI.Serial.Device + 1];
  ConfiguredDevice(configured, sizeof configured);
  char path[kPortNameSize];
  gQuietOpen = gOutageReported;
  const bool opened =
      ResolvePortName(configured, path, sizeof path) == kPortPath && SerialOpen(path, INI.Serial.Baudrate) == 0;
  gQuietOpen = false;
  if (!opened) {
    gOutageReported = true;
    return false;  // still gone; the next step tries again
  }
  LangFormat(text, sizeof text, kTextPortReopened, gPortName);
  WriteEventLog(text, 99, 0);
  if (gOutageReported) ReportText(text);
  gOutageReported = false;
  gLossLogged = false;
  Ring(SerialReceiveWake);  // the reader waits on the new descriptor
  return true;
}
