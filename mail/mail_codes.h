// Result codes of the SMTP client. The connection and login codes are also
// what the configurator's test e-mail shows to the user, so their numbers are
// fixed.
#pragma once

enum SmtpConnectCode {
  kSmtpOk = 0,
  kSmtpNotAllowed = 1,          // e-mail not allowed (daemon build)
  kSmtpNoSocket = 9,
  kSmtpNoAddress = 11,          // server name could not be resolved
  kSmtpConnectFailed = 12,
  kSmtpNoGreeting = 13,
  kSmtpTlsSetup = 14,
  kSmtpTlsFirstHandshake = 15,  // TLS handshake of an implicit-TLS connection
  kSmtpEhloNotSent = 16,
  kSmtpEhloRefused = 17,
  kSmtpStartTlsNotSent = 18,
  kSmtpStartTlsRefused = 19,
  kSmtpStartTlsHandshake = 20,
  kSmtpEhlo2NotSent = 21,
  kSmtpEhlo2Refused = 22,
  kSmtpHeloNotSent = 23,
  kSmtpHeloRefused = 24,
  kSmtpNotAllowedConfigurator = 25,  // e-mail not allowed (configurator build)
};

enum SmtpAuthCode {
  kAuthOk = 0,
  kAuthNotSent = 2,
  kAuthNo334 = 3,
  kAuthLoginNotSent = 4,
  kAuthLoginRefused = 5,
  kAuthPasswordNotSent = 6,
  kAuthPasswordRefused = 7,
};

// Results of reading one reply.
enum SmtpReplyResult {
  kReplyNone = 0,     // nothing complete yet
  kReplyGood = 1,
  kReplyTimeout = 2,
  kReplyError = 3,
};

// The last reply state of the session.
enum SmtpReplyState { kStateGood = 0, kStateError = 1, kStateTimeout = 2 };

// Results of the TLS layer.
enum SmtpTlsCode {
  kTlsOk = 0,
  kTlsNoContext = 1,
  kTlsNoSession = 6,
  kTlsWaitError = 7,
  kTlsTimeout = 8,
  kTlsFailed = 9,
};

// Value of the test-mail result byte when the server accepted a message.
constexpr unsigned char kSmtpMessageAccepted = 1;
