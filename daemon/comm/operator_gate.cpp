#include "operator_gate.h"

#include <cstring>

#include "check_value.h"
#include "clock.h"
#include "comm_codes.h"
#include "ini/device_type.h"
#include "lang.h"
#include "shm/device_lock.h"
#include "shm/mailbox.h"
#include "shm/shm.h"
#include "trace.h"

namespace {

constexpr int kTextViewerFrameRefused = 312;
constexpr uint16_t kValueLimit = 0xF000;
// The command page switches a UPS off (with or without restart) one second
// after the command: no other delay is one of its frames.
constexpr uint16_t kViewerDelay = 1;

// The relay under way: the daemon's own mailbox holds a request taken from
// the operators' mailbox. Only the request step touches these.
bool gRelaying = false;
int64_t gRelayStartMs = 0;

bool IsVarkoFamily(uint8_t type) { return type == kDevVarko || type == kDevSts || type == kDevKzd; }

bool RecognizePloxa(const SMDevice& slot, const uint8_t* f, size_t n, UpsCommandDesc* what) {
  if (n != 5 || f[0] != static_cast<uint8_t>(0xB0 + slot.SerialAddress)) return false;
  if (f[4] != static_cast<uint8_t>(f[0] + f[1] + f[2] + f[3])) return false;
  const uint16_t value = static_cast<uint16_t>(f[2] | (f[3] << 8));
  switch (f[1]) {
    case 0x06:  // UPS off, no restart
    case 0x01:  // UPS off, restart at the time set before
      if (value != kViewerDelay) return false;
      *what = UpsCommandDesc{kUpsOffCommand, value, 0xFFFF};
      return true;
    case 0x02:
      if (value > kValueLimit) return false;
      *what = UpsCommandDesc{kRestartTimeCommand, value, 0xFFFF};
      return true;
    case 0x04: *what = UpsCommandDesc{kNumberedCommand, 4, 0xFFFF}; return value == 0;
    case 0x05: *what = UpsCommandDesc{kNumberedCommand, 6, 0xFFFF}; return value == 0;
    case 0x03: *what = UpsCommandDesc{kNumberedCommand, 11, 0xFFFF}; return value == 0;
    default: return false;
  }
}

// Four value characters, one nibble each, most significant first.
bool ValueOf(const uint8_t* c, uint16_t* out) {
  uint16_t v = 0;
  for (int i = 0; i < 4; ++i) {
    if (c[i] < 0x30 || c[i] > 0x3F) return false;
    v = static_cast<uint16_t>((v << 4) | (c[i] - 0x30));
  }
  *out = v;
  return true;
}

// The check characters the viewer writes: the CRC or the byte sum, as the
// device announced; either is one of its frames.
bool VarkoCheckFits(const uint8_t* f, size_t position) {
  uint8_t sum[4], crc[4];
  EncodeCheckChars(ByteSum16(f + 1, position - 1), sum);
  EncodeCheckChars(VarkoCrc16(f + 1, position - 1), crc);
  return memcmp(f + position, sum, 4) == 0 || memcmp(f + position, crc, 4) == 0;
}

bool RecognizeVarko(const SMDevice& slot, const uint8_t* f, size_t n, UpsCommandDesc* what) {
  if (n < 12 || f[0] != 0x02 || f[1] != 0x20 || f[2] != static_cast<uint8_t>(slot.SerialAddress + 0x21)) return false;
  if (f[5] < '0' || f[5] > '9' || f[6] < '0' || f[6] > '9') return false;
  const size_t count = static_cast<size_t>((f[5] - '0') * 10 + (f[6] - '0'));
  if (n != 7 + count + 4 + 1 || f[n - 1] != 0x03 || !VarkoCheckFits(f, 7 + count)) return false;
  const uint8_t* data = f + 7;
  auto is = [&](const char* letters, const char* expected) {
    return f[3] == letters[0] && f[4] == letters[1] && count == strlen(expected) && memcmp(data, expected, count) == 0;
  };
  uint16_t delay = 0, restart = 0xFFFF;
  if (f[3] == 'C' && f[4] == 'S' && count == 4) {
    if (!ValueOf(data, &delay)) return false;
  } else if (f[3] == 'C' && f[4] == 'R' && count == 8) {
    if (!ValueOf(data, &delay) || !ValueOf(data + 4, &restart) || restart > kValueLimit) return false;
  } else {
    // The numbered commands go to the UPS type only, never to a switch or a
    // multi-module device.
    if (slot.DeviceType != kDevVarko) return false;
    uint16_t command = 0;
    if (is("TB", "005")) command = 4;
    else if (is("CD", "")) command = 6;
    else if (is("CB", "B")) command = 11;
    else if (is("CB", "I")) command = 12;
    else return false;
    *what = UpsCommandDesc{kNumberedCommand, command, 0xFFFF};
    return true;
  }
  if (delay != kViewerDelay) return false;
  *what = UpsCommandDesc{kUpsOffCommand, delay, restart};
  return true;
}

// A copy of the request as it stood when it was taken: checked and sent from
// this copy only, so a writer changing the mailbox meanwhile changes nothing.
struct TakenRequest {
  uint16_t device;
  uint8_t type;
  uint16_t command;
  uint8_t bytes[kMailboxBytes];
  size_t length;
};

TakenRequest Take(const CommandMailbox& m) {
  CommandMailbox copy;
  memcpy(&copy, &m, sizeof copy);
  TakenRequest r{};
  r.device = copy.Device;
  r.type = copy.DeviceType;
  r.command = copy.Command;
  r.length = copy.RequestLength < kMailboxBytes ? copy.RequestLength : kMailboxBytes;
  memcpy(r.bytes, copy.Request, r.length);
  return r;
}

void Refuse(CommandMailbox& ops, const TakenRequest& r) {
  ops.AnswerLength = 0;
  MailboxSwapByte(ops.RQStatus, kMailboxWaiting, kMailboxTimeout);
  LogCommandRefusal(r.device < kDeviceSlots ? r.device : -1, LangText(kTextViewerFrameRefused));
}

// Hands the outcome of the relayed request back to the operators' mailbox.
void Finish(CommandMailbox& ops, CommandMailbox& own, uint8_t status) {
  const uint16_t n = own.AnswerLength < kMailboxBytes ? own.AnswerLength : static_cast<uint16_t>(kMailboxBytes);
  memcpy(ops.Answer, own.Answer, n);
  ops.AnswerLength = n;
  MailboxRelease(own);
  // Only to a requester still waiting for it.
  MailboxSwapByte(ops.RQStatus, kMailboxSent, status);
  gRelaying = false;
}

}  // namespace

