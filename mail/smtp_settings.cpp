/*
 * Holds the options in force and turns the configuration they point to into a MailSettings copy
 * for one connection. SmtpConfigure rebuilds gOptions from the defaults and lays the caller's
 * values over them; TakeMailSettings then reads through those pointers and fills in missing names.
 * The options keep pointers, not copies, so the blocks must outlive their use, and a changed
 * configuration takes effect at the next TakeMailSettings.
 */
#include "mail/smtp_settings.h"

#include <unistd.h>

#include <cstring>

#include "bounded_text.h"
#include "lang.h"
#include "mail/mail_codes.h"

namespace {

constexpr int kDaemonTextSenderName = 67;  // "UPS monitor"
constexpr int kDaemonTextSubject = 68;     // "UPS event"
constexpr int kDaemonTextBodyHead = 340;   // "Computer %s, %s"

SmtpOptions DefaultOptions() {
  return SmtpOptions{&INI.EmailConfig, INI.EmailRecipients, nullptr, 0, kSmtpNotAllowed,
                     kDaemonTextSenderName, kDaemonTextSubject, kDaemonTextBodyHead, &INI.System};
}

// "host:port" split into its host and port; anything else stays as it is.
void SplitServerPort(char* server, uint16_t* port) {
  // Nothing is written until the whole port has been checked. "mail:2525" becomes "mail" and 2525;
  // "mail:70000", "mail:" and "mail:0" stay whole, and so does a text with two colons such as
  // "::1".
  char* colon = strchr(server, ':');
  if (colon == nullptr || strchr(colon + 1, ':') != nullptr || colon == server) return;
  unsigned long value = 0;
  const char* p = colon + 1;
  if (*p == '\0') return;
  for (; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return;
    value = value * 10 + static_cast<unsigned long>(*p - '0');
    // Tested after every digit, so a long row of digits cannot overflow value.
    if (value > 65535) return;
  }
  if (value == 0) return;
  *colon = '\0';
  *port = static_cast<uint16_t>(value);
}

SmtpOptions gOptions = DefaultOptions();

}  // namespace

// A null config, recipients or system keeps the default block, but the other members are copied as
// they are, so a zero there replaces the default. A null options restores the defaults.
void SmtpConfigure(const SmtpOptions* options) {
  gOptions = DefaultOptions();
  if (options == nullptr) return;
  if (options->config != nullptr) gOptions.config = options->config;
  if (options->recipients != nullptr) gOptions.recipients = options->recipients;
  gOptions.trace = options->trace;
  gOptions.traceEverything = options->traceEverything;
  gOptions.notAllowedCode = options->notAllowedCode;
  gOptions.defaultNameText = options->defaultNameText;
  gOptions.defaultSubjectText = options->defaultSubjectText;
  gOptions.bodyHeadText = options->bodyHeadText;
  if (options->system != nullptr) gOptions.system = options->system;
}

const SmtpOptions& SmtpCurrentOptions() { return gOptions; }

// Reads the live configuration, unlike the allowed member of a MailSettings, which stays as it was
// when taken.
uint8_t SmtpAllowed() { return gOptions.config->Allowed; }

void TakeMailSettings(MailSettings* out) {
  const EmailConfigBlock& c = *gOptions.config;
  memset(out, 0, sizeof *out);
  out->allowed = c.Allowed;
  out->timeout = c.Timeout;
  out->authAllowed = c.AuthAllowed;
  out->crypto = c.Crypto;
  out->port = c.Port;
  FIELD_TO_STRING(c.Server, out->server);
  FIELD_TO_STRING(c.Domain, out->domain);
  FIELD_TO_STRING(c.Name, out->name);
  FIELD_TO_STRING(c.Address, out->address);
  // Must follow the copy of c.Port, because a port written in the server text takes precedence
  // over it.
  SplitServerPort(out->server, &out->port);
  FIELD_TO_STRING(c.Subject, out->subject);
  if (out->name[0] == '\0' && gOptions.defaultNameText > 0)
    CopyText(out->name, sizeof out->name, LangText(gOptions.defaultNameText));
  FIELD_TO_STRING(gOptions.system->Name, out->computer);
  if (out->computer[0] == '\0') {
    char host[256] = "";
    // One byte less is offered, so the zero at the end of host survives even a cut name.
    if (gethostname(host, sizeof host - 1) == 0) CopyText(out->computer, sizeof out->computer, host);
  }
  FIELD_TO_STRING(c.Login, out->login);
  FIELD_TO_STRING(c.Password, out->password);
  for (int i = 0; i < kMaxRecipients; ++i) {
    FIELD_TO_STRING(gOptions.recipients[i].Name, out->recipients[i].name);
    FIELD_TO_STRING(gOptions.recipients[i].EmailAddress, out->recipients[i].address);
  }
}

// An entry counts only with both a name and an address; an index outside the table gives false.
bool RecipientComplete(const MailSettings& settings, int index) {
  if (index < 0 || index >= kMaxRecipients) return false;
  return settings.recipients[index].name[0] != '\0' && settings.recipients[index].address[0] != '\0';
}

int64_t ReplyLimitMs(const MailSettings& settings) {
  // A Timeout of 0 counts as 1 s, so there is always some time to answer; 30 gives 30000 ms.
  return (settings.timeout > 0 ? settings.timeout : 1) * int64_t{1000};
}
