#include "poll_engine.h"

#include <cstring>
#include <mutex>

#include "bounded_text.h"
#include "core/build_switches.h"
#include "check_value.h"
#include "clock.h"
#include "command_sequence.h"
#include "comm_codes.h"
#include "frame_layer.h"
#include "ini/ini_image.h"
#include "operator_gate.h"
#include "ploxa_decode.h"
#include "serial_port.h"
#include "serial_trace.h"
#include "shm/device_lock.h"
#include "shm/mailbox.h"
#include "shm/shm.h"
#include "lang_format.h"
#include "slot_status.h"
#include "status_answer.h"
#include "status_word.h"
#include "trace.h"
#include "varko_decode.h"
#include "wake.h"
#if KV_WITH_USB
#include "usb_io.h"
#endif

uint8_t CommDisabled = 0;

namespace {

constexpr int64_t kLockHoldSeconds = 4;
constexpr int kStatusUnreadText = 280;  // "Status answer %s refused"
constexpr int kMaxBytesPerReceiveStep = 4096;

// Engine state: touched by the request step and by the receive step when it
// takes an answer, each under the engine's lock (COM_Reset runs before the
// threads start, or inside the request step).
#if KV_WITH_THREADS
std::mutex gEngine;
struct EngineHold {
  std::lock_guard<std::mutex> guard{gEngine};
};
#else
struct EngineHold {
  EngineHold() {}  // one thread: nothing to hold
};
#endif
bool gOutstanding = false;
bool gLossMarked = false;  // the devices of a lost port were marked lost
bool gOutstandingRaw = false;
int64_t gLastRequestTime = 0;  // start of the current exchange
int64_t gLastSendTime = 0;     // start of the last cyclic request
int64_t gOverdueLookedAt = 0;  // the second the request step last woke for an overdue request
int64_t gLockTime = 0;         // when the port lock was granted; 0 none
int64_t gPolledAt[kDeviceSlots] = {};  // last cyclic request of each slot
unsigned gAnswerTimeout = 5;
int gPolled = 15;  // the engine's own copy; the header's Dev_RRQ_i mirrors it
bool gNetworkOpen = false;
bool gSnmpOpen = false;

enum Action { kNone = 0, kSameDevice = 1, kNextDevice = 2, kNextAndUnlock = 3, kDoneNext = 4 };

bool TraceOn(int level) { return TraceLevel >= level; }

void TraceTiming(const char* text, int level) {
  if (TraceOn(level) || DM) TraceTimestamp(text);
}

SMDevice* Slot(int i) { return (i >= 0 && i < kDeviceSlots) ? SM_DEV[i] : nullptr; }

bool Named(const SMDevice* d) { return d != nullptr && d->Name[0] != '\0'; }

bool OnLine(const SMDevice* d) { return Named(d) && d->ConnectionKind == 0; }

// An answer of the given family for a device of the line that is not being
// decoded elsewhere at the moment.
bool SlotTakesAnswer(const SMDevice* d, uint8_t type) {
  return d != nullptr && d->Name[0] != '\0' && d->ConnectionKind == 0 && d->DeviceType == type &&
         d->DecodeGuard == 0;
}

bool Pollable(const SMDevice* d) {
  return OnLine(d) && d->DeviceType != kDevUnknown && SequenceLength(d->DeviceType) > 0;
}

// Requesters may pause the cyclic polling, but however often they ask for
// the port again, every device of the line still gets its request once per
// lock period: a change to battery is seen as soon as without them.
bool PollingHeldOff(int64_t now) {
  for (int i = 0; i < kDeviceSlots; ++i)
    if (Pollable(SM_DEV[i]) && now - gPolledAt[i] > kLockHoldSeconds) return true;
  return false;
}

int LineDevices() {
  int line = 0;
  for (const SMDevice* d : SM_DEV)
    if (Pollable(d)) ++line;
  return line;
}

// A device's lost-communication time: as long as its misses would take to
// declare it lost, a full round of the line each.
int64_t LostSeconds(const SMDevice* d, int line) {
  return static_cast<int64_t>(gAnswerTimeout) * (d->RetryLimit + 1) * (line > 0 ? line : 1);
}

// The slot's status answer was read within its lost-communication time, and
// the last one was not refused: its other answers may make it OK.
bool StatusCurrent(int slot, const SMDevice* d, int64_t now) {
  return !StatusAnswerPending(slot) && now - StatusAnswerReadAt(slot) <= LostSeconds(d, LineDevices());
}

// Lost for want of its status. When its status answers came but were refused,
// the refusal's text stays as the communication text and the status text names
// the answer that could not be read; a device that went silent is a time-out
// like any other from the first moment, never said to refuse what it never sent.
void LoseForStatus(int slot, SMDevice* d) {
  const bool refused = StatusAnswerPending(slot) && StatusRefusalStatus(slot) != kCsTimeout;
  if (!refused) {
    SetCommStatus(d, kCsTimeout, "! TIMEOUT !");
    SetStatusText(d, StatusTextOf(91));
    return;
  }
  SetCommStatus(d, kCsBadBeyondLimit, StatusRefusalText(slot));
  const char* name = StatusAnswerName(d->DeviceType);
  if (name == nullptr) {
    SetStatusText(d, StatusTextOf(91));
    return;
  }
  char text[sizeof d->StatusText];
  LangFormat(text, sizeof text, kStatusUnreadText, name);
  SetStatusText(d, text);
}

// A device of the line is shown as lost rather than with its last state when
// it has not been asked for its lost-communication time, or when for that
// long none of its status answers could be read, however well its other
// answers decode. A device that answers nothing at all is left to its retry
// limit.
void MarkSilentDevicesLost(int64_t now) {
  const int line = LineDevices();
  for (int i = 0; i < kDeviceSlots; ++i) {
    SMDevice* d = SM_DEV[i];
    if (!Pollable(d) || d->CS > 200) continue;
    const int64_t lost = LostSeconds(d, line);
    if (now - gPolledAt[i] > lost) {
      SetCommStatus(d, kCsTimeout, "! TIMEOUT !");
      SetStatusText(d, StatusTextOf(91));
    } else if (now - StatusAnswerReadAt(i) > lost && d->LastAnswerTime > StatusAnswerReadAt(i)) {
      LoseForStatus(i, d);
    } else {
      continue;
    }
    CalcStatusWord(d);
  }
}

// The port reported a hang-up or an I/O error, or the adapter is away: nothing
// can answer on it, so its devices take their remaining retries at once
// instead of waiting out a time-out for each, and an exchange under way ends.
// Devices of a modem line are never polled and keep the text that says so.
void LoseLineDevices() {
  if (gOutstandingRaw && SMHeader != nullptr) MailboxSwapByte(SMHeader->Mailbox.RQStatus, kMailboxSent, kMailboxTimeout);
  gOutstanding = false;
  gOutstandingRaw = false;
  FL_EndExchange();
  DeviceRecordsHold hold;
  for (SMDevice* d : SM_DEV) {
    if (!OnLine(d)) continue;
    d->ErrorCount = static_cast<uint8_t>(d->RetryLimit < 255 ? d->RetryLimit + 1 : 255);
    SetCommStatus(d, kCsTimeout, "! TIMEOUT !");
    SetStatusText(d, StatusTextOf(91));
    CalcStatusWord(d);
  }
}

#if KV_WITH_USB
// The adapter hands its input over in small packets, one per receive step.
void ReceiveAdapterPacket() {
  constexpr size_t kAdapterReadSize = 1200;
  uint8_t packet[kAdapterReadSize];
  int n = COM_ReadPacket(packet, sizeof packet);
  if (n > 0 && TraceOn(4)) {
    DebugPrintf("\n  Len=%i  ", n);
    hex_trace(packet, n);
  }
  for (int i = 0; i < n && i < static_cast<int>(sizeof packet); ++i) COM_ReceiveByte(packet[i]);
}
#endif

void SetPolled(int i) {
  gPolled = i;
  if (SMHeader) SMHeader->Dev_RRQ_i = static_cast<uint16_t>(i);
}

void CountError(SMDevice* d) {
  if (d->ErrorCount < 255) ++d->ErrorCount;
}

// The status text after a good answer: the one the decoder committed, so that
// "on battery" stays shown; the normal text when it committed none.
void SetGoodStatusText(int slot, SMDevice* d) {
  const char* committed = CommittedStatusText(slot);
  SetStatusText(d, committed ? committed : StatusTextOf(80));
}

int HandleTimeout(int64_t now) {
  if (gOutstandingRaw) {
    FL_EndExchange();
    CommandMailbox& mb = SMHeader->Mailbox;
    MailboxSwapByte(mb.RQStatus, kMailboxSent, kMailboxTimeout);
    gLastRequestTime = now;
    TraceTiming("Timeout           ", 2);
    return kNextDevice;
  }
  FL_EndExchange();
  SMDevice* d = Slot(gPolled);
  if (d == nullptr) return kNextDevice;
  int action = kNextDevice;
  CountError(d);
  if (d->ErrorCount > d->RetryLimit) {
    action = kNextAndUnlock;
    SetCommStatus(d, kCsTimeout, "! TIMEOUT !");
    SetStatusText(d, StatusTextOf(91));
  }
  if (d->DeviceType != kDevUnknown) {
    gLastRequestTime = now;
    TraceTiming("Timeout           ", 2);
  }
  AdvanceStep(gPolled, d);
  return action;
}

int HandleRawAnswer(size_t n) {
  CommandMailbox& mb = SMHeader->Mailbox;
  size_t m = n < kMailboxBytes ? n : kMailboxBytes;
  memcpy(mb.Answer, FL_AnswerBytes(), m);
  mb.AnswerLength = static_cast<uint16_t>(m);
  TraceTiming("Received D answer ", 2);
  MailboxStoreStatus(mb, kMailboxAnswered);
  return kDoneNext;
}

// The communication state of a slot, kept across an answer that must not
// change it.
struct ShownState {
  uint8_t Cs;
  char CommText[sizeof SMDevice::CommText + 1];
  char StatusText[sizeof SMDevice::StatusText + 1];
};

ShownState StateOf(const SMDevice* d) {
  ShownState s{};
  s.Cs = d->CS;
  FieldToString(d->CommText, sizeof d->CommText, s.CommText, sizeof s.CommText);
  FieldToString(d->StatusText, sizeof d->StatusText, s.StatusText, sizeof s.StatusText);
  return s;
}

// An answer that decoded. Only a status answer read (or another answer while
// the status is current) makes the device OK: a device whose status answer is
// refused keeps showing that, and a lost one stays lost until its status is
// read again, so its state does not swing with every other answer.
void TakeGoodAnswer(int slot, SMDevice* d, const ShownState& before, int64_t now) {
  const bool statusRead = IsStatusRequest(FL_LastRequestType(), CurrentCommand);
  if (statusRead) StatusAnswerRead(slot, now);
  d->DataValid = 1;
  d->ErrorCount = 0;
  if (statusRead || StatusCurrent(slot, d, now)) {
    SetCommStatus(d, kCsOk, "OK");
    SetGoodStatusText(slot, d);
  } else if (before.Cs <= 200 && StatusAnswerPending(slot)) {
    SetCommStatus(d, StatusRefusalStatus(slot), StatusRefusalText(slot));
  } else {
    SetCommStatus(d, before.Cs, before.CommText);
    if (before.Cs > 200) SetStatusText(d, before.StatusText);
  }
  TraceTiming("Received answer   ", 2);
}

// An answer that could not be taken: its communication status and text by
// the reason, never a bad check value when the check was right.
int TakeBadAnswer(int slot, SMDevice* d, int r, bool statusAsked, const ShownState& before) {
  CountError(d);
  uint8_t cs = kCsRefused;
  const char* text = "! MALFORMED ANSWER !";
  const char* trace = "Malformed answer  ";
  if (r == kDecodeNak) {
    cs = kCsNak;
    text = "! NAK !";
    trace = "NAK for answer    ";
  } else if (r == kDecodeBadCheck) {
    cs = kCsBadCheck;
    text = "! BAD CRC !";
    trace = "BAD CRC in answer ";
  } else if (r == kDecodeShort) {
    text = "! SHORT ANSWER !";
    trace = "Short answer      ";
  }
  TraceTiming(trace, 2);
  if (statusAsked) StatusAnswerRefused(slot, cs, text);
  // A lost device stays lost: one more bad answer does not bring it back.
  if (d->ErrorCount > d->RetryLimit || before.Cs > 200) {
    SetCommStatus(d, kCsBadBeyondLimit, text);
    SetStatusText(d, before.Cs > 200 ? before.StatusText : StatusTextOf(91));
    return d->ErrorCount > d->RetryLimit ? kNextDevice : kSameDevice;
  }
  SetCommStatus(d, cs, text);
  return kSameDevice;
}

int HandleAnswer(AnswerOutcome outcome, size_t n, int64_t now) {
  int slot = gPolled;
  SMDevice* d = Slot(slot);
  if (d == nullptr) return kDoneNext;
  const bool statusAsked = IsStatusRequest(FL_LastRequestType(), CurrentCommand);
  const ShownState before = StateOf(d);
  int r = COM_DecodeAnswer(slot, outcome, FL_AnswerBytes(), n);
  int action = kDoneNext;
  if (r == kDecodeDone)
    TakeGoodAnswer(slot, d, before, now);
  else
    action = TakeBadAnswer(slot, d, r, statusAsked, before);
  // The battery values and the status word follow the measures at once: a
  // data-log record or an event taken after this answer sees them whole.
  CalcStatusWord(d);
  AdvanceStep(slot, d);
  return action;
}

// A raw request that cannot be carried out is refused at once.
bool RawRequestValid(const CommandMailbox& mb) {
  uint16_t command = mb.Command;
  uint16_t length = mb.RequestLength;
  return mb.Device < kDeviceSlots && SM_DEV[mb.Device] != nullptr &&
         (command == kRawCommandA || command == kRawCommandB) && length > 0;
}

void ServeRawRequest(int64_t now) {
  CommandMailbox& mb = SMHeader->Mailbox;
  memset(mb.Answer, 0, sizeof mb.Answer);
  if (now - gLastSendTime < INI.Serial.CheckRate) return;
  if (!RawRequestValid(mb)) {
    if (TraceOn(2) || DM) DebugMessage("Refused RAW request ");
    mb.AnswerLength = 0;
    MailboxStoreStatus(mb, kMailboxTimeout);
    return;
  }
  TraceTiming("Send RAW request  ", 2);
  MailboxStoreStatus(mb, kMailboxSent);
  RQ_SendRequest(mb.Device, mb.Command);
}

// Sends the polled slot's next command; a slot that is not polled is passed.
int SendCyclic() {
  SMDevice* d = Slot(gPolled);
  if (!Named(d)) return kDoneNext;
  int count = SequenceLength(d->DeviceType);
  if (d->ConnectionKind != 0 || d->DeviceType == kDevUnknown || count == 0) return kDoneNext;
  {
    DeviceRecordsHold hold;
    if (d->NP >= count) d->NP = 0;
  }
  TraceTiming("Send request      ", 2);
  RQ_SendRequest(gPolled, SequenceCommand(d->DeviceType, d->NP));
  return kNone;
}

// The answer of the outstanding request, when it is complete: handled, and
// the action that ends the exchange in *action.
bool TakeAnswer(int64_t now, int* action) {
  AnswerOutcome outcome = kAnswerNone;
  size_t n = 0;
  if (!gOutstanding || !FL_AnswerReady(&outcome, &n)) return false;
  gOutstanding = false;
  gLastRequestTime = now;
  DeviceRecordsHold hold;
  *action = gOutstandingRaw ? HandleRawAnswer(n) : HandleAnswer(outcome, n, now);
  return true;
}

void RunAction(int action) {
  switch (action) {
    case kSameDevice: RQ_EndExchange(false, false); break;
    case kNextDevice: RQ_EndExchange(true, false); break;
    case kNextAndUnlock: RQ_EndExchange(true, true); break;
    case kDoneNext:
      gOutstanding = false;
      Next_dev();
      break;
    default: break;
  }
}

size_t BuildPloxaRequest(const SMDevice* d, uint8_t* frame) {
  unsigned addr = d->SerialAddress;
  switch (d->PloxaVariant) {
    case 1: frame[0] = static_cast<uint8_t>(0xF0 + addr); return 1;
    case 2: {
      const uint8_t longRequest[5] = {0xB0, 0x67, 0x01, 0x00, 0x18};
      memcpy(frame, longRequest, sizeof longRequest);
      return sizeof longRequest;
    }
    default: frame[0] = static_cast<uint8_t>(0xC0 + addr); return 1;
  }
}

// STX, 0x20, address + 0x21, two letters, "00", four check characters, ETX.
size_t BuildVarkoRequest(const SMDevice* d, const char* letters, int crc, uint8_t* frame, size_t size) {
  if (size < 12) return 0;
  frame[0] = kStx;
  frame[1] = 0x20;
  frame[2] = static_cast<uint8_t>(d->SerialAddress + 0x21);
  frame[3] = static_cast<uint8_t>(letters[0]);
  frame[4] = static_cast<uint8_t>(letters[1]);
  frame[5] = '0';
  frame[6] = '0';
  if (COM_AppendCheck(d->DeviceType, frame, size, 7, crc) != 0) return 0;
  frame[11] = kEtx;
  return 12;
}

}  // namespace

