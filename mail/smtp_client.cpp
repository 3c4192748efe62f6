#include "mail/smtp_client.h"

#include <netdb.h>
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "bounded_text.h"
#include "clock.h"
#include "mail/mail_codes.h"
#include "mail/mail_mime.h"
#include "mail/smtp_session.h"
#include "mail/smtp_settings.h"
#include "mail/smtp_text.h"
#include "mail/smtp_trace.h"
#include "mail/smtp_wait.h"

std::atomic<uint8_t> SmtpTestMailStatus{0};

namespace {

// The queue and the thread's existence are shared by the e-mail action and
// the client thread; the lock is held only for copies, never over network I/O,
// so queueing a text never waits for the server.
std::mutex gLock;
char gQueue[kMailQueueSize][kMailTextSize];
int64_t gQueuedAt[kMailQueueSize];  // when each text was queued: the time its mail carries
int gCount = 0;
bool gThreadExists = false;
pthread_t gThread;
std::atomic<uint8_t> gRunning{0};
std::atomic<void (*)(const SmtpOutcome&)> gReport{nullptr};

constexpr unsigned kTurnMs = 100;
constexpr unsigned kRetryPauseMs = 10000;
constexpr int kStopJoinSeconds = 15;

enum MessageStep : uint8_t {
  kStepNone = 0,
  kStepMailFrom = 1,
  kStepMailFromReply = 2,
  kStepRcpt = 3,
  kStepRcptReply = 4,
  kStepNextRcpt = 5,
  kStepData = 6,
  kStepDataReply = 7,
  kStepHeaders = 8,
  kStepBody = 9,
  kStepEnd = 10,
  kStepEndReply = 11,
  kStepFinish = 12,
};

struct MessageState {
  uint8_t step;
  int recipient;
  bool timedOut;     // a reply never came: the connection is out of step
  bool accepted;     // the server took the message
  bool loginFailed;  // the message ends unsent because the login was refused
};

void EnqueueLocked(const char* text) {
  if (gCount >= kMailQueueSize) {
    SmtpTrace("\n\rSMTP ERROR : SMTP queue buffer is full !");
    return;
  }
  // Cut between characters: a text cut inside one would reach the reader broken.
  CopyText(gQueue[gCount], kMailTextSize, text != nullptr ? text : "");
  gQueuedAt[gCount] = ClockSeconds();
  ++gCount;
}

// The oldest text and when it was queued: a mail that waited for the server
// still says when its event happened.
void CopyOldest(char* out, size_t size, int64_t* queuedAt) {
  std::lock_guard<std::mutex> hold(gLock);
  CopyText(out, size, gCount > 0 ? gQueue[0] : "");
  *queuedAt = gCount > 0 ? gQueuedAt[0] : ClockSeconds();
}

// Removes the oldest text; returns how many remain.
int DropOldest() {
  std::lock_guard<std::mutex> hold(gLock);
  if (gCount > 0) {
    memmove(gQueue[0], gQueue[1], sizeof gQueue[0] * static_cast<size_t>(gCount - 1));
    memmove(gQueuedAt, gQueuedAt + 1, sizeof gQueuedAt[0] * static_cast<size_t>(gCount - 1));
    --gCount;
    memset(gQueue[gCount], 0, sizeof gQueue[gCount]);
  }
  return gCount;
}

// With the queue empty the thread stops accepting texts until the next e-mail
// action marks it running; checked and cleared under the lock, so a text is
// either queued before this or refused and the action restarts the thread.
bool ParkWhenEmpty() {
  std::lock_guard<std::mutex> hold(gLock);
  if (gCount > 0) return false;
  gRunning.store(0);
  return true;
}

// A pause that a stop request ends early.
void Pause(unsigned ms) {
  for (unsigned waited = 0; waited < ms && !SmtpStopRequested(); waited += kTurnMs) SleepMs(kTurnMs);
}

int NextRecipient(const MailSettings& settings, int from) {
  for (int i = from < 0 ? 0 : from; i < kMaxRecipients; ++i) {
    if (RecipientComplete(settings, i)) return i;
  }
  return -1;
}

// Waits for the reply of a message step; a time-out marks the connection as
// out of step.
bool StepReplyGood(MessageState& m, int expected) {
  int r = SMTP_WaitResponse(expected);
  if (r == kReplyTimeout) m.timedOut = true;
  return r == kReplyGood;
}

// The oldest text's body as MailBodyText gives it.
void OldestBody(char* out, size_t size, const MailSettings& s) {
  char text[kMailTextSize];
  int64_t queuedAt = 0;
  CopyOldest(text, sizeof text, &queuedAt);
  MailBodyText(out, size, s, text, queuedAt);
}

bool SendHeaders(const MailSettings& s) {
  char text[kMailTextSize];
  int64_t queuedAt = 0;
  CopyOldest(text, sizeof text, &queuedAt);
  char subject[sizeof s.subject + kMailTextSize + 4];
  MailSubject(subject, sizeof subject, s, text);
  char body[kMailBodyTextSize];
  OldestBody(body, sizeof body, s);
  static char lines[kMailHeaderLines][kMailHeaderLineSize];  // only the client thread sends
  const int count = FormatMailHeaders(lines, s, subject, queuedAt, !IsAsciiText(body));
  for (int i = 0; i < count; ++i)
    if (SMTP_SendCommand(lines[i]) == 0) return false;
  return true;
}

void Report(uint8_t kind, const char* detail) {
  void (*report)(const SmtpOutcome&) = gReport.load();
  if (report == nullptr) return;
  const MailSettings& s = SmtpSessionState().settings;
  SmtpOutcome o{};
  o.kind = kind;
  o.port = s.port;
  CopyText(o.server, sizeof o.server, s.server);
  CopyText(o.detail, sizeof o.detail, detail != nullptr ? detail : "");
  o.detail[strcspn(o.detail, "\r\n")] = '\0';  // the reply's first line
  // A reply is the server's to choose and goes into the event log: SMTP
  // replies are ASCII, so anything else is shown as '?'.
  for (char* p = o.detail; *p != '\0'; ++p)
    if (static_cast<unsigned char>(*p) < 0x20 || static_cast<unsigned char>(*p) > 0x7E) *p = '?';
  report(o);
}

// The last reply when the server refused with one, else "".
const char* RefusingReply() {
  const SmtpSession& s = SmtpSessionState();
  return (s.reply.complete && s.lastReplyState == kStateError) ? s.reply.text : "";
}

const char* SystemReason(int error, char* buf, size_t size) {
  // The GNU form: it returns the text, in buf or static.
  return strerror_r(error, buf, size);
}

void ReportConnectFailure(int rc) {
  const SmtpSession& s = SmtpSessionState();
  char buf[128];
  switch (rc) {
    case kSmtpNoSocket:
    case kSmtpConnectFailed: Report(kMailConnectFailed, SystemReason(s.lastError, buf, sizeof buf)); return;
    case kSmtpNoAddress: Report(kMailNameUnknown, gai_strerror(s.lastError)); return;
    case kSmtpTlsSetup:
    case kSmtpTlsFirstHandshake:
    case kSmtpStartTlsHandshake: Report(kMailTlsFailed, ""); return;
    default: break;
  }
  if (s.lastReplyState == kStateTimeout)
    Report(kMailNoAnswer, "");
  else if (rc == kSmtpNoGreeting)
    Report(kMailNoGreeting, RefusingReply());
  else
    Report(kMailHelloRefused, RefusingReply());
}

// What became of the message that ends now.
void ReportMessage(const MessageState& m) {
  if (m.accepted)
    Report(kMailDelivered, "");
  else if (m.loginFailed)
    Report(kMailLoginRefused, RefusingReply());
  else if (m.timedOut)
    Report(kMailNoAnswer, "");
  else if (RefusingReply()[0] != '\0')
    Report(kMailRefused, RefusingReply());
  else
    Report(kMailConnectionLost, "");
}

// One step of the message of the oldest queued text; returns the next step.
uint8_t RunStep(MessageState& m) {
  const MailSettings& s = SmtpSessionState().settings;
  char line[400];
  switch (m.step) {
    case kStepMailFrom:
      SmtpTrace("\n\rSend email message by SMTP ");
      SmtpTrace("  Steps: 1");
      m.recipient = 0;
      snprintf(line, sizeof line, "MAIL FROM:<%s>\r\n", s.address);
      return SMTP_SendCommand(line) != 0 ? kStepMailFromReply : kStepFinish;
    case kStepMailFromReply:
      if (!StepReplyGood(m, 354)) return kStepFinish;
      SmtpTrace("2");
      return kStepRcpt;
    case kStepRcpt:
      m.recipient = NextRecipient(s, m.recipient);
      if (m.recipient < 0) return kStepNextRcpt;
      SmtpTrace("3");
      snprintf(line, sizeof line, "RCPT TO:<%s>\r\n", s.recipients[m.recipient].address);
      return SMTP_SendCommand(line) != 0 ? kStepRcptReply : kStepFinish;
    case kStepRcptReply: {
      bool good = StepReplyGood(m, 354);
      ++m.recipient;
      if (!good) return kStepFinish;
      SmtpTrace("4");
      return kStepNextRcpt;
    }
    case kStepNextRcpt:
      SmtpTrace("5");
      // Every recipient that has a name and an address gets the message, as
      // the To header says, even behind an empty entry.
      return (m.recipient >= 0 && NextRecipient(s, m.recipient) >= 0) ? kStepRcpt : kStepData;
    case kStepData:
      SmtpTrace("6");
      return SMTP_SendCommand("DATA\r\n") != 0 ? kStepDataReply : kStepFinish;
    case kStepDataReply:
      if (!StepReplyGood(m, 354)) return kStepFinish;
      SmtpTrace("7");
      return kStepHeaders;
    case kStepHeaders:
      SmtpTrace("8");
      return SendHeaders(s) ? kStepBody : kStepFinish;
    case kStepBody: {
      SmtpTrace("9");
      if (SMTP_SendCommand("\r\n") == 0) return kStepFinish;
      char text[kMailBodyTextSize];
      OldestBody(text, sizeof text, s);
      if (text[0] != '\0') {
        char body[kMailBodyBufferSize];
        FormatMailBody(body, sizeof body, text);
        if (SMTP_SendCommand(body) == 0) return kStepFinish;
      }
      return kStepEnd;
    }
    case kStepEnd:
      SmtpTrace("A");
      return SMTP_SendCommand("\r\n.\r\n") != 0 ? kStepEndReply : kStepFinish;
    case kStepEndReply:
      if (!StepReplyGood(m, 250)) return kStepFinish;
      SmtpTraceDetail("\n\rSMTP - email accepted by SMTP server ");
      SmtpTrace("B");
      SmtpTestMailStatus.store(kSmtpMessageAccepted);
      m.accepted = true;
      return kStepFinish;
    case kStepFinish:
    default: {
      SmtpTrace("C");
      SmtpTrace(" End");
      ReportMessage(m);  // before RSET, whose reply would replace the refusing one
      if (m.timedOut) {
        // The missing reply may still come and would answer the next command.
        SmtpDropConnection();
      } else if (SMTP_IsConnected() && SMTP_SendCommand("RSET\r\n") != 0) {
        SMTP_WaitResponse(250);
      }
      m.timedOut = false;
      m.accepted = false;
      m.loginFailed = false;
      return DropOldest() > 0 ? kStepMailFrom : kStepNone;
    }
  }
}

// (Re)connects and logs in; false when the connection failed.
bool EnsureSession(MessageState& m) {
  if (SMTP_IsConnected()) return true;
  SmtpTrace("\n\rSMTP socket not connected ! Reconnect !");
  SMTP_Disconnect();
  int rc = SMTP_Connect();
  if (rc != kSmtpOk) {
    SmtpTestMailStatus.store(static_cast<uint8_t>(rc));
    ReportConnectFailure(rc);
    // The texts stay queued and the server is tried again after the pause:
    // mail of a power failure must not wait for the next event to go out.
    Pause(kRetryPauseMs);
    SMTP_Disconnect();
    return false;
  }
  m.step = kStepNone;
  m.timedOut = false;
  m.accepted = false;
  m.loginFailed = false;
  if (SmtpSessionState().settings.authAllowed) {
    int auth = SMTP_AuthLogin();
    if (auth != kAuthOk) {
      SmtpTestMailStatus.store(static_cast<uint8_t>(auth));
      m.loginFailed = true;
      m.step = kStepFinish;
    }
  }
  return true;
}

void* SMTP_Thread(void*) {
  pthread_setname_np(pthread_self(), "SMTP");
  MessageState m{kStepNone, 0, false, false, false};
  for (;;) {
    SleepMs(kTurnMs);
    if (SmtpStopRequested()) break;
    if (gRunning.load() == 0) continue;
    // A connection lost in the middle of a message ends that message: its
    // text was tried, and a server that always hangs up at the same point
    // would otherwise be asked again without end.
    if (m.step > kStepMailFrom && !SMTP_IsConnected()) {
      m.step = kStepFinish;
      m.step = RunStep(m);
    }
    // Nothing to send: no connection is opened or kept for it.
    if (m.step == kStepNone && ParkWhenEmpty()) {
      SMTP_Disconnect();
      continue;
    }
    if (!EnsureSession(m)) continue;
    if (m.step == kStepNone) m.step = kStepMailFrom;
    m.step = RunStep(m);
  }
  return nullptr;
}

}  // namespace

