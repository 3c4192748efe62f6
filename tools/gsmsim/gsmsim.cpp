// gsmsim: a simulated GSM modem on a pseudo-terminal, for testing the
// daemon's SMS sender against a peer that answers AT commands and reads the
// PDUs it is given. See README.md.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "sms_decode.h"

namespace {

// kError answers each command line with ERROR, kSilent writes nothing at all, not even echo, and
// kNoSend withholds only the replies that belong to sending a message.
enum class Mode { kNormal, kError, kSilent, kNoSend };

// All state of one simulator run. The -1 and null defaults and the two Made flags tell CleanUp()
// what was really set up, so it can run after a failure at any stage.
struct Sim {
  // options
  const char* link = nullptr;
  const char* control = nullptr;
  const char* record = nullptr;
  Mode mode = Mode::kNormal;
  bool echo = true;
  std::set<std::string> rejected;  // recipients whose messages are refused
  // pseudo-terminal and files
  int master = -1;
  int slave = -1;
  char slaveName[128] = "";
  bool linkMade = false;
  int controlFd = -1;
  bool controlMade = false;
  FILE* recordFile = nullptr;
  // modem state
  bool pduInput = false;   // after "AT+CMGS=n": reading the PDU up to Ctrl-Z
  unsigned pduLength = 0;  // the n of "AT+CMGS=n"
  int cmgf = 0;
  unsigned reference = 0;
  // The command line, the PDU and the control line are gathered byte by byte, since a read may end
  // in the middle of one.
  std::string line;
  std::string pdu;
  std::string controlLine;
};

// Characters beyond these limits are dropped while input goes on, so an endless line cannot grow
// the buffers.
constexpr size_t kLineMax = 512;
constexpr size_t kPduHexMax = 2048;
constexpr char kCtrlZ = 26;
constexpr char kEsc = 27;

// Set by the signal handler and by the control word "quit"; Run() tests it before each poll.
volatile sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

void Usage() {
  fprintf(stderr,
          "usage: gsmsim --link PATH [--control FIFO] [--record FILE]\n"
          "              [--mode normal|error|silent|nosend] [--reject NUMBER]... [--no-echo]\n");
}

// Leaves *mode untouched when the name is unknown, so a bad control line keeps the current mode.
bool ParseMode(const char* name, Mode* mode) {
  static const struct {
    const char* name;
    Mode mode;
  } kModes[] = {{"normal", Mode::kNormal}, {"error", Mode::kError}, {"silent", Mode::kSilent}, {"nosend", Mode::kNoSend}};
  for (const auto& m : kModes) {
    if (strcmp(name, m.name) == 0) {
      *mode = m.mode;
      return true;
    }
  }
  return false;
}

// Returns 0 to go on or the exit status 2. --no-echo is handled first because it is the one option
// without a value; the others consume two arguments.
int ParseOptions(int argc, char** argv, Sim* sim) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (strcmp(a, "--no-echo") == 0) {
      sim->echo = false;
      continue;
    }
    if (v == nullptr) {
      Usage();
      return 2;
    }
    if (strcmp(a, "--link") == 0) {
      sim->link = v;
    } else if (strcmp(a, "--control") == 0) {
      sim->control = v;
    } else if (strcmp(a, "--record") == 0) {
      sim->record = v;
    } else if (strcmp(a, "--mode") == 0) {
      if (!ParseMode(v, &sim->mode)) {
        fprintf(stderr, "gsmsim: unknown mode %s\n", v);
        return 2;
      }
    } else if (strcmp(a, "--reject") == 0) {
      sim->rejected.insert(v);
    } else {
      Usage();
      return 2;
    }
    ++i;
  }
  if (sim->link == nullptr) {
    Usage();
    return 2;
  }
  return 0;
}

// ---- pseudo-terminal, link, control FIFO, record ----