int COM_DecodeAnswer(int slot, AnswerOutcome outcome, const uint8_t* answer, size_t n) {
  uint8_t type = FL_LastRequestType();
  if (type == kDevPloxa && outcome == kAnswerBadCheck) return kDecodeBadCheck;
  if (IsVarkoType(type)) {
    if (outcome == kAnswerNak) return kDecodeNak;
    if (outcome == kAnswerBadCheck) return kDecodeBadCheck;
  }
  if (outcome != kAnswerGood || answer == nullptr) return kDecodeRejected;
  if (slot < 0 || slot >= kDeviceSlots) return kDecodeRejected;
  SMDevice* d = SM_DEV[slot];
  if (!SlotTakesAnswer(d, type)) {
    if (TraceLevel >= 2 || DM) DebugMessage("Error - unknow or incompatible device or address");
    return kDecodeRejected;
  }
  int64_t now = ClockSeconds();
  if (type == kDevPloxa) {
    if (PloxaAnswerKind(d->SerialAddress, answer, n) == kPloxaNone) return kDecodeMalformed;
    SetAnswerTime(d, now);
    d->CS = kCsOk;
    COM_DecodeBinaryAnswer(slot, answer, n);
    return kDecodeDone;
  }
  if (IsVarkoType(type)) return VARKO_DecodeAnswer(slot, d, answer, n, now);
  return kDecodeRejected;
}

