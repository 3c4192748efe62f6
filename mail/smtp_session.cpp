/*
 * Carries one SMTP connection from socket to QUIT, with its state kept in the single gSession.
 * SMTP_Connect takes fresh settings, resolves and connects, starts TLS where Crypto asks for it
 * and greets the server; SMTP_AuthLogin may follow on the standing session. Each command goes out
 * through SendLine, which restarts the reply reader and the reply clock, and SMTP_WaitResponse
 * then reads until the reply is complete, fails or times out. A failed step returns its own code
 * and leaves the socket open, so SMTP_Disconnect or SmtpDropConnection has to close it before a
 * new connection is made.
 */
#include "mail/smtp_session.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bounded_text.h"
#include "clock.h"
#include "mail/mail_codes.h"
#include "mail/smtp_trace.h"
#include "mail/smtp_wait.h"

namespace {

// The socket must start at -1: plain zero initialisation would give 0, a valid descriptor, and
// closing the session would then close a descriptor that does not belong to it.
SmtpSession gSession = [] {
  SmtpSession s{};
  s.socket = -1;
  return s;
}();

// The longest single wait for a reply, so a request to stop is noticed between slices and not only
// after the whole Timeout.
constexpr int64_t kReadSliceMs = 250;
constexpr int64_t kMinConnectMs = 10000;
// Keeps the greeting inside the 200 bytes of Greet: "EHLO " is 5 characters, the name at most 100
// and the line end 2, so 107 and the terminator.
constexpr size_t kHostNameLimit = 100;

// The session pointer decides, not the context: with Crypto 1 the context is requested while the
// dialogue is still in plain text.
bool UsesTls(const SmtpSession& s) { return s.tls.session != nullptr; }

// Whether the transport can still carry a command (a failed TLS session
// carries nothing: there is no falling back to plain text).
bool TransportUsable(const SmtpSession& s) {
  return s.socket >= 0 && (!UsesTls(s) || (s.tls.ready && !s.tls.failed));
}

// TLS state is released while the descriptor is still open. Setting the socket to -1 makes the
// next SMTP_Connect create a new one, and dropping buffered input keeps old bytes out of the next
// dialogue.
void CloseSocket(SmtpSession& s) {
  SMTP_FreeSSL(s.tls);
  if (s.socket >= 0) close(s.socket);
  s.socket = -1;
  s.connected = 0;
  s.inputLength = 0;
}

// All or nothing: gives length when every byte was handed to the kernel, otherwise 0, even if part
// of the text already went out. The deadline is set once for the whole text, so a peer that
// accepts a few bytes at a time cannot extend it.
size_t SendPlain(SmtpSession& s, const char* text, size_t length) {
  int64_t deadline = ClockMilliseconds() + int64_t{kTlsWriteSeconds} * 1000;
  size_t done = 0;
  while (done < length) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it SIGPIPE
    // could end the process.
    ssize_t n = send(s.socket, text + done, length - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      int r = WaitSocket(s.socket, POLLOUT, deadline);
      if (r > 0 && (r & POLLOUT)) continue;
      // Gives the trace below a meaningful reason, because the EAGAIN still in errno would only
      // say that the buffer was full.
      errno = (r == 0) ? ETIMEDOUT : EIO;
    }
    SmtpTracef("\n\rSMTP ERROR: cannot send data to SMTP server ! Error: %d ", errno);
    return 0;
  }
  return done;
}

// Sends one line without putting it into the trace (credentials).
size_t SendLine(SmtpSession& s, const char* text) {
  size_t length = strlen(text);
  size_t sent = 0;
  if (TransportUsable(s)) {
    if (UsesTls(s)) {
      sent = SMTP_SSLWrite(s.tls, s.socket, text, length);
      if (sent == 0) SmtpTrace("\n\rSMTP SSL ERROR: cannot send data to SMTP server !");
    } else {
      sent = SendPlain(s, text, length);
    }
  } else if (UsesTls(s)) {
    SmtpTrace("\n\rSMTP SSL ERROR: cannot send data to SMTP server !");
  } else {
    SmtpTracef("\n\rSMTP ERROR: cannot send data to SMTP server ! Error: %d ", EBADF);
  }
  // Done even when sending failed: SMTP_ReadResponse measures its time-out from lastCommandMs, and
  // the reply reader must not still hold the previous answer.
  ReplyStart(s.reply);
  s.lastCommandMs = ClockMilliseconds();
  s.lastReplyState = kStateGood;
  return sent;
}

