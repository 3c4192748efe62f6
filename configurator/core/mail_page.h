// The e-mail and SMS pages without their widgets: the settings and recipient
// checks, the stored password form, the SMS port list, and the test e-mail
// and test SMS through the daemon's own mail and GSM modules.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "ini/ini_image.h"

enum MailPageText {
  kTextTestQuestion = 54,
  kTextTestEmailQuestion = 111,
  kTextTestSmsQuestion = 112,
  kTextEmailListFull = 259,
  kTextSmsListFull = 260,
  kTextSmsNumberEmpty = 264,
  kTextEmailAddressEmpty = 265,
  kTextUserEmpty = 263,
  kTextServerEmpty = 266,
  kTextSmsPortEmpty = 267,
  kTextSmsCentreEmpty = 268,
  kTextTestMailResult = 455,  // 455 + the test-mail status
  kTextPasswordNotStorable = 532,
};

// The stored password form. Encoding refuses (false, out emptied) a password
// whose stored bytes would hold a double quote, a line end or a zero byte
// before its end: dravel.ini keeps the form unescaped, so it would not load
// back as typed.
bool EncodeStoredPassword(const char* plain, char* out, size_t outSize);
void DecodeStoredPassword(const char* stored, size_t storedWidth, char* out, size_t outSize);

// The e-mail tab's settings as typed.
struct SmtpForm {
  bool enabled = false;
  int cryptoRow = -1;
  std::string server, domain, senderName, senderAddress, subject;
  bool authentication = false;
  std::string login, password;  // password in plain text
};
// What the tab shows for the stored settings (the switch shows Allowed).
SmtpForm SmtpFormOf(const IniStructure& ini);
// 0 stored into ini; else the language text of the refusal (nothing stored).
int StoreSmtpSettings(IniStructure& ini, const SmtpForm& form);

// Rows of the SMS port list: "COM1".."COM8", "USB", then "OTHER" with a free text.
constexpr int kSmsPortRows = 10;
constexpr int kSmsPortOther = 9;
const char* SmsPortRowText(int row);
struct SmsForm {
  bool enabled = false;
  int portRow = -1;
  std::string otherPort;  // the free text of row OTHER
  std::string centre;
};
SmsForm SmsFormOf(const IniStructure& ini);
int StoreSmsSettings(IniStructure& ini, const SmsForm& form);

// Recipients: in use while they have a name. The first free one, or
// kMaxRecipients when all are used.
int FirstFreeEmailRecipient(const IniStructure& ini);
int FirstFreeSmsRecipient(const IniStructure& ini);
// 0 stored; else the language text (the address or number is empty).
int StoreEmailRecipient(IniStructure& ini, int index, const std::string& name, const std::string& address);
int StoreSmsRecipient(IniStructure& ini, int index, const std::string& name, const std::string& number);
std::string EmailRowText(const IniStructure& ini, int index);
std::string SmsRowText(const IniStructure& ini, int index);

// Whether any job of a device family or a group event has its E-mail (sms
// false) or SMS action on: without one, the settings send nothing but tests.
bool AnyEventSends(const IniStructure& ini, bool sms);
// The page's notes saying so.
constexpr int kTextNoEventMails = 596;
constexpr int kTextNoEventSendsSms = 597;

// The daemon's SMTP client and GSM module, pointed at the working copy INI1:
// trace of every line to debugmail.log (credentials masked), the test-mail
// status, the configurator's not-allowed code, no event-log line. Call before
// a test message; harmless to repeat while the SMTP thread stands.
void UseWorkingCopyForMessages();

// The test e-mail: clears the status, starts the client thread when needed and
// queues text. 0 queued, else kTextMailNotStarted. Never waits for the server.
int StartTestEmail(const std::string& text);
// What the window asks every 250 ms after StartTestEmail, without blocking:
// 0 while the result is still open, else the language text to show (455 plus
// the status; 455 alone when timeoutSeconds passed without a result).
int PollTestEmail(int64_t startedMs, int64_t nowMs, unsigned timeoutSeconds);
// The text to show for PollTestEmail's result: a failed connection also names
// the server and the port it tried.
std::string TestEmailResultMessage(int text);

// The GSM modem for the test SMS: 99 when SMS is off in INI1, else the result
// of opening and initialising it (0 ready).
int GSM_OpenForTest();
// What became of a test SMS.
enum TestSmsResult {
  kTestSmsRunning = -1,   // the modem is still being asked
  kTestSmsSent = 0,       // every recipient's message was taken by the modem
  kTestSmsNotOpened = 1,  // the modem could not be opened or initialised
  kTestSmsNotSent = 2,    // the modem is there but a message was not taken
};
// The test SMS to the SMS recipients of INI1, opening the modem when needed;
// waits for the modem (seconds when it stays silent). A TestSmsResult.
int SendTestSms(const std::string& text);
// The same on a thread of its own, so the window stays live while the modem
// waits: 0 started, 1 a test SMS is still running. PollTestSms gives
// kTestSmsRunning until the result is there, then the result.
int StartTestSms(const std::string& text);
int PollTestSms();
// At the program's end: waits for a test SMS still running, closes the modem
// port and stops the SMTP client thread.
void StopTestMessages();