int COM_PolledSlot() { return gPolled; }

bool COM_AwaitsMeasurements(int slot) {
  if (slot < 0 || slot >= kDeviceSlots) return false;
  const SMDevice* d = SM_DEV[slot];
  return d != nullptr && (d->ConnectionKind == 0 || d->ConnectionKind == 1) &&
         (!StatusAnswerMeasured(slot) || StatusAnswerPending(slot));
}
unsigned COM_AnswerTimeout() { return gAnswerTimeout; }

bool RQ_CanSend() { return !gOutstanding; }

bool RQ_AnswerReady() { return gOutstanding && FL_AnswerReady(nullptr, nullptr); }

void Next_dev() {
  if (gOutstanding) return;
  int start = (gPolled >= 0 && gPolled < kDeviceSlots) ? gPolled : kDeviceSlots - 1;
  // No yield between the slots: the scan is short, and a sleep per slot cost
  // sixteen wake-ups for every answer.
  for (int k = 1; k <= kDeviceSlots; ++k) {
    int i = (start + k) % kDeviceSlots;
    if (OnLine(SM_DEV[i])) {
      SetPolled(i);
      break;
    }
  }
  if (TraceOn(4)) DebugPrintf("Next_dev function -> Dev_RRQ_i:%d ", gPolled);
}