// The AUTH LOGIN lines that carry the encoded user name and password are
// never traced in the clear: a mask when the build traces every line.
size_t SendCredential(SmtpSession& s, const char* text) {
  SmtpTraceDetail("\n\rSMTP REQUEST: ********\r\n");
  return SendLine(s, text);
}

// Hands buffered input to the reply; keeps what belongs to a later reply.
void TakeInput(SmtpSession& s) {
  // A complete reply is left alone until the next ReplyStart. If 60 bytes are buffered and the
  // reply ends after 40, the other 20 move to the front and wait for the next reply; the ranges
  // may overlap, hence memmove.
  if (s.inputLength == 0 || s.reply.complete) return;
  size_t used = ReplyFeed(s.reply, s.input, s.inputLength);
  memmove(s.input, s.input + used, s.inputLength - used);
  s.inputLength -= used;
}

// Reads what arrives within waitMs. >0 bytes, 0 nothing, -1 closed, -2 error.
ssize_t ReadSome(SmtpSession& s, int64_t waitMs) {
  char* dst = s.input + s.inputLength;
  size_t room = sizeof s.input - s.inputLength;
  // With a single free byte the recv below would ask for 0 bytes, and its result 0 would be
  // mistaken for a closed connection.
  if (room < 2) return 0;
  if (UsesTls(s)) {
    ssize_t n = SMTP_SSLRead(s.tls, s.socket, dst, room, waitMs);
    if (n < 0) SmtpTrace("\n\rSMTP ERROR: cannot read data from SMTP SSL server !");
    return n;
  }
  int r = WaitSocket(s.socket, POLLIN, ClockMilliseconds() + waitMs);
  if (r == 0) return 0;
  ssize_t n = (r > 0) ? recv(s.socket, dst, room - 1, MSG_DONTWAIT) : -1;
  if (n > 0) return n;
  // Readiness can vanish between the wait and the recv; that counts as nothing received yet, and
  // the caller tries again within its time limit.
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
  // A peer that closed the connection sends no reply: an error at once, not a
  // wait for the time-out.
  SmtpTracef("\n\rSMTP ERROR: cannot read data from SMTP server ! Error: %d ", n == 0 ? ECONNRESET : errno);
  return n == 0 ? -1 : -2;
}

// Fills an IPv4 address; a dotted address is used directly, without asking the resolver. On
// failure *error holds a resolver code, to be read with gai_strerror and not strerror.
int ResolveServer(const char* server, uint16_t port, sockaddr_in* addr, int* error) {
  memset(addr, 0, sizeof *addr);
  addr->sin_family = AF_INET;
  addr->sin_port = htons(port);
  if (inet_pton(AF_INET, server, &addr->sin_addr) == 1) return 0;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int rc = getaddrinfo(server, nullptr, &hints, &found);
  if (rc != 0 || found == nullptr || found->ai_addrlen < sizeof(sockaddr_in)) {
    *error = rc != 0 ? rc : EAI_NONAME;
    if (found != nullptr) freeaddrinfo(found);
    return 1;
  }
  // Only the address is copied: the lookup was made without a service, so the port set above must
  // stay.
  addr->sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return 0;
}

// The socket is non-blocking, so connect normally returns at once with EINPROGRESS and the outcome
// is awaited here. After EINTR the attempt also goes on in the background and is awaited the same
// way. On failure *error holds an errno value.
int ConnectSocket(SmtpSession& s, const sockaddr_in& addr, int* error) {
  int rc = connect(s.socket, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  if (rc == 0) return 0;
  if (errno != EINPROGRESS && errno != EINTR) {
    *error = errno;
    return 1;
  }
  int64_t limit = ReplyLimitMs(s.settings);
  // A short Timeout does not shorten the connection attempt: 5 s gives 5000 ms and is raised to
  // 10000, while 30 s stays 30000.
  if (limit < kMinConnectMs) limit = kMinConnectMs;
  int r = WaitSocket(s.socket, POLLOUT, ClockMilliseconds() + limit);
  if (r <= 0) {
    *error = (r == 0) ? ETIMEDOUT : errno;
    return 1;
  }
  int soError = 0;
  socklen_t len = sizeof soError;
  // A socket also becomes writable when the attempt has failed, so only SO_ERROR tells whether the
  // connection stands.
  if (getsockopt(s.socket, SOL_SOCKET, SO_ERROR, &soError, &len) != 0 || soError != 0) {
    *error = soError != 0 ? soError : errno;
    return 1;
  }
  return 0;
}

// Sends "VERB name\r\n" and waits for 250; the codes of both failures.
int Greet(const char* verb, const char* host, const char* waitText,
          const char* gotText, int notSent, int refused) {
  char line[200];
  snprintf(line, sizeof line, "%s %s\r\n", verb, host);
  if (SMTP_SendCommand(line) == 0) return notSent;
  SmtpTraceDetail(waitText);
  if (SMTP_WaitResponse(250) != kReplyGood) return refused;
  SmtpTraceDetail(gotText);
  return 0;
}

// The context is set up only when there is none yet. The caller passes the codes for both
// failures, since the same step serves implicit TLS and STARTTLS.
int StartTls(SmtpSession& s, int setupFailed, int handshakeFailed) {
  if (s.tls.context == nullptr && SMTP_InitSSL(s.tls) != kTlsOk) return setupFailed;
  if (SMTP_SSLHandshake(s.tls, s.socket, s.settings.server) != kTlsOk) return handshakeFailed;
  return 0;
}

}  // namespace