bool OpenPty(Sim* sim) {
  sim->master = posix_openpt(O_RDWR | O_NOCTTY);
  if (sim->master < 0 || grantpt(sim->master) != 0 || unlockpt(sim->master) != 0 ||
      ptsname_r(sim->master, sim->slaveName, sizeof sim->slaveName) != 0) {
    fprintf(stderr, "gsmsim: cannot open a pseudo-terminal: %s\n", strerror(errno));
    return false;
  }
  // Holding the slave open keeps the master readable while the modem's user
  // closes and reopens its side.
  sim->slave = open(sim->slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios tio{};
  if (sim->slave < 0 || tcgetattr(sim->slave, &tio) != 0) {
    fprintf(stderr, "gsmsim: cannot open %s: %s\n", sim->slaveName, strerror(errno));
    return false;
  }
  // Raw mode keeps the terminal layer from echoing or translating bytes: ModemByte() needs the
  // '\r' that ends a command to arrive unchanged, and echo is the simulated modem's own job.
  cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  cfsetispeed(&tio, B9600);
  cfsetospeed(&tio, B9600);
  // The master must not block, or a client that stops reading would hang the simulator in Send().
  int flags = fcntl(sim->master, F_GETFL);
  if (tcsetattr(sim->slave, TCSANOW, &tio) != 0 || flags < 0 ||
      fcntl(sim->master, F_SETFL, flags | O_NONBLOCK) != 0 || fcntl(sim->master, F_SETFD, FD_CLOEXEC) != 0) {
    fprintf(stderr, "gsmsim: cannot set up the pseudo-terminal: %s\n", strerror(errno));
    return false;
  }
  return true;
}

// Replaces an old symlink at the link path, but never a file or directory.
bool MakeLink(Sim* sim) {
  // lstat looks at the link itself, so a dangling link left by an earlier run is found and
  // replaced too.
  struct stat st {};
  if (lstat(sim->link, &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      fprintf(stderr, "gsmsim: %s exists and is not a symlink\n", sim->link);
      return false;
    }
    if (unlink(sim->link) != 0) {
      fprintf(stderr, "gsmsim: cannot remove old %s: %s\n", sim->link, strerror(errno));
      return false;
    }
  }
  if (symlink(sim->slaveName, sim->link) != 0) {
    fprintf(stderr, "gsmsim: cannot create %s: %s\n", sim->link, strerror(errno));
    return false;
  }
  sim->linkMade = true;
  return true;
}

void RemoveLink(Sim* sim) {
  if (!sim->linkMade) return;
  char target[sizeof sim->slaveName];
  ssize_t n = readlink(sim->link, target, sizeof target - 1);
  if (n < 0) return;
  target[n] = '\0';
  // Removes the link only while it still names this terminal; another simulator may have put its
  // own in its place.
  if (strcmp(target, sim->slaveName) == 0) unlink(sim->link);
}

bool OpenControl(Sim* sim) {
  if (sim->control == nullptr) return true;
  struct stat st {};
  if (lstat(sim->control, &st) == 0) {
    if (!S_ISFIFO(st.st_mode)) {
      fprintf(stderr, "gsmsim: %s exists and is not a FIFO\n", sim->control);
      return false;
    }
  } else if (mkfifo(sim->control, 0600) != 0) {
    fprintf(stderr, "gsmsim: cannot create %s: %s\n", sim->control, strerror(errno));
    return false;
  } else {
    // Only a FIFO created here is deleted at exit; one that already existed is used and left in
    // place.
    sim->controlMade = true;
  }
  // Opened for writing too, so the FIFO never reports end-of-file between writers.
  sim->controlFd = open(sim->control, O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (sim->controlFd < 0) {
    fprintf(stderr, "gsmsim: cannot open %s: %s\n", sim->control, strerror(errno));
    return false;
  }
  return true;
}

bool OpenRecord(Sim* sim) {
  if (sim->record == nullptr) return true;
  // Mode "w" empties an old record, so the file holds the lines of this run only.
  sim->recordFile = fopen(sim->record, "w");
  if (sim->recordFile == nullptr) {
    fprintf(stderr, "gsmsim: cannot write %s: %s\n", sim->record, strerror(errno));
    return false;
  }
  return true;
}

void Record(Sim* sim, const std::string& text) {
  if (sim->recordFile == nullptr) return;
  // Flushed line by line, so a test can read the record while the simulator runs. On failure the
  // null pointer turns later calls into no-ops and the modem goes on.
  if (fputs(text.c_str(), sim->recordFile) == EOF || fputc('\n', sim->recordFile) == EOF ||
      fflush(sim->recordFile) != 0) {
    fprintf(stderr, "gsmsim: writing the record file failed, recording stops\n");
    fclose(sim->recordFile);
    sim->recordFile = nullptr;
  }
}

// ---- the modem ----

void Send(Sim* sim, const char* text) {
  size_t len = strlen(text);
  size_t done = 0;
  // The other side may not be reading; what does not fit is dropped, as a
  // modem's output would be lost on a line nobody listens to.
  while (done < len) {
    ssize_t w = write(sim->master, text + done, len - done);
    if (w > 0) {
      done += static_cast<size_t>(w);
    } else if (w < 0 && errno == EINTR) {
      continue;
    } else {
      fprintf(stderr, "gsmsim: answer dropped (%s)\n", w < 0 ? strerror(errno) : "no room");
      return;
    }
  }
}

// Answers unless the mode keeps the modem silent at this point.
void Answer(Sim* sim, const char* text, bool sending) {
  // Only the output is suppressed: the callers have already changed the state and written the
  // record, so a test can still see what the client sent.
  if (sim->mode == Mode::kSilent) return;
  if (sim->mode == Mode::kNoSend && sending) return;
  Send(sim, text);
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// A string shorter than the prefix compares unequal, so no length check is needed.
bool StartsWith(const std::string& s, const char* prefix) { return s.compare(0, strlen(prefix), prefix) == 0; }

// Handles one complete command line. The record gets the text as typed, while matching uses an
// upper-case copy, so "at+cmgf=0" works as well.
void Command(Sim* sim, const std::string& raw) {
  Record(sim, "cmd\t" + EscapeForRecord(raw));
  std::string cmd = Upper(raw);
  const bool send = StartsWith(cmd, "AT+CMGS=");
  // Checked before the commands, so in this mode ATE0 or AT+CMGF changes no setting and AT+CMGS
  // does not open PDU input.
  if (sim->mode == Mode::kError) {
    Answer(sim, "\r\nERROR\r\n", send);
    return;
  }
  if (cmd == "AT" || cmd == "ATZ") {
    Answer(sim, "\r\nOK\r\n", false);
  } else if (cmd == "ATE0" || cmd == "ATE1") {
    sim->echo = cmd == "ATE1";
    Answer(sim, "\r\nOK\r\n", false);
  } else if (StartsWith(cmd, "AT+CSCA=")) {
    Answer(sim, "\r\nOK\r\n", false);
  } else if (cmd == "AT+CMGF=0" || cmd == "AT+CMGF=1") {
    sim->cmgf = cmd.back() - '0';
    Answer(sim, "\r\nOK\r\n", false);
  } else if (send) {
    char* end = nullptr;
    const char* digits = cmd.c_str() + strlen("AT+CMGS=");
    unsigned long n = strtoul(digits, &end, 10);
    // Sending needs PDU mode (cmgf 0) and a plain number from 1 to 255: "AT+CMGS=20" passes, while
    // "AT+CMGS=", "AT+CMGS=20X" and "AT+CMGS=256" get ERROR.
    if (sim->cmgf != 0 || end == digits || *end != '\0' || n == 0 || n > 255) {
      Answer(sim, "\r\nERROR\r\n", true);
      return;
    }
    // Input switches to the PDU even when the mode suppresses the prompt, so bytes sent without
    // waiting for it are still taken as PDU.
    sim->pduInput = true;
    sim->pduLength = static_cast<unsigned>(n);
    sim->pdu.clear();
    Answer(sim, "\r\n> ", true);
  } else {
    Answer(sim, "\r\nERROR\r\n", false);
  }
}

// Ends PDU input and judges the message in order: undecodable or of the wrong length is "bad", a
// refused recipient is "rej", the rest is "sms". The record line is written before the answer, so
// a client that has its answer can rely on the line being there.
void PduComplete(Sim* sim) {
  sim->pduInput = false;
  DecodedSubmit d;
  bool ok = DecodeSubmitHex(sim->pdu, &d);
  // The announced length must equal the octets the decoder counted: AT+CMGS=20 followed by a PDU
  // counted as 21 is refused, and the error text names both numbers.
  if (ok && d.tpduOctets != sim->pduLength) {
    d.error = "AT+CMGS length " + std::to_string(sim->pduLength) + " but " + std::to_string(d.tpduOctets) +
              " octets";
    ok = false;
  }
  if (!ok) {
    Record(sim, "bad\t" + d.error + "\t" + sim->pdu);
    Answer(sim, "\r\n+CMS ERROR: 304\r\n", true);
    return;
  }
  std::string fields = d.recipient + "\t" + d.centre + "\t" + EscapeForRecord(d.text);
  // The number must match the decoder's recipient text exactly, so --reject has to spell it the
  // way the record shows it.
  if (sim->rejected.count(d.recipient) != 0) {
    Record(sim, "rej\t" + fields);
    Answer(sim, "\r\n+CMS ERROR: 500\r\n", true);
    return;
  }
  Record(sim, "sms\t" + fields);
  char answer[64];
  // The counter is raised first and then reduced to one byte: the first message gets 1, the 255th
  // 255 and the 256th 0.
  snprintf(answer, sizeof answer, "\r\n+CMGS: %u\r\n\r\nOK\r\n", ++sim->reference % 256);
  Answer(sim, answer, true);
}

// Sorts each byte from the client into the PDU or the command line, depending on pduInput. Ctrl-Z
// and ESC are special only during PDU input.
void ModemByte(Sim* sim, char c) {
  if (sim->pduInput) {
    if (c == kEsc) {  // message input cancelled
      sim->pduInput = false;
      Record(sim, "cancel");
      Answer(sim, "\r\nOK\r\n", false);
      return;
    }
    // Echoed before the byte is processed, so the echo of Ctrl-Z comes ahead of the result, and a
    // line's '\r' ahead of its answer below.
    if (sim->echo && sim->mode != Mode::kSilent) Send(sim, std::string(1, c).c_str());
    if (c == kCtrlZ) {
      PduComplete(sim);
    } else if (c != '\r' && c != '\n' && sim->pdu.size() < kPduHexMax) {
      sim->pdu += c;
    }
    return;
  }
  if (sim->echo && sim->mode != Mode::kSilent && c != '\0') Send(sim, std::string(1, c).c_str());
  if (c == '\r') {
    // Copied and cleared before the command runs, so the next line starts empty whatever Command()
    // does.
    std::string line = sim->line;
    sim->line.clear();
    if (!line.empty()) Command(sim, line);
  } else if (c != '\n' && sim->line.size() < kLineMax) {
    sim->line += c;
  }
}

void ControlInput(Sim* sim, const std::string& line) {
  char word[32] = "";
  char arg[128] = "";
  // The widths leave room for the terminating NUL in both arrays. A blank line yields no word and
  // is ignored.
  if (sscanf(line.c_str(), "%31s %127s", word, arg) < 1) return;
  Mode m;
  if (strcmp(word, "quit") == 0) {
    // Run() stops after it has handled the bytes already read, not in the middle of them.
    gStop = 1;
  } else if (strcmp(word, "mode") == 0 && ParseMode(arg, &m)) {
    sim->mode = m;
  } else if (strcmp(word, "reject") == 0 && arg[0] != '\0') {
    sim->rejected.insert(arg);
  } else if (strcmp(word, "accept") == 0 && arg[0] != '\0') {
    // Undoes an earlier "reject" or --reject; a number that is not in the set changes nothing.
    sim->rejected.erase(arg);
  } else if (strcmp(word, "echo") == 0 && (strcmp(arg, "on") == 0 || strcmp(arg, "off") == 0)) {
    sim->echo = strcmp(arg, "on") == 0;
  } else {
    fprintf(stderr, "gsmsim: unknown control line: %s\n", line.c_str());
  }
}

// Serves the terminal and the control FIFO in one thread, so a control line takes effect between
// two modem bytes and the state needs no lock.
void Run(Sim* sim) {
  while (!gStop) {
    pollfd fds[2] = {{sim->master, POLLIN, 0}, {sim->controlFd, POLLIN, 0}};
    // Without a control FIFO only the first entry is polled. The 200 ms limit also bounds the
    // delay when a signal arrives just between the gStop test and poll.
    int r = poll(fds, sim->controlFd >= 0 ? 2 : 1, 200);
    if (r < 0) {
      if (errno == EINTR) continue;
      fprintf(stderr, "gsmsim: poll failed: %s\n", strerror(errno));
      return;
    }
    char buf[512];
    if (fds[0].revents & POLLIN) {
      ssize_t n = read(sim->master, buf, sizeof buf);
      // A failed read gives -1 and the loop runs zero times, leaving the next poll to try again.
      for (ssize_t i = 0; i < n; ++i) ModemByte(sim, buf[i]);
    }
    if (sim->controlFd >= 0 && (fds[1].revents & POLLIN)) {
      ssize_t n = read(sim->controlFd, buf, sizeof buf);
      for (ssize_t i = 0; i < n; ++i) {
        if (buf[i] == '\n') {
          ControlInput(sim, sim->controlLine);
          sim->controlLine.clear();
        } else if (sim->controlLine.size() < kLineMax) {
          sim->controlLine += buf[i];
        }
      }
    }
  }
}

void CleanUp(Sim* sim) {
  // Done while the terminal is still open: until then its name cannot pass to another
  // pseudo-terminal, so the comparison in RemoveLink() is reliable.
  RemoveLink(sim);
  if (sim->controlFd >= 0) close(sim->controlFd);
  if (sim->controlMade) unlink(sim->control);
  if (sim->recordFile != nullptr) fclose(sim->recordFile);
  if (sim->slave >= 0) close(sim->slave);
  if (sim->master >= 0) close(sim->master);
}

}  // namespace

int main(int argc, char** argv) {
  Sim sim;
  int rc = ParseOptions(argc, argv, &sim);
  if (rc != 0) return rc;
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);
  // The link needs the slave name from OpenPty() and comes last, so a client that finds it meets a
  // modem whose record and control FIFO are already open.
  if (!OpenPty(&sim) || !OpenRecord(&sim) || !OpenControl(&sim) || !MakeLink(&sim)) {
    CleanUp(&sim);
    return 1;
  }
  printf("ready\n");
  // Standard output to a pipe is fully buffered, so without the flush a parent waiting for "ready"
  // would not see it while Run() loops.
  fflush(stdout);
  Run(&sim);
  CleanUp(&sim);
  return 0;
}
