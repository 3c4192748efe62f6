#include "gsm_modem.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bounded_text.h"
#include "clock.h"
#include "gsm_pdu.h"
#include "gsm_port.h"
#include "lang_report.h"
#include "path_report.h"
#include "logs/event_log.h"
#include "lang.h"
#include "lang_format.h"
#include "trace.h"

namespace {

constexpr int kTextModemPortNotOpened = 65;  // "Cannot open GSM modem port %s !"
constexpr int kTextModemPortCannotOpen = 293;  // "Cannot open the GSM modem port %s: %s"

constexpr unsigned kWaitStepMs = 20;     // answer poll step inside a wait
constexpr int kWriteWaitMs = 2000;       // room in the output queue
constexpr int kReadChunk = 256;
constexpr int kReadRoundsMax = 64;       // a babbling modem cannot hold a read
constexpr unsigned kWaitCheck = 2000;    // "AT", "ATZ"
constexpr unsigned kWaitSetting = 1000;  // "AT+CSCA", "AT+CMGF"
constexpr unsigned kWaitPrompt = 2000;   // ">" after "AT+CMGS"
constexpr unsigned kWaitSentBase = 2500; // "+CMGS:" after the PDU ...
constexpr unsigned kWaitSentPerOctet = 20;  // ... and per PDU octet
constexpr char kCtrlZ = 26;   // ends the message
constexpr char kEscape = 27;  // cancels a message being entered

int gFd = -1;
bool gInitialised = false;
std::atomic<bool> gBusy{false};
char gAnswer[kGsmAnswerSize + 1];
size_t gAnswerLength = 0;
bool gOpenFailureLogged = false;
GsmBuild gBuild = kGsmDaemonBuild;
const SmsConfigBlock* gSettings = nullptr;

const SmsConfigBlock& Settings() { return gSettings != nullptr ? *gSettings : INI.SMSConfig; }
bool Virtual() { return Settings().Allowed == kSmsAllowedVirtual; }

bool AnswerContains(const char* text) {
  size_t n = strlen(text);
  if (n == 0) return true;
  for (size_t i = 0; i + n <= gAnswerLength; ++i) {
    if (memcmp(gAnswer + i, text, n) == 0) return true;
  }
  return false;
}

// Sends one command line and waits for its answer.
bool Command(const char* line, const char* expected, unsigned ms) {
  size_t n = strlen(line);
  if (GSM_Write(line, n) != static_cast<long>(n)) return false;
  return GSM_WaitAnswer(expected, ms) == kAnswerFound;
}

void ReportOpenFailure(const char* path, int result, int err) {
  DebugPrintf("Unable to open port %s [Error: %i] !\n", path, result);
  char text[kLanguageTextSize + 96];
  LangFormat(text, sizeof text, kTextModemPortNotOpened, path);
  DebugMessage("\n");
  DebugMessage(text);
  DebugMessage("\n");
  if (gBuild == kGsmDaemonBuild && !gOpenFailureLogged) {
    gOpenFailureLogged = true;
    WriteEventLog(text, 99, 0);
    ReportPathErrorText(kTextModemPortCannotOpen, path, err);
  }
}

// Sends one PDU; true when the modem confirmed it.
bool SendPdu(const SubmitPdu& pdu) {
  ModemPortDiscardInput(gFd);
  char line[32];
  snprintf(line, sizeof line, "%s=%i\r", "AT+CMGS", static_cast<int>(pdu.length - pdu.centreLength));
  size_t n = strlen(line);
  if (GSM_Write(line, n) != static_cast<long>(n)) return false;
  if (GSM_WaitAnswer(">", kWaitPrompt) != kAnswerFound) {
    DebugMessage("\nGSM error: no prompt for the message");
    // A modem still waiting for the message would take the next command as
    // its text; ESC ends that wait and is ignored otherwise.
    const char escape = kEscape;
    GSM_Write(&escape, 1);
    return false;
  }
  char hex[kPduBufferSize * 2 + 2];
  if (PduToHex(pdu.octets, pdu.length, hex, sizeof hex - 1) != 0) return false;
  size_t len = strlen(hex);
  hex[len++] = kCtrlZ;
  if (GSM_Write(hex, len) != static_cast<long>(len)) return false;
  unsigned wait = kWaitSentBase + kWaitSentPerOctet * static_cast<unsigned>(pdu.length);
  if (GSM_WaitAnswer("+CMGS:", wait) != kAnswerFound) {
    DebugMessage("\nGSM error: message not confirmed by the modem");
    return false;
  }
  return true;
}

}  // namespace

