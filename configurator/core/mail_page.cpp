/*
 * Moves mail and SMS settings between the configuration and the page's forms, keeps the recipient
 * lists and sends test messages. Settings are checked in full before anything is written, and then
 * the form is compared with one freshly built from the configuration, so that untouched entries
 * keep their bytes. Test messages use INI1, not a configuration passed in: mail goes through the
 * SMTP client and is polled by its status code, while an SMS runs on its own thread and leaves its
 * result in an atomic. StopTestMessages ends both.
 */
#include "mail_page.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <strings.h>
#include <thread>

#include "bounded_text.h"
#include "clock.h"
#include "config_trace.h"
#include "device_editor.h"
#include "return_button.h"
#include "gsm_modem.h"
#include "mail/mail_codes.h"
#include "mail/smtp_client.h"
#include "mail/smtp_settings.h"
#include "mail/smtp_text.h"
#include "lang.h"
#include "lang_format.h"
#include "talquist_core.h"
#include "text_numbers.h"

namespace {

template <size_t N>
std::string Field(const char (&field)[N]) {
  return std::string(field, FieldLength(field, N));
}

// Typed text is stored without control characters and cut at a character
// boundary.
template <size_t N>
void Store(char (&field)[N], const std::string& text) {
  StoreUtf8Field(field, N, CleanTypedText(text));
}

// An entry the user left as the page showed it keeps the stored bytes.
template <size_t N>
void StoreChanged(char (&field)[N], const std::string& text, const std::string& shown) {
  if (text != shown) Store(field, text);
}

// The INI files keep texts between double quotes, unescaped.
bool AnyQuote(std::initializer_list<const std::string*> texts) {
  for (const std::string* text : texts)
    if (HasQuote(*text)) return true;
  return false;
}

// Cleans the text as Store does, so an entry made of control characters alone is refused as empty
// instead of passing the check and being stored as nothing.
bool Blank(const std::string& text) { return CleanTypedText(text).empty(); }

// Crypto row -> the port its servers listen on.
constexpr uint16_t kCryptoPorts[] = {25, 587, 465};

// The index is the port row, and the row's text is also what gets stored as the port, so order and
// spelling both matter.
constexpr const char* kSmsPortRowTexts[kSmsPortRows] = {"COM1", "COM2", "COM3", "COM4", "COM5",
                                                        "COM6", "COM7", "COM8", "USB",  "OTHER"};

constexpr int kSendToAll = 10;  // the count the configurator passes to the client

}  // namespace

// Adds each byte's position to it, so "abc" is stored as "ace". A password must leave room for the
// terminator, and on any refusal out is left empty.
bool EncodeStoredPassword(const char* plain, char* out, size_t outSize) {
  if (out == nullptr || outSize == 0) return false;
  out[0] = '\0';
  if (plain == nullptr) return false;
  size_t n = strlen(plain);
  if (n >= outSize) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(static_cast<unsigned char>(plain[i]) + i);
    // These results cannot stand in a quoted line of the INI file, and a zero would end the text
    // early. For example, '!' at position 1 becomes a double quote, so that password is refused
    // although it contains none itself.
    if (c == 0 || c == '"' || c == '\n' || c == '\r') {
      out[0] = '\0';
      return false;
    }
    out[i] = static_cast<char>(c);
  }
  out[n] = '\0';
  return true;
}

void DecodeStoredPassword(const char* stored, size_t storedWidth, char* out, size_t outSize) {
  if (out == nullptr || outSize == 0) return;
  out[0] = '\0';
  if (stored == nullptr) return;
  // The field is first copied into a terminated string, because the unscrambling works in place on
  // out and needs its length.
  FieldToString(stored, storedWidth, out, outSize);
  UnscramblePassword(out, strlen(out));
}

SmtpForm SmtpFormOf(const IniStructure& ini) {
  const EmailConfigBlock& c = ini.EmailConfig;
  SmtpForm f;
  f.enabled = c.Allowed != 0;
  // A stored value above 2 shows as no selection. As long as the row stays at -1, storing the form
  // sees no change and keeps that value.
  f.cryptoRow = c.Crypto <= 2 ? c.Crypto : -1;
  f.server = Field(c.Server);
  f.domain = Field(c.Domain);
  f.senderName = Field(c.Name);
  f.senderAddress = Field(c.Address);
  f.subject = Field(c.Subject);
  f.authentication = c.AuthAllowed != 0;
  f.login = Field(c.Login);
  // One byte more than the field, so that a password filling its whole width still gets a
  // terminator.
  char plain[sizeof c.Password + 1];
  DecodeStoredPassword(c.Password, sizeof c.Password, plain, sizeof plain);
  f.password = plain;
  return f;
}