bool RecognizeViewerFrame(const SMDevice& slot, uint8_t mailboxType, uint16_t command, const uint8_t* bytes,
                          size_t length, UpsCommandDesc* what) {
  if (bytes == nullptr || what == nullptr || slot.Name[0] == '\0') return false;
  if (slot.ConnectionKind != 0 && slot.ConnectionKind != 1) return false;  // not on our line
  if (command != kRawCommandB) return false;
  if (slot.DeviceType == kDevPloxa && mailboxType == kDevPloxa) return RecognizePloxa(slot, bytes, length, what);
  if (IsVarkoFamily(slot.DeviceType) && mailboxType == kDevVarko) return RecognizeVarko(slot, bytes, length, what);
  return false;
}

void OperatorGateStep() {
  OperatorArea* area = SMOperator;
  if (area == nullptr || SMHeader == nullptr) return;
  CommandMailbox& ops = area->Mailbox;
  CommandMailbox& own = SMHeader->Mailbox;
  if (gRelaying) {
    const uint8_t status = MailboxLoadStatus(own);
    if (MailboxFinal(status)) {
      Finish(ops, own, status);
    } else if (ClockMilliseconds() - gRelayStartMs > kMailboxWaitMs) {
      // The engine never finished it: the same time-out as any requester's.
      if (MailboxSwapByte(own.RQStatus, status, kMailboxTimeout)) Finish(ops, own, kMailboxTimeout);
    }
    return;
  }
  if (MailboxLoadStatus(ops) != kMailboxWaiting) return;
  const TakenRequest r = Take(ops);
  SMDevice slot{};
  UpsCommandDesc what{};
  if (r.device >= kDeviceSlots || !CopyDeviceRecord(r.device, &slot) ||
      !RecognizeViewerFrame(slot, r.type, r.command, r.bytes, r.length, &what)) {
    Refuse(ops, r);
    return;
  }
  // The daemon's own command has the line: the next step looks again.
  if (!MailboxTryLock(own)) return;
  MailboxFrame frame{r.device, r.type, r.command, r.bytes, r.length};
  MailboxWrite(own, frame);
  MailboxSwapByte(ops.RQStatus, kMailboxWaiting, kMailboxSent);
  gRelaying = true;
  gRelayStartMs = ClockMilliseconds();
  LogUpsCommand(r.device, what, SourceOf(kFromViewer));
}

bool OperatorGatePending() {
  const OperatorArea* area = SMOperator;
  return gRelaying || (area != nullptr && MailboxLoadStatus(area->Mailbox) == kMailboxWaiting);
}

void OperatorGateReset() {
  if (gRelaying && SMHeader != nullptr && SMOperator != nullptr) Finish(SMOperator->Mailbox, SMHeader->Mailbox, kMailboxTimeout);
  gRelaying = false;
}