void RQ_EndExchange(bool next, bool unlock) {
  if (unlock && SMHeader) {
    MailboxRelease(SMHeader->Mailbox);
    COM_Flush(1);
  }
  gOutstanding = false;
  gOutstandingRaw = false;
  if (next) Next_dev();
  FL_EndExchange();
}

int RQ_SendRequest(int slot, uint16_t command) {
  if (SMHeader == nullptr) return 1;
  int64_t now = ClockSeconds();
  uint8_t frame[kSendBufferSize];
  ExchangeSpec spec{};
  size_t length = 0;
  if (command == kRawCommandA || command == kRawCommandB) {
    CommandMailbox& mb = SMHeader->Mailbox;
    SMDevice* d = Slot(slot);
    if (d == nullptr) return 1;
    length = mb.RequestLength;
    if (length > kMailboxBytes) length = kMailboxBytes;  // the request field holds no more
    memcpy(frame, mb.Request, length);
    spec.Type = mb.DeviceType;
    spec.Raw = 1;
    spec.RawFirstByte = length > 0 ? frame[0] : 0;
    spec.Slot = static_cast<uint8_t>(slot);
    spec.Address = d->SerialAddress;
    gOutstandingRaw = true;
  } else {
    SMDevice* d = Slot(slot);
    if (d == nullptr) return 1;
    uint8_t type = d->DeviceType;
    if (type == kDevPloxa) {
      length = BuildPloxaRequest(d, frame);
    } else if (IsVarkoType(type)) {
      const char* letters = VarkoLetters(command);
      if (letters == nullptr) return 1;
      CurrentCommand = VarkoCommandIndex(command);
      // The identification always goes with the byte sum; afterwards the
      // device's own identification tells whether it wants the CRC.
      spec.Crc = (command != kCmdGI && d->Data.GiChars[4] == '1') ? 1 : 0;
      length = BuildVarkoRequest(d, letters, spec.Crc, frame, sizeof frame);
    }
    if (length == 0) return 1;
    spec.Type = type;
    spec.Slot = static_cast<uint8_t>(slot);
    spec.Address = d->SerialAddress;
    spec.Variant = d->PloxaVariant <= 2 ? d->PloxaVariant : 0;
    gOutstandingRaw = false;
    gLastSendTime = now;
    gPolledAt[slot] = now;
  }
  gOutstanding = true;
  gLastRequestTime = now;
  return COM_SendFrame(spec, frame, length) == 0 ? 0 : -1;
}

