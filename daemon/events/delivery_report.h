// Mail and SMS that cannot be delivered are told to the administrator: one
// event-log line (also on standard error and in the trace) naming the server
// or modem and the reason when a channel starts failing, and one line when it
// delivers again. While it keeps failing nothing more is written, so a
// server that stays down for hours does not fill the log.
#pragma once

struct SmtpOutcome;

enum DeliveryChannel { kDeliveryMail = 0, kDeliverySms = 1, kDeliveryChannels = 2 };

// Texts of the lines and the reasons (the daemon's language section).
enum DeliveryText {
  kTextScriptExitStatus = 276,   // "the script ended with exit status %s"
  kTextScriptSignal = 277,       // "the script ended by signal %s"
  kTextScriptCannotStart = 278,  // "the script cannot be started: %s"
  kTextSmsOff = 279,             // "SMS is switched off"
  kTextMailFailed = 320,         // "E-mail cannot be delivered through %s: %s"
  kTextMailWorks = 321,          // "E-mail delivered again through %s"
  kTextSmsFailed = 322,          // "SMS cannot be sent through the modem on %s: %s"
  kTextSmsWorks = 323,           // "SMS sent again through the modem on %s"
  kTextCannotConnect = 324,
  kTextNameNotFound = 325,
  kTextNoSession = 326,
  kTextTlsFailed = 327,
  kTextLoginRefused = 328,
  kTextMessageRefused = 329,
  kTextNoAnswer = 333,
  kTextConnectionLost = 334,
  kTextModemPort = 335,
  kTextModemSilent = 336,
  kTextModemSettings = 337,
  kTextSmsRecipient = 338,
  kTextScriptMissing = 339,
};

// A failed delivery through where (host:port, a modem's port, a script); the
// reason is already in words. Writes the line only when the channel was not
// failing already.
void ReportDeliveryFailed(int channel, const char* where, const char* reason);
// A delivery that worked; writes the line only when the channel was failing.
void ReportDeliveryWorks(int channel, const char* where);
// The SMTP client's outcome of a message or a connection attempt.
void ReportMailOutcome(const SmtpOutcome& outcome);
// The SMS action's result: the modem's start (GsmInitResult) when it failed,
// else the send's (GsmSendResult).
void ReportSmsResult(int initResult, int sendResult);
// Forgets every episode (a new configuration, tests).
void ResetDeliveryReports();