int StoreSmtpSettings(IniStructure& ini, const SmtpForm& form) {
  EmailConfigBlock& c = ini.EmailConfig;
  if (!form.enabled) {
    c.Allowed = 0;  // the rest stays for when it is turned on again
    return 0;
  }
  if (AnyQuote({&form.server, &form.domain, &form.senderName, &form.senderAddress, &form.subject, &form.login}))
    return kTextQuoteRefused;
  if (Blank(form.server)) return kTextServerEmpty;
  if (form.authentication && Blank(form.login)) return kTextUserEmpty;
  // Encoded into a local buffer before the first write, so a password that cannot be stored leaves
  // the configuration as it was. This check applies even with authentication off.
  char stored[sizeof c.Password];
  if (!EncodeStoredPassword(form.password.c_str(), stored, sizeof stored)) return kTextPasswordNotStorable;
  // What the tab showed for the stored settings: an entry left as shown keeps
  // its stored bytes (a server port of its own, a switch stored as any non-zero).
  const SmtpForm shown = SmtpFormOf(ini);
  StoreSwitch(&c.Allowed, true);
  StoreChanged(c.Server, form.server, shown.server);
  StoreChanged(c.Domain, form.domain, shown.domain);
  StoreChanged(c.Name, form.senderName, shown.senderName);
  StoreChanged(c.Address, form.senderAddress, shown.senderAddress);
  StoreChanged(c.Subject, form.subject, shown.subject);
  // A new row also brings its usual port: going from row 0 to row 2 writes port 465 over whatever
  // was there. Without a change of row the port is not touched.
  if (form.cryptoRow != shown.cryptoRow) {
    const int row = form.cryptoRow < 0 || form.cryptoRow > 2 ? 0 : form.cryptoRow;
    c.Crypto = static_cast<uint8_t>(row);
    c.Port = kCryptoPorts[row];
  }
  StoreSwitch(&c.AuthAllowed, form.authentication);
  if (!form.authentication) return 0;  // login and password stay for when it is on again
  StoreChanged(c.Login, form.login, shown.login);
  // The comparison is between plain texts, but the encoded form is what goes into the field.
  if (form.password != shown.password) StoreField(c.Password, sizeof c.Password, stored);
  return 0;
}

const char* SmsPortRowText(int row) {
  return row >= 0 && row < kSmsPortRows ? kSmsPortRowTexts[row] : "";
}

SmsForm SmsFormOf(const IniStructure& ini) {
  const SmsConfigBlock& c = ini.SMSConfig;
  SmsForm f;
  f.enabled = c.Allowed != 0;
  std::string port = Field(c.Port);
  if (!port.empty()) {
    f.portRow = kSmsPortOther;
    // Letter case is ignored, so a stored "com3" selects row 2. A port that matches none of these
    // rows stays on the last one, with its text in otherPort.
    for (int row = 0; row < kSmsPortOther; ++row)
      if (strcasecmp(port.c_str(), kSmsPortRowTexts[row]) == 0) f.portRow = row;
    if (f.portRow == kSmsPortOther) f.otherPort = port;
  }
  f.centre = Field(c.SMSCentre);
  return f;
}

int StoreSmsSettings(IniStructure& ini, const SmsForm& form) {
  SmsConfigBlock& c = ini.SMSConfig;
  if (!form.enabled) {
    c.Allowed = 0;
    return 0;
  }
  if (AnyQuote({&form.otherPort, &form.centre})) return kTextQuoteRefused;
  if (form.portRow < 0 || form.portRow >= kSmsPortRows || (form.portRow == kSmsPortOther && Blank(form.otherPort)))
    return kTextSmsPortEmpty;
  if (Blank(form.centre)) return kTextSmsCentreEmpty;
  // Allowed 2 (a modem of another kind) stays while the switch shows it on;
  // a port found whatever its letter case keeps its stored text.
  const SmsForm shown = SmsFormOf(ini);
  StoreSwitch(&c.Allowed, true);
  // The row's own text ("COM3"), which the daemon maps to its device.
  if (form.portRow != shown.portRow || form.otherPort != shown.otherPort)
    Store(c.Port, form.portRow == kSmsPortOther ? form.otherPort : std::string(kSmsPortRowTexts[form.portRow]));
  StoreChanged(c.SMSCentre, form.centre, shown.centre);
  return 0;
}