void RQ_Poll() {
  if (SMHeader == nullptr) return;
  int64_t now = ClockSeconds();
  {
    DeviceRecordsHold hold;
    for (SMDevice* d : SM_DEV)
      if (Named(d)) CalcStatusWord(d);
    MarkSilentDevicesLost(now);
  }

  CommandMailbox& mb = SMHeader->Mailbox;
  uint8_t lock = MailboxLoadLock(mb);
  if (lock == kMailboxLockFree) {
    gLockTime = 0;
  } else if (lock != kMailboxLockGranted) {
    MailboxStoreLock(mb, kMailboxLockGranted);
    lock = kMailboxLockGranted;
    // A request again while the port is held does not restart the hold.
    if (gLockTime == 0) gLockTime = now;
  } else if (gLockTime == 0) {
    gLockTime = now;  // granted by another party: it expires all the same
  }
  if (lock != kMailboxLockFree && gLockTime != 0 && now - gLockTime > kLockHoldSeconds) {
    if (TraceOn(3) || DM)
      DebugPrintf("Hard unlock of port locking [Port:%d RQStatus:%d] !", 1, MailboxLoadStatus(mb));
    MailboxRelease(mb);
    gLockTime = 0;
    return;
  }

  int action = kNone;
  if (TakeAnswer(now, &action)) {
    // handled: its action ends the exchange below
  } else if (gOutstanding && now - gLastRequestTime > static_cast<int64_t>(gAnswerTimeout)) {
    // Only a request that was sent can time out.
    DeviceRecordsHold hold;
    action = HandleTimeout(now);
  }

  if (action == kNone && RQ_CanSend()) {
    const bool due = now - gLastSendTime >= INI.Serial.CheckRate;
    if (due && PollingHeldOff(now)) {
      action = SendCyclic();
    } else if (MailboxLoadStatus(mb) == kMailboxWaiting) {
      ServeRawRequest(now);
    } else if (lock == kMailboxLockFree) {
      if (!due) return;
      action = SendCyclic();
    }
  }
  RunAction(action);
}