SmtpSession& SmtpSessionState() { return gSession; }

int SMTP_IsConnected() {
  SmtpSession& s = gSession;
  // Without a usable transport there is nothing to poll; clearing the flag also keeps
  // SMTP_Disconnect from trying a QUIT.
  if (s.socket < 0 || !s.connected || !TransportUsable(s)) {
    s.connected = 0;
    return 0;
  }
  // POLLRDHUP has to be requested to learn that the peer closed its side; such a socket can still
  // be writable, so POLLOUT alone would report a dead session as standing.
  pollfd p{s.socket, static_cast<short>(POLLOUT | POLLRDHUP), 0};
  int r = poll(&p, 1, 1);
  bool ok = r > 0 && (p.revents & POLLOUT) && !(p.revents & (POLLERR | POLLHUP | POLLRDHUP | POLLNVAL));
  if (ok) {
    int soError = 0;
    socklen_t len = sizeof soError;
    ok = getsockopt(s.socket, SOL_SOCKET, SO_ERROR, &soError, &len) == 0 && soError == 0;
  }
  s.connected = ok ? 1 : 0;
  return s.connected;
}

size_t SMTP_SendCommand(const char* text) {
  SmtpTraceDetail("\n\rSMTP REQUEST: ");
  SmtpTraceDetail(text);
  return SendLine(gSession, text);
}

int SMTP_ReadResponse(int expected) {
  SmtpSession& s = gSession;
  if (s.socket < 0) {
    s.lastReplyState = kStateError;
    return kReplyError;
  }
  TakeInput(s);
  if (!s.reply.complete) {
    // The wait is what remains of the time limit, held between 1 and 250 ms. With a Timeout of 10
    // s, 3000 ms after the command 7000 remain and become 250; after 9900 ms the remaining 100 are
    // used as they are.
    int64_t left = s.lastCommandMs + ReplyLimitMs(s.settings) - ClockMilliseconds();
    if (left > kReadSliceMs) left = kReadSliceMs;
    if (left < 1) left = 1;
    ssize_t n = ReadSome(s, left);
    if (n < 0) {
      s.lastReplyState = kStateError;
      return kReplyError;
    }
    s.inputLength += static_cast<size_t>(n);
    TakeInput(s);
  }
  if (!s.reply.complete) {
    // A stop request is reported as a time-out, which ends SMTP_WaitResponse early. It is checked
    // only while the reply is incomplete, so an answer that has fully arrived is still judged.
    if (SmtpStopRequested() || ClockMilliseconds() - s.lastCommandMs > ReplyLimitMs(s.settings)) {
      s.lastReplyState = kStateTimeout;
      SmtpTrace("\n\rSMTP ERROR: TIMEOUT ! ");
      return kReplyTimeout;
    }
    return kReplyNone;
  }
  if (SmtpDetail()) {
    SmtpTraceDetail("\n\rSMTP ANSWER: ");
    SmtpTraceDetail(s.reply.text);
  }
  if (ReplyAccepts(s.reply, expected)) {
    s.lastReplyState = kStateGood;
    return kReplyGood;
  }
  s.lastReplyState = kStateError;
  SmtpTracef(UsesTls(s) ? "\n\rSMTP ERROR SSL! [%s]" : "\n\rSMTP ERROR ! [%s]", s.reply.text);
  return kReplyError;
}

