/*
 * Turns mail and SMS results into one line per change of state instead of one per attempt. The
 * first failure on a channel sets its flag and writes a line, further failures stay silent, and
 * the next success clears the flag and writes another. The two functions that take an outcome only
 * choose the wording and pass it on to the failure or success function.
 */
#include "events/delivery_report.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "bounded_text.h"
#include "gsm/gsm_codes.h"
#include "ini/ini_image.h"
#include "lang.h"
#include "lang_format.h"
#include "logs/event_log.h"
#include "mail/smtp_client.h"
#include "path_report.h"

namespace {

// The SMTP thread reports mail; the main thread SMS and the mail script.
std::mutex gLock;
// True from a channel's first failure until its next success or a reset; touched only under gLock.
bool gFailing[kDeliveryChannels];

void WriteLine(const char* line) {
  WriteEventLog(line, 99, 0);
  ReportText(line);
}

// A reason in words and, when there is one, the detail behind it (the
// server's reply, the system's wording) in parentheses.
void ReasonWithDetail(char* out, size_t outSize, int text, const char* detail) {
  if (detail == nullptr || detail[0] == '\0') {
    CopyText(out, outSize, LangText(text));
    return;
  }
  char whole[kLanguageTextSize + sizeof SmtpOutcome::detail + 4];
  snprintf(whole, sizeof whole, "%s (%s)", LangText(text), detail);
  CopyText(out, outSize, whole);  // cut, where it must be, between characters
}

}  // namespace

void ReportDeliveryFailed(int channel, const char* where, const char* reason) {
  if (channel < 0 || channel >= kDeliveryChannels) return;
  {
    // Test and set share one hold of the lock, so of two threads failing together just one writes.
    // The block ends before the line is built, so log work does not hold up the other thread.
    std::lock_guard<std::mutex> hold(gLock);
    if (gFailing[channel]) return;
    gFailing[channel] = true;
  }
  char line[2 * kLanguageTextSize + 400];
  LangFormat(line, sizeof line, channel == kDeliveryMail ? kTextMailFailed : kTextSmsFailed,
             where != nullptr ? where : "", reason != nullptr ? reason : "");
  WriteLine(line);
}

void ReportDeliveryWorks(int channel, const char* where) {
  if (channel < 0 || channel >= kDeliveryChannels) return;
  {
    std::lock_guard<std::mutex> hold(gLock);
    // A success with no failure before it writes nothing.
    if (!gFailing[channel]) return;
    gFailing[channel] = false;
  }
  char line[kLanguageTextSize + 200];
  LangFormat(line, sizeof line, channel == kDeliveryMail ? kTextMailWorks : kTextSmsWorks,
             where != nullptr ? where : "");
  WriteLine(line);
}

void ReportMailOutcome(const SmtpOutcome& o) {
  char where[sizeof o.server + 8];
  snprintf(where, sizeof where, "%s:%u", o.server, static_cast<unsigned>(o.port));
  if (o.kind == kMailDelivered) {
    ReportDeliveryWorks(kDeliveryMail, where);
    return;
  }
  // Stands for every kind the switch does not name.
  int text = kTextConnectionLost;
  switch (o.kind) {
    case kMailConnectFailed: text = kTextCannotConnect; break;
    case kMailNameUnknown: text = kTextNameNotFound; break;
    case kMailNoGreeting:
    case kMailHelloRefused: text = kTextNoSession; break;
    case kMailTlsFailed: text = kTextTlsFailed; break;
    case kMailLoginRefused: text = kTextLoginRefused; break;
    case kMailRefused: text = kTextMessageRefused; break;
    case kMailNoAnswer: text = kTextNoAnswer; break;
    default: break;
  }
  char reason[kLanguageTextSize + sizeof o.detail + 4];
  ReasonWithDetail(reason, sizeof reason, text, o.detail);
  ReportDeliveryFailed(kDeliveryMail, where, reason);
}

void ReportSmsResult(int initResult, int sendResult) {
  char port[sizeof INI.SMSConfig.Port + 1];
  FIELD_TO_STRING(INI.SMSConfig.Port, port);
  int text = 0;
  switch (initResult) {
    case kGsmInitOk: break;
    case kGsmPortNotOpened: text = kTextModemPort; break;
    case kGsmOff: text = kTextSmsOff; break;
    case kGsmCentreRefused:
    case kGsmPduModeRefused: text = kTextModemSettings; break;
    default: text = kTextModemSilent; break;
  }
  // A modem set-up error wins: text is then non-zero and the send result is not looked at. With
  // set-up fine, a result other than kSmsAllSent or kSmsModemNotReady is put down to the
  // recipient.
  if (text == 0 && sendResult == kSmsModemNotReady) text = kTextModemSilent;
  if (text == 0 && sendResult != kSmsAllSent) text = kTextSmsRecipient;
  if (text == 0)
    ReportDeliveryWorks(kDeliverySms, port);
  else
    ReportDeliveryFailed(kDeliverySms, port, LangText(text));
}

// Writes no line; a channel that is still failing is reported again at its next failure.
void ResetDeliveryReports() {
  std::lock_guard<std::mutex> hold(gLock);
  memset(gFailing, 0, sizeof gFailing);
}