void GSM_SelectBuild(GsmBuild build, const SmsConfigBlock* settings) {
  gBuild = build;
  gSettings = settings;
}

int GSM_InitApplication() {
  const SmsConfigBlock& cfg = Settings();
  if (gBuild == kGsmDaemonBuild && cfg.Allowed == kSmsAllowedOff) return kGsmOff;
  if (gFd >= 0) GSM_Close();  // a half-open port from a failed run starts over

  char configured[sizeof cfg.Port + 1];
  FIELD_TO_STRING(cfg.Port, configured);
  char path[kModemPathSize];
  DebugMessage("\n GSM Modem communication: port open ... ");
  int fd = -1;
  errno = EINVAL;  // the reason when the configured name is no port path
  if (ResolveModemPort(configured, path, sizeof path) == 0) fd = ModemPortOpen(path);
  if (fd < 0) {
    ReportOpenFailure(path[0] != '\0' ? path : configured, fd, errno);
    return kGsmPortNotOpened;
  }
  gFd = fd;
  DebugMessage("\n GSM Modem communication: port settings ... ");
  // A port that takes no settings (no terminal) is still used: a virtual
  // modem runs against any port that opens, a real one fails at "AT".
  if (ModemPortConfigure(gFd) != 0) DebugMessage("failed");

  int result = kGsmInitOk;
  char line[sizeof cfg.SMSCentre + 32];
  DebugMessage("\n GSM Modem communication: check modem ... ");
  snprintf(line, sizeof line, "%s\r\n", "AT");
  if (!Command(line, "OK", kWaitCheck)) {
    DebugMessage("\nGSM error: modem is not connected");
    result = kGsmNoAnswerAt;
  }
  if (result == kGsmInitOk) {
    DebugMessage("\n GSM Modem communication: init modem ... ");
    snprintf(line, sizeof line, "%s\r\n", "ATZ");
    if (!Command(line, "OK", kWaitCheck)) {
      DebugMessage("\nGSM error: GSM modem is not connected");
      result = kGsmNoAnswerInit;
    }
  }
  char centre[sizeof cfg.SMSCentre + 1];
  FIELD_TO_STRING(cfg.SMSCentre, centre);
  // Without a configured centre the modem keeps the one stored on its SIM card
  // (the messages then carry an empty centre address).
  if (result == kGsmInitOk && centre[0] != '\0') {
    DebugMessage("\n GSM Modem communication: set SMS centre ... ");
    snprintf(line, sizeof line, "%s=\"%s\"\r\n", "AT+CSCA", centre);
    if (!Command(line, "OK", kWaitSetting)) result = kGsmCentreRefused;
  }
  if (result == kGsmInitOk) {
    DebugMessage("\n GSM Modem communication: set SMS type ... ");
    snprintf(line, sizeof line, "%s=%i\r\n", "AT+CMGF", 0);
    if (!Command(line, "OK", kWaitSetting)) result = kGsmPduModeRefused;
  }
  if (Virtual() && gFd >= 0) {
    DebugMessage("\n GSM debug message: GSM virtual initialization OK");
    gInitialised = true;
    return kGsmInitOk;
  }
  if (result == kGsmInitOk) {
    gInitialised = true;
  } else {
    GSM_Close();
  }
  return result;
}

void GSM_Close() {
  if (gFd >= 0) {
    DebugMessage("\n GSM Modem communication port close ... ");
    ModemPortClose(gFd);
    DebugMessage("OK");
    gFd = -1;
  }
  gInitialised = false;
  gAnswerLength = 0;
}

long GSM_Write(const char* bytes, size_t count) {
  if (bytes == nullptr) return -1;
  DebugMessage("\n GSM Modem communication: outdata: ");
  char shown[kPduBufferSize * 2 + 8] = {};
  StoreFieldN(shown, sizeof shown - 1, bytes, count);
  DebugMessage(shown);
  DebugMessage("  ");
  long w = static_cast<long>(ModemPortWrite(gFd, bytes, count, kWriteWaitMs));
  if (w < 0) {
    // The line is gone (a modem unplugged): closing lets the next SMS open it again.
    DebugMessage("\nGSM error: write to the modem failed");
    GSM_Close();
  }
  return w;
}