int SMTP_WaitResponse(int expected) {
  int r;
  // The body is empty because the waiting happens inside SMTP_ReadResponse; its own time limit
  // ends the loop.
  while ((r = SMTP_ReadResponse(expected)) == kReplyNone) {
  }
  return r;
}

// May be called on a standing session: settings and address are taken again, then SMTP_IsConnected
// ends the call with success and nothing is sent. With any other result but success the session
// must not be used for mail.
int SMTP_Connect() {
  SmtpSession& s = gSession;
  TakeMailSettings(&s.settings);
  if (s.settings.allowed == 0) return SmtpCurrentOptions().notAllowedCode;

  if (s.socket < 0) {
    SmtpTracef("\n\rConnect to SMTP server [%s] port %u ... ", s.settings.server, s.settings.port);
    s.socket = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s.socket < 0) {
      s.lastError = errno;
      SmtpTracef("\n\rSMTP ERROR [9] Cannot connect to SMTP server [%s] port %u ! Error: %d ", s.settings.server,
                 s.settings.port, errno);
      return kSmtpNoSocket;
    }
    s.connected = 0;
  }
  sockaddr_in addr{};
  int error = 0;
  if (ResolveServer(s.settings.server, s.settings.port, &addr, &error) != 0) {
    s.lastError = error;
    SmtpTracef("\n\rSMTP ERROR [11] Cannot connect to SMTP server [%s] port %u ! Error: %d (%s)", s.settings.server,
               s.settings.port, error, gai_strerror(error));
    return kSmtpNoAddress;
  }
  if (SMTP_IsConnected()) return kSmtpOk;

  if (ConnectSocket(s, addr, &error) != 0) {
    s.lastError = error;
    SmtpTracef("\n\rSMTP ERROR [12] Cannot connect to SMTP server [%s] port %u ! Error: %d (%s) ", s.settings.server,
               s.settings.port, error, strerror(error));
    return kSmtpConnectFailed;
  }
  SmtpTraceDetail("\n\rSMTP - connected to server ");
  // Set before the greeting, so that after a refused greeting or EHLO SMTP_Disconnect still says
  // QUIT; a failed TLS session is closed without it, because TransportUsable rejects it.
  s.connected = 1;
  s.inputLength = 0;
  ReplyStart(s.reply);
  s.lastReplyState = kStateGood;

  char host[kHostNameLimit + 1] = "";
  if (s.settings.domain[0] != '\0') {
    CopyText(host, sizeof host, s.settings.domain);
  } else if (gethostname(host, sizeof host) != 0) {
    host[0] = '\0';
  }
  // gethostname need not terminate a name it had to cut, so the last byte is set here.
  host[kHostNameLimit] = '\0';

  // Crypto 2 is TLS from the first byte: the greeting already comes encrypted.
  if (s.settings.crypto == 2) {
    int rc = StartTls(s, kSmtpTlsSetup, kSmtpTlsFirstHandshake);
    if (rc != 0) return rc;
  }
  // The greeting answers no command, so no SendLine has started the clock. It starts after the
  // implicit TLS handshake, whose duration therefore does not count against the greeting.
  s.lastCommandMs = ClockMilliseconds();
  SmtpTraceDetail("\n\rSMTP - wait for invite message ");
  if (SMTP_WaitResponse(220) != kReplyGood) return kSmtpNoGreeting;
  // Prepared before STARTTLS is sent, so a local setup failure has its own code and does not look
  // like a failed handshake.
  if (s.settings.crypto == 1 && SMTP_InitSSL(s.tls) != kTlsOk) return kSmtpTlsSetup;
  SmtpTraceDetail("\n\rSMTP - invite message received ");
  SmtpTraceDetail("\n\rSMTP - send HELO command ");

  // STARTTLS needs EHLO; a session asked to be encrypted is never carried
  // out in plain text, with or without AUTH.
  if (s.settings.authAllowed || s.settings.crypto == 1) {
    int rc = Greet("EHLO", host, "\n\rSMTP - wait for EHLO response ", "\n\rSMTP - EHLO response received ",
                   kSmtpEhloNotSent, kSmtpEhloRefused);
    if (rc != 0) return rc;
    if (s.settings.crypto == 1) {
      if (SMTP_SendCommand("STARTTLS\r\n") == 0) return kSmtpStartTlsNotSent;
      SmtpTraceDetail("\n\rSMTP - wait for STARTTLS response ");
      if (SMTP_WaitResponse(220) != kReplyGood) return kSmtpStartTlsRefused;
      SmtpTraceDetail("\n\rSMTP - STARTTLS response received ");
      // Plain-text bytes after the 220 can only be injected: drop them.
      s.inputLength = 0;
      rc = StartTls(s, kSmtpStartTlsHandshake, kSmtpStartTlsHandshake);
      if (rc != 0) return rc;
      // The server forgets what was said before encryption, so the client must introduce itself
      // again inside TLS.
      rc = Greet("EHLO", host, "\n\rSMTP - wait for EHLO STARTTLS response ",
                 "\n\rSMTP - EHLO STARTTLS response received ", kSmtpEhlo2NotSent, kSmtpEhlo2Refused);
      if (rc != 0) return rc;
    }
  } else {
    int rc = Greet("HELO", host, "\n\rSMTP - wait for HELO response ", "\n\rSMTP - HELO response received ",
                   kSmtpHeloNotSent, kSmtpHeloRefused);
    if (rc != 0) return rc;
  }
  s.connected = 1;
  return kSmtpOk;
}