void COM_StepBody() {
  {
    EngineHold engine;
    // The operators' requests reach the engine only through the daemon's
    // own mailbox, once checked.
    OperatorGateStep();
    RQ_Poll();
  }
  int64_t now = ClockSeconds();
  DeviceRecordsHold hold;
  for (SMDevice* d : SM_DEV)
    if (OnLine(d)) d->LastSeenTime = now;
}

void COM_Step() {
  if (COM_LocalLineCount() == 0 || COM_OpenResult() != 0) return;
  if (TraceOn(4)) DebugMessage("%");
  {
    EngineHold engine;
    if (COM_PortLost() && !gLossMarked) {
      LoseLineDevices();
      gLossMarked = true;
    }
    if (COM_ReopenLostTerminal()) COM_Reset();
  }
  if (!CommDisabled) COM_StepBody();
}

int COM_RequestDueMs() {
  if (COM_LocalLineCount() == 0 || COM_OpenResult() != 0 || CommDisabled || SMHeader == nullptr) return -1;
  const int64_t rate = INI.Serial.CheckRate > 0 ? INI.Serial.CheckRate : 1;
  // A lost port is looked for once a second.
  if (COM_PortLost()) return 1000;
  EngineHold engine;
  const int64_t now = ClockSeconds();
  // At the latest one CheckRate on: the line's own cadence.
  int64_t due = now + rate;
  auto consider = [now, &due](int64_t t) {
    if (t > now && t < due) due = t;
  };
  const int64_t cyclic = gLastSendTime + rate;  // the next cyclic request
  if (!gOutstanding && cyclic <= now) {
    // Overdue (the first after a start or reset, or one the step could not
    // send): at once, but only once a second, so that a step that cannot send
    // never turns into a busy loop.
    if (gOverdueLookedAt != now) {
      gOverdueLookedAt = now;
      return 0;
    }
    consider(now + 1);
  }
  consider(cyclic);
  if (gOutstanding) consider(gLastRequestTime + gAnswerTimeout + 1);  // its time-out
  // A requester holds the port or waits: its lock and request are looked at each second.
  const CommandMailbox& mb = SMHeader->Mailbox;
  if (MailboxLoadLock(mb) != kMailboxLockFree || MailboxLoadStatus(mb) == kMailboxWaiting || OperatorGatePending())
    consider(now + 1);
  const int64_t ms = MsUntilSecond(due);
  const int64_t most = rate * 1000 + 10;
  return static_cast<int>(ms < most ? ms : most);
}