// The result for a full list, kMaxRecipients, can be passed on as the index: StoreEmailRecipient
// refuses it with the list-full text.
int FirstFreeEmailRecipient(const IniStructure& ini) {
  for (int i = 0; i < kMaxRecipients; ++i)
    if (ini.EmailRecipients[i].Name[0] == '\0') return i;
  return kMaxRecipients;
}

int FirstFreeSmsRecipient(const IniStructure& ini) {
  for (int i = 0; i < kMaxRecipients; ++i)
    if (ini.SmsRecipients[i].Name[0] == '\0') return i;
  return kMaxRecipients;
}

int StoreEmailRecipient(IniStructure& ini, int index, const std::string& name, const std::string& address) {
  if (AnyQuote({&name, &address})) return kTextQuoteRefused;
  if (Blank(address)) return kTextEmailAddressEmpty;
  if (index < 0 || index >= kMaxRecipients) return kTextEmailListFull;
  Store(ini.EmailRecipients[index].Name, name);
  Store(ini.EmailRecipients[index].EmailAddress, address);
  return 0;
}

int StoreSmsRecipient(IniStructure& ini, int index, const std::string& name, const std::string& number) {
  if (AnyQuote({&name, &number})) return kTextQuoteRefused;
  if (Blank(number)) return kTextSmsNumberEmpty;
  // Checked after the texts, so a blank number is reported before a full list.
  if (index < 0 || index >= kMaxRecipients) return kTextSmsListFull;
  Store(ini.SmsRecipients[index].Name, name);
  Store(ini.SmsRecipients[index].TelNumber, number);
  return 0;
}

std::string EmailRowText(const IniStructure& ini, int index) {
  if (index < 0 || index >= kMaxRecipients) return std::string();
  return Field(ini.EmailRecipients[index].Name) + "<br>-<br>" + Field(ini.EmailRecipients[index].EmailAddress);
}

std::string SmsRowText(const IniStructure& ini, int index) {
  if (index < 0 || index >= kMaxRecipients) return std::string();
  return Field(ini.SmsRecipients[index].Name) + "<br>-<br>" + Field(ini.SmsRecipients[index].TelNumber);
}

bool AnyEventSends(const IniStructure& ini, bool sms) {
  auto sends = [sms](const JobRecord& job) { return (sms ? job.SMS : job.Email) != 0; };
  // Each job table has its own length, so the pointer travels with its count. The tables are
  // searched whether or not a device of that family is configured.
  const struct {
    const JobRecord* jobs;
    int count;
  } families[] = {{ini.Jobs, kJobsUps}, {ini.JobsSTS, kJobsSTS}, {ini.JobsKZD, kJobsKZD}, {ini.JobsJQW, kJobsJQW}};
  for (const auto& f : families)
    for (int i = 0; i < f.count; ++i)
      if (sends(f.jobs[i])) return true;
  for (const GroupConfig& g : ini.Groups)
    for (const GroupEventRecord& e : g.Events)
      if (sends(e.Job)) return true;
  return false;
}

// The profile is static because the client is given its address, and it points at INI1's own
// blocks. A running SMTP thread keeps the profile it has; the modem's settings are selected on
// each call.
void UseWorkingCopyForMessages() {
  // traceEverything 1, the configurator's code 25.
  static const SmtpOptions kProfile{&INI1.EmailConfig,        INI1.EmailRecipients,    WriteMailLog, 1,
                                    kSmtpNotAllowedConfigurator, kTextMailSenderDefault, kTextMailSubjectDefault,
                                    kTextMailBodyHead,           &INI1.System};
  if (!SmtpThreadRunning()) SmtpConfigure(&kProfile);
  GSM_SelectBuild(kGsmConfiguratorBuild, &INI1.SMSConfig);
}

