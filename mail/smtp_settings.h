// Where the SMTP client takes its settings and how its build behaves. The
// daemon uses the defaults (the configuration image INI); the graphical
// configurator points it at its working copy for the test e-mail.
#pragma once
#include <cstdint>

#include "ini/ini_image.h"

struct SmtpOptions {
  const EmailConfigBlock* config;      // [EmailConfig]
  const EmailRecipient* recipients;    // Email_00 .. Email_09
  void (*trace)(const char* text);     // nullptr: DebugMessage
  uint8_t traceEverything;             // 1: every step and line, whatever the trace level
  uint8_t notAllowedCode;              // SMTP_Connect's result while e-mail is not allowed
  // Language texts of the program (0: none) that stand for an empty sender
  // name and subject, so a configuration that leaves them empty gets them in
  // its own language.
  int defaultNameText;
  int defaultSubjectText;
  // The language text of the body's first line, which names the computer and
  // the time ("%s" each); 0: the body is the text alone.
  int bodyHeadText;
  const SystemBlock* system;           // [System], its Name the computer's; nullptr: INI's
};

// nullptr restores the daemon's defaults. Call it while the thread is stopped.
void SmtpConfigure(const SmtpOptions* options);
const SmtpOptions& SmtpCurrentOptions();

// `Allowed` of the configured [EmailConfig].
uint8_t SmtpAllowed();

// A terminated copy of the settings, taken at every connection, so a session
// never reads a field while it is being edited and every text is bounded.
struct MailRecipient {
  char name[sizeof(EmailRecipient::Name) + 1];
  char address[sizeof(EmailRecipient::EmailAddress) + 1];
};
struct MailSettings {
  uint8_t allowed;
  uint8_t timeout;
  uint8_t authAllowed;
  uint8_t crypto;
  uint16_t port;
  char server[sizeof(EmailConfigBlock::Server) + 1];
  char domain[sizeof(EmailConfigBlock::Domain) + 1];
  char name[sizeof(EmailConfigBlock::Name) + 1];
  char address[sizeof(EmailConfigBlock::Address) + 1];
  char subject[sizeof(EmailConfigBlock::Subject) + 1];  // as configured, may be empty
  char computer[sizeof(SystemBlock::Name) + 1];  // [System] Name, else the host name
  char login[sizeof(EmailConfigBlock::Login) + 1];
  char password[sizeof(EmailConfigBlock::Password) + 1];  // still in its stored form
  MailRecipient recipients[kMaxRecipients];
};
// A Server written as "host:port" (one colon, a port 1..65535) is taken as
// that host at that port.
void TakeMailSettings(MailSettings* out);
// A recipient takes part when it has both a name and an address.
bool RecipientComplete(const MailSettings& settings, int index);
// Milliseconds allowed for each reply (`Timeout`, at least one second).
int64_t ReplyLimitMs(const MailSettings& settings);
