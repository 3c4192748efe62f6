// The GSM modem: opened and initialised with AT commands on first use, then
// kept open; sends a text as an SMS-SUBMIT PDU to every SMS recipient. A
// virtual modem ([SMSConfig] Allowed 2) takes every missing answer as given,
// so the whole path runs against a port with no modem behind it.
//
// Everything here runs on one thread at a time (the daemon's main thread, or
// the configurator's GUI thread); only the busy flag is read from elsewhere.
#pragma once
#include <cstddef>

#include "gsm_codes.h"
#include "ini/ini_image.h"

constexpr size_t kGsmAnswerSize = 1524;  // bytes of modem answer kept

// The daemon reports a port it cannot open in the event log and knows SMS
// "off"; the configurator's test SMS checks "off" itself, writes no event log
// and traces every modem answer.
enum GsmBuild { kGsmDaemonBuild = 0, kGsmConfiguratorBuild = 1 };

// Chooses the behaviour and the [SMSConfig] block to use (nullptr: that of
// INI). Until called: the daemon's, with INI.SMSConfig.
void GSM_SelectBuild(GsmBuild build, const SmsConfigBlock* settings);

// Opens the port and runs AT, ATZ, AT+CSCA, AT+CMGF=0; a GsmInitResult. A
// failed step closes the port again, so the next SMS tries anew.
int GSM_InitApplication();
// Closes the port when open; the modem is not initialised afterwards.
void GSM_Close();

// Writes to the modem (traced); returns the bytes written or -1.
long GSM_Write(const char* bytes, size_t count);
// Reads what the modem has sent without waiting; with clear, the answer
// buffer is emptied first. Returns the fill length.
size_t GSM_Read(bool clear);
// The answer bytes read so far (terminated; may hold fewer bytes than its
// length says when the modem sent a NUL).
const char* GSM_Answer();
// Waits up to ms milliseconds (1 = 400 microseconds) for expected in the
// modem's answer; returns early when it arrives or the modem says ERROR.
// GsmWaitResult; a virtual modem's missing answer counts as found.
int GSM_WaitAnswer(const char* expected, unsigned ms);

// Sends text to each of count recipients that has a name and a number; a
// GsmSendResult. A failing recipient does not stop the others. A text longer
// than one SMS is cut to what one SMS carries.
int GSM_SendSms(const char* text, const SmsRecipient* recipients, size_t count);
// Sends text to the recipients of INI with the busy flag set; without a text
// (nullptr or empty) does nothing. The GsmSendResult (all sent without a text).
int GSM_SendText(const char* text);

bool GSM_IsInitialised();
// 0 when the modem is initialised, starting it when it is not; otherwise the
// GsmInitResult of that start. The SMS action's first step.
int GSM_EnsureInitialised();
// 1 while GSM_SendText is sending; the SMS action waits for it to clear.
int GSM_IsBusy();

// The GSM Modem thread's step: it only keeps its heartbeat; SMS are sent on
// the main thread by the SMS action.
void GSM_ThreadStep();