int StartTestEmail(const std::string& text) {
  UseWorkingCopyForMessages();
  // Cleared before sending, so that the poll cannot take the previous test's status for this one.
  SmtpTestMailStatus.store(0);
  // With the SMTP thread already running, neither the mail switch nor the start is tried again;
  // the text goes straight to the client.
  if (!SmtpThreadRunning() && (INI1.EmailConfig.Allowed == 0 || MAPI_InitApplication() != 0))
    return kTextMailNotStarted;
  if (SMTP_SendEmail(text.c_str(), kSendToAll) != 0) return kTextMailNotStarted;
  return 0;
}

int PollTestEmail(int64_t startedMs, int64_t nowMs, unsigned timeoutSeconds) {
  uint8_t status = SmtpTestMailStatus.load();
  // Zero means keep waiting. With a start at 1000 ms and a timeout of 30 seconds, polls return 0
  // until 31000 ms; from then on a status still at 0 gives the first result text. The cast keeps
  // the multiplication in 64 bits.
  if (status == 0 && nowMs - startedMs < static_cast<int64_t>(timeoutSeconds) * 1000) return 0;
  // Only the codes the client sets have a text of their own.
  if (status > kSmtpNotAllowedConfigurator) status = 0;
  return kTextTestMailResult + status;
}

std::string TestEmailResultMessage(int text) {
  std::string message = LangText(text);
  const int code = text - kTextTestMailResult;
  // For these three codes the message also names the server and port that were tried, which helps
  // to find a mistyped setting.
  if (code != kSmtpNoSocket && code != kSmtpNoAddress && code != kSmtpConnectFailed) return message;
  MailSettings tried;
  TakeMailSettings(&tried);
  char port[8];
  snprintf(port, sizeof port, "%u", static_cast<unsigned>(tried.port));
  char where[kLanguageTextSize + sizeof tried.server + 8];
  LangFormat(where, sizeof where, kTextMailServerPort, tried.server, port);
  return message + " " + where;
}

// Returns 99 with SMS switched off, before the modem is touched; otherwise the result of the
// modem's start, where SendTestSms takes 0 as opened.
int GSM_OpenForTest() {
  if (INI1.SMSConfig.Allowed == 0) return 99;
  UseWorkingCopyForMessages();
  return GSM_InitApplication();
}

int SendTestSms(const std::string& text) {
  // A modem that is already open is used as it is. The SMS switch is looked at only when it has to
  // be opened.
  if (!GSM_IsInitialised() && GSM_OpenForTest() != 0) return kTestSmsNotOpened;
  return GSM_SendSms(text.c_str(), INI1.SmsRecipients, kMaxRecipients) == kSmsAllSent ? kTestSmsSent
                                                                                      : kTestSmsNotSent;
}

namespace {

// The modem is used by one thread at a time: while the test thread stands the
// window only polls its result.
std::thread gTestSmsThread;
// Written by the test thread and read by the window. It starts as running, so a poll before the
// first test also reports running.
std::atomic<int> gTestSmsResult{kTestSmsRunning};

}  // namespace

int StartTestSms(const std::string& text) {
  if (gTestSmsThread.joinable()) {
    if (gTestSmsResult.load() == kTestSmsRunning) return 1;
    // A finished thread stays joinable until joined, and assigning a new thread over a joinable
    // one would terminate the program.
    gTestSmsThread.join();
  }
  // Has to come before the thread starts: set afterwards, it could overwrite the result of a quick
  // test, and polling would never see an end.
  gTestSmsResult.store(kTestSmsRunning);
  // The text is captured by copy, since the caller's string may be gone while the thread still
  // sends.
  gTestSmsThread = std::thread([text] { gTestSmsResult.store(SendTestSms(text)); });
  return 0;
}

int PollTestSms() {
  const int result = gTestSmsResult.load();
  // Storing the result is the last thing the thread does, so this join hardly waits. Later polls
  // return the same result until a new test starts.
  if (result != kTestSmsRunning && gTestSmsThread.joinable()) gTestSmsThread.join();
  return result;
}

void StopTestMessages() {
  // Waits for a test still sending, so the modem is not closed under it. This also keeps a
  // joinable thread from reaching program exit, where its destructor would terminate the program.
  if (gTestSmsThread.joinable()) gTestSmsThread.join();
  GSM_Close();
  if (SmtpThreadRunning()) SMTP_StopThread();
}
