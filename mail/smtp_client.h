// The SMTP client thread and its queue of e-mail texts. The e-mail action
// starts the thread when it is not running and queues its text; the thread
// connects, sends one message per queued text to the configured recipients,
// and disconnects when the queue is empty, then waits for the next e-mail.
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