void COM_ReceiveStep() {
  if (COM_LocalLineCount() == 0 || COM_OpenResult() != 0) return;
#if KV_WITH_USB
  if (COM_IsAdapter()) {
    ReceiveAdapterPacket();
    return;
  }
#endif
  for (int i = 0; i < kMaxBytesPerReceiveStep; ++i) {
    // The single-threaded loop passes here every turn: no trace mark for it.
    if (KV_WITH_THREADS && TraceOn(4)) DebugMessage(".");
    int b = COM_ReadByte();
    if (b < 0) break;
    COM_ReceiveByte(static_cast<uint8_t>(b));
  }
#if KV_WITH_THREADS
  // The answer is taken as it completes, not when the request step wakes for
  // its next request: its status is committed, and the supervisor rung, at once.
  EngineHold engine;
  int action = kNone;
  const int64_t now = ClockSeconds();
  if (!TakeAnswer(now, &action)) return;
  RunAction(action);
  // An answer that came after the next request was due wakes the request step.
  if (now - gLastSendTime >= INI.Serial.CheckRate) Ring(SerialRequestWake);
#endif
}

void COM_SetChannelState(int networkOpen, int snmpOpen) {
  gNetworkOpen = networkOpen != 0;
  gSnmpOpen = snmpOpen != 0;
}

void COM_StampDevices() {
  bool portOpen = COM_OpenResult() == 0;
  DeviceRecordsHold hold;
  for (SMDevice* d : SM_DEV) {
    if (!Named(d)) continue;
    unsigned kind = d->ConnectionKind;
    if ((kind == 0 && portOpen) || (kind > 2 && gNetworkOpen) || (kind == 2 && gSnmpOpen)) d->LastSeenTime = Now;
  }
}

void COM_ResetAfterRestart() {
  EngineHold engine;
  OperatorGateReset();
  gOutstanding = false;
  gOutstandingRaw = false;
  FL_EndExchange();
}

void COM_Reset() {
  if (SMHeader) MailboxRelease(SMHeader->Mailbox);
  gOutstanding = false;
  gLossMarked = false;
  gOutstandingRaw = false;
  FL_Reset();
  gAnswerTimeout = INI.Serial.CheckRate + 4u;
  bool adapter = COM_IsAdapter() != 0;
  {
    DeviceRecordsHold hold;
    for (SMDevice* d : SM_DEV) {
      if (!Named(d) || (d->ConnectionKind != 0 && d->ConnectionKind != 1)) continue;
      d->DecodeGuard = 0;
      d->RetryLimit = adapter ? kRetryLimitAdapter : kRetryLimitSerial;
      d->ErrorCount = 0;
    }
  }
  ResetSkipCounts();
  ResetSlotStatus();
  CurrentCommand = 0;
  gLockTime = 0;
  gLastSendTime = 0;
  const int64_t reset = ClockSeconds();
  for (int64_t& t : gPolledAt) t = reset;
  StatusAnswersReset(reset);
  SetPolled(kDeviceSlots - 1);
  Next_dev();
  gLastRequestTime = ClockSeconds();
}
