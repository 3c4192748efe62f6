// One SMTP connection of the client: connect with greeting, EHLO/HELO,
// STARTTLS or implicit TLS, AUTH LOGIN, commands and replies, QUIT. Only the
// client thread uses it (and SMTP_StopThread once that thread has ended).
#pragma once
#include <cstddef>
#include <cstdint>

#include "mail/smtp_settings.h"
#include "mail/smtp_text.h"
#include "mail/smtp_tls.h"

struct SmtpSession {
  int socket;                // -1 when none
  uint8_t connected;         // the session stands
  uint8_t lastReplyState;    // SmtpReplyState
  int64_t lastCommandMs;     // replies are timed from here
  SmtpTls tls;
  MailSettings settings;     // taken at the start of each connection
  SmtpReplyReader reply;     // the last reply
  char input[4096];          // bytes received and not yet part of a reply
  size_t inputLength;
  int lastError;             // errno (or resolver code) of the last failed connection
};

// The process-wide session.
SmtpSession& SmtpSessionState();

// 0 on success; otherwise the settings' not-allowed code or a SmtpConnectCode.
int SMTP_Connect();
// Whether the session stands: it was established, the socket is writable,
// reports no error and the peer has not closed it. Stores the connected flag.
int SMTP_IsConnected();
// One bounded attempt to read the reply to the last command: kReplyNone while
// it is incomplete, else good, time-out (`Timeout` after the command) or error.
int SMTP_ReadResponse(int expected);
// Repeats SMTP_ReadResponse until it gives a result.
int SMTP_WaitResponse(int expected);
// Sends a command line; the bytes sent, 0 on failure.
size_t SMTP_SendCommand(const char* text);
// AUTH LOGIN with `Login` and the unscrambled `Password`: 0 or a SmtpAuthCode.
int SMTP_AuthLogin();
// QUIT (when the session still carries it), then closes everything. 0, or 6
// when QUIT could not be sent (the connection is closed all the same).
int SMTP_Disconnect();
// Closes at once without QUIT, after a reply that never came: a late reply
// would otherwise be taken as the answer to the next command.
void SmtpDropConnection();
