// The SMTP client thread and its queue of e-mail texts. The e-mail action
// starts the thread when it is not running and queues its text; the thread
// connects, sends one message per queued text to the configured recipients,
// and disconnects when the queue is empty, then waits for the next e-mail.
// While the server cannot be reached the texts stay queued and the connection
// is tried again every 10 s, so they go out once the server is back.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

constexpr int kMailQueueSize = 20;
constexpr size_t kMailTextSize = 200;  // at most 199 characters and the terminator
constexpr int kMailCountLimit = 100;

// Starts the thread, or marks it running when it exists; does nothing while
// e-mail is not allowed. 0 when not allowed or started, 1 when it could not
// be created.
int MAPI_InitApplication();
// 1 while the thread runs and accepts texts.
int SmtpThreadRunning();
// Queues text: 0 queued (or e-mail not allowed), 1 thread not running, 2 n
// above 100.
int SMTP_SendEmail(const char* text, int n);
// Puts at most 199 characters of text at the end of the queue; a full queue
// drops it with a trace.
void SMTP_QueueMessage(const char* text);
// Stops the thread and closes its connection (the configurator at its end).
// The queue is kept.
void SMTP_StopThread();

int SmtpQueueCount();
void SmtpClearQueue();

// The test-mail result: 0 none yet, 1 (kSmtpMessageAccepted) when the server
// accepted a message, otherwise the code of the failed connection or login.
// Only the thread sets it; the configurator clears it before a test e-mail.
extern std::atomic<uint8_t> SmtpTestMailStatus;

// What became of a message or of an attempt to connect, for whoever tells the
// administrator about mail that cannot be delivered.
enum SmtpOutcomeKind : uint8_t {
  kMailDelivered = 0,
  kMailConnectFailed,   // detail: the system's reason
  kMailNameUnknown,     // detail: the resolver's reason
  kMailNoGreeting,      // the session could not be opened; detail: the server's reply, if any
  kMailHelloRefused,    // detail: the server's reply
  kMailTlsFailed,
  kMailLoginRefused,    // detail: the server's reply
  kMailRefused,         // the message was refused; detail: the server's reply
  kMailNoAnswer,        // a reply did not come within Timeout
  kMailConnectionLost,  // the connection ended in the middle of a message
};
struct SmtpOutcome {
  uint8_t kind;  // SmtpOutcomeKind
  uint16_t port;
  char server[129];
  char detail[160];  // one line, whole characters
};
// Called on the client thread after every message (delivered or dropped) and
// every failed connection; nullptr: nobody is told. Set it before the thread
// starts.
void SmtpSetOutcomeReport(void (*report)(const SmtpOutcome& outcome));