size_t GSM_Read(bool clear) {
  if (clear) gAnswerLength = 0;
  char chunk[kReadChunk];
  for (int round = 0; round < kReadRoundsMax && gFd >= 0; ++round) {
    ssize_t r = ModemPortRead(gFd, chunk, sizeof chunk);
    if (r <= 0) break;
    size_t n = static_cast<size_t>(r);
    if (gAnswerLength + n > kGsmAnswerSize) gAnswerLength = 0;  // would not fit: keep the newest
    memcpy(gAnswer + gAnswerLength, chunk, n);
    gAnswerLength += n;
  }
  gAnswer[gAnswerLength] = '\0';
  return gAnswerLength;
}

const char* GSM_Answer() {
  gAnswer[gAnswerLength] = '\0';
  return gAnswer;
}

int GSM_WaitAnswer(const char* expected, unsigned ms) {
  if (expected == nullptr) expected = "";
  gAnswerLength = 0;
  gAnswer[0] = '\0';
  bool found = false;
  // Bounded by the sum of its own sleeps, so a replaced clock shortens it too.
  unsigned waited = 0;
  do {
    unsigned step = ms - waited < kWaitStepMs ? ms - waited : kWaitStepMs;
    if (step > 0) SleepMs(step);
    waited += step;
    if (LongWaitHook) LongWaitHook();
    GSM_Read(false);
    found = AnswerContains(expected);
  } while (!found && !AnswerContains("ERROR") && waited < ms);
  if (gBuild == kGsmConfiguratorBuild)
    DebugPrintf("\n GSM Modem communication: modem respond: %s [%d]", GSM_Answer(), static_cast<int>(ms));
  if (found) return kAnswerFound;
  if (Virtual()) {
    DebugMessage("\n GSM debug message: GSM virtual OK answer");
    return kAnswerFound;
  }
  return kAnswerMissing;
}

int GSM_SendSms(const char* text, const SmsRecipient* recipients, size_t count) {
  if (!gInitialised) GSM_InitApplication();
  if (!gInitialised) return kSmsModemNotReady;
  DebugMessage("\n GSM Modem communication: send SMS to recipients ... ");
  int result = kSmsAllSent;
  if (recipients == nullptr) return result;
  if (count > static_cast<size_t>(kMaxRecipients)) count = kMaxRecipients;
  char centre[sizeof(SmsConfigBlock::SMSCentre) + 1];
  FIELD_TO_STRING(Settings().SMSCentre, centre);
  for (size_t i = 0; i < count; ++i) {
    char name[sizeof recipients[i].Name + 1];
    char number[sizeof recipients[i].TelNumber + 1];
    FIELD_TO_STRING(recipients[i].Name, name);
    FIELD_TO_STRING(recipients[i].TelNumber, number);
    if (name[0] == '\0' || number[0] == '\0') continue;
    DebugPrintf("\n GSM Modem communication: send SMS to %s [%s]", name, number);
    if (!gInitialised) {  // the line failed during an earlier recipient
      result = kSmsRecipientFailed;
      continue;
    }
    SubmitPdu pdu;
    int built = BuildSubmitPdu(centre, number, text, &pdu);
    if (built == kPduBadCentre) {
      DebugPrintf("\nGSM error: SMS centre number not usable [%s]", centre);
      result = kSmsRecipientFailed;
      continue;
    }
    if (built != kPduOk) {
      DebugPrintf("\nGSM error: telephone number not usable [%s]", number);
      result = kSmsRecipientFailed;
      continue;
    }
    if (pdu.textCut) DebugPrintf("\n GSM Modem communication: text cut to %u characters", static_cast<unsigned>(pdu.septets));
    if (!SendPdu(pdu)) result = kSmsRecipientFailed;
  }
  return result;
}

int GSM_SendText(const char* text) {
  if (text == nullptr || text[0] == '\0') return kSmsAllSent;
  gBusy.store(true);
  const int result = GSM_SendSms(text, INI.SmsRecipients, kMaxRecipients);
  gBusy.store(false);
  return result;
}

bool GSM_IsInitialised() { return gInitialised; }
int GSM_EnsureInitialised() { return gInitialised ? kGsmInitOk : GSM_InitApplication(); }
int GSM_IsBusy() { return gBusy.load() ? 1 : 0; }

void GSM_ThreadStep() { GSM_SendText(nullptr); }