int MAPI_InitApplication() {
  if (SmtpAllowed() == 0) return 0;
  std::lock_guard<std::mutex> hold(gLock);
  if (gThreadExists) {
    gRunning.store(1);
    return 0;
  }
  SmtpRequestStop(false);
  // The client thread takes no process signals: termination is the main
  // thread's, and a peer that closes the socket is an error, not a SIGPIPE.
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGPIPE);
  sigaddset(&block, SIGTERM);
  sigaddset(&block, SIGINT);
  sigaddset(&block, SIGALRM);
  pthread_sigmask(SIG_BLOCK, &block, &old);
  int rc = pthread_create(&gThread, nullptr, SMTP_Thread, nullptr);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (rc != 0) {
    SmtpTrace("\r\nSMTP ERROR: Cannot create SMTP thread ! \r\n");
    gRunning.store(0);
    return 1;
  }
  gThreadExists = true;
  gRunning.store(1);
  return 0;
}

int SmtpThreadRunning() { return gRunning.load() != 0 ? 1 : 0; }

int SMTP_SendEmail(const char* text, int n) {
  std::lock_guard<std::mutex> hold(gLock);
  if (gRunning.load() == 0) return 1;
  if (n > kMailCountLimit) return 2;
  if (SmtpAllowed() != 0) EnqueueLocked(text);
  return 0;
}

void SMTP_QueueMessage(const char* text) {
  std::lock_guard<std::mutex> hold(gLock);
  EnqueueLocked(text);
}

void SMTP_StopThread() {
  {
    std::lock_guard<std::mutex> hold(gLock);
    gRunning.store(0);
    if (!gThreadExists) return;
    gThreadExists = false;
  }
  SmtpRequestStop(true);
  timespec until{};
  clock_gettime(CLOCK_REALTIME, &until);
  until.tv_sec += kStopJoinSeconds;
  if (pthread_timedjoin_np(gThread, nullptr, &until) == 0) {
    SmtpRequestStop(false);
    SMTP_Disconnect();
  } else {
    // Still inside a name lookup: leave it behind with the session.
    pthread_detach(gThread);
  }
}

void SmtpSetOutcomeReport(void (*report)(const SmtpOutcome& outcome)) { gReport.store(report); }

int SmtpQueueCount() {
  std::lock_guard<std::mutex> hold(gLock);
  return gCount;
}

void SmtpClearQueue() {
  std::lock_guard<std::mutex> hold(gLock);
  memset(gQueue, 0, sizeof gQueue);
  gCount = 0;
}
