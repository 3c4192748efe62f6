// Result codes of the GSM modem and SMS sender.
#pragma once

enum GsmInitResult {
  kGsmInitOk = 0,
  kGsmPortNotOpened = 1,    // the modem's port cannot be opened
  kGsmNoAnswerAt = 2,       // no "OK" to "AT"
  kGsmNoAnswerInit = 3,     // no "OK" to the init string "ATZ"
  kGsmCentreRefused = 4,    // "AT+CSCA" refused
  kGsmPduModeRefused = 5,   // "AT+CMGF=0" refused
  kGsmOff = 99,             // SMS switched off ([SMSConfig] Allowed 0)
};

enum GsmSendResult {
  kSmsAllSent = 0,
  kSmsModemNotReady = 1,    // the modem could not be initialised
  kSmsRecipientFailed = 3,  // at least one recipient did not get the message
};

enum GsmWaitResult { kAnswerFound = 0, kAnswerMissing = 1 };

// [SMSConfig] Allowed: 0 off, 2 virtual modem, any other value a real modem.
constexpr unsigned kSmsAllowedOff = 0;
constexpr unsigned kSmsAllowedVirtual = 2;