// Needs a session established by SMTP_Connect. Each step waits for its reply before the next line
// goes out, so the password is sent only after the server has accepted the user name with 334.
int SMTP_AuthLogin() {
  SmtpSession& s = gSession;
  if (SMTP_SendCommand("AUTH LOGIN\r\n") == 0) return kAuthNotSent;
  SmtpTraceDetail("\n\rSMTP - wait for AUTH LOGIN response ");
  if (SMTP_WaitResponse(334) != kReplyGood) return kAuthNo334;
  SmtpTraceDetail("\n\rSMTP - AUTH LOGIN response received ");

  // One buffer serves both credentials. Base64 turns 3 bytes into 4 characters, so a 30-byte
  // password becomes 40, well within twice its size; the encoder is given 2 bytes less to leave
  // room for the line end.
  char line[sizeof s.settings.password * 2 + 8];
  Base64Encode(line, sizeof line - 2, reinterpret_cast<const unsigned char*>(s.settings.login),
               strlen(s.settings.login));
  strcat(line, "\r\n");
  size_t sent = SendCredential(s, line);
  // Wiped before the result is tested, so the early return leaves no credential on the stack;
  // explicit_bzero is not optimised away as a plain memset could be.
  explicit_bzero(line, sizeof line);
  if (sent == 0) return kAuthLoginNotSent;
  SmtpTraceDetail("\n\rSMTP - wait for login response ");
  if (SMTP_WaitResponse(334) != kReplyGood) return kAuthLoginRefused;
  SmtpTraceDetail("\n\rSMTP - login response received ");

  char clear[sizeof s.settings.password];
  // Unscrambling works on a local copy, so the settings keep the scrambled form and the readable
  // password exists only until it is encoded.
  memcpy(clear, s.settings.password, sizeof clear);
  size_t length = UnscramblePassword(clear, sizeof clear - 1);
  Base64Encode(line, sizeof line - 2, reinterpret_cast<const unsigned char*>(clear), length);
  explicit_bzero(clear, sizeof clear);
  strcat(line, "\r\n");
  sent = SendCredential(s, line);
  explicit_bzero(line, sizeof line);
  if (sent == 0) return kAuthPasswordNotSent;
  SmtpTraceDetail("\n\rSMTP - wait for password response ");
  if (SMTP_WaitResponse(235) != kReplyGood) return kAuthPasswordRefused;
  SmtpTraceDetail("\n\rSMTP - password response received ");
  return kAuthOk;
}

int SMTP_Disconnect() {
  SmtpSession& s = gSession;
  int result = 0;
  if (s.connected && TransportUsable(s)) {
    SmtpTracef("\n\rDisconnect from SMTP server [%s]  ", s.settings.server);
    if (SMTP_SendCommand("QUIT\r\n") == 0) {
      result = 6;
    } else {
      SmtpTraceDetail("\n\rSMTP - wait for QUIT response ");
      // The answer is not evaluated because the socket is closed either way; a silent server can
      // delay the close by up to the reply limit.
      SMTP_WaitResponse(221);
    }
  }
  // A QUIT that could not be sent still ends the connection, so a dead socket
  // is never taken for the next session.
  CloseSocket(s);
  return result;
}

void SmtpDropConnection() { CloseSocket(gSession); }
