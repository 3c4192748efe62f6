/*
 * Turns a shutdown or a numbered UPS command into frames and sends them on the channel that fits
 * the device. Serial and modem devices get raw PLOXA or VARKO frames through the shared command
 * mailbox, which the polling engine serves; remote devices go through function pointers that a UDP
 * layer fills in. A third path relays a raw request already in the command mailbox to another
 * daemon, by way of the remote mailbox and back. All waits share one step function and one time
 * limit, give way when the program stops, and keep the main loop running while an answer is due.
 */
#include "events/ups_commands.h"

#include <cstdio>
#include <cstring>

#include "check_value.h"
#include "clock.h"
#include "core/main_loop.h"
#include "core/steps.h"
#include "ini/device_type.h"
#include "shm/mailbox.h"
#include "shm/shm.h"
#include "trace.h"
#include "wake.h"

// These stay null until a network layer sets them, and callers check for that. The results of the
// first two are ignored; a nonzero result of SendUdpRawRequest means nothing was sent and ends the
// relay as a time-out.
int (*SendUdpUpsShutdown)(int device, uint16_t delay, uint16_t restart) = nullptr;
int (*SendUdpUpsCommand)(int device, uint16_t command, uint16_t value) = nullptr;
int (*SendUdpRawRequest)(int device) = nullptr;

namespace {

constexpr uint16_t kRawCommand = 3002;
constexpr uint16_t kValueLimit = 0xF000;
// The frame-check type of raw ASCII frames built here.
constexpr uint8_t kRawVarkoCheckType = 99;

// Callers must test for 0xFFFF first: as a restart it means none, and here it would turn into
// 0xF000.
uint16_t Limit(uint16_t v) { return v > kValueLimit ? kValueLimit : v; }

// The slot of a configured device, or nullptr for an index out of range or a
// free slot.
SMDevice* ConfiguredSlot(int index) {
  // A null SMHeader counts as having no slots, so code that got a slot can use SMHeader without a
  // check of its own.
  if (index < 0 || index >= kDeviceSlots || SMHeader == nullptr) return nullptr;
  SMDevice* s = SM_DEV[index];
  return s != nullptr && s->Name[0] != '\0' ? s : nullptr;
}

enum Channel { kChannelNone, kChannelSerial, kChannelUdp };

// Serial or modem line: our polling engine. Another daemon or a UDP peer: the
// UDP layer. SNMP devices, devices that are only listened to (kind 4) and
// unknown kinds have no command channel: a frame for them must never go out
// on the serial line, where another UPS may have the same address.
Channel ChannelOf(const SMDevice& s) {
  switch (s.ConnectionKind) {
    case 0: case 1: return kChannelSerial;
    case 3: case 5: return kChannelUdp;
    default: return kChannelNone;
  }
}

// The daemon counts whole seconds: its requesters give up once more than 14
// of them have passed.
constexpr int64_t kWaitLimitMs = (kMailboxWaitSeconds + 1) * 1000LL;

// While another holds the lock: its holder may need the polling engine.
void LockStep() { CommunicationWait(kMailboxStepMs); }

// While the engine works: each step keeps the main loop going.
void WaitStep() {
  // The requester blocks inside the main program, so without this tick the heartbeat would stand
  // still for the whole wait.
  MainLoopTick(false);
  if (Steps.stampDevices) Steps.stampDevices();
  PauseFor(kMailboxStepMs);
}

// Every wait for the line or an answer gives way when the program stops.
constexpr MailboxPace kPace{LockStep, WaitStep, kWaitLimitMs, StopRequested};

MailboxFrame Frame(int device, uint8_t type, const uint8_t* bytes, size_t length) {
  return MailboxFrame{static_cast<uint16_t>(device), type, kRawCommand, bytes, length};
}

// Selects the CRC for VARKO frames when the device announced it with a '1' here; otherwise they
// carry a plain byte sum.
bool UsesCrc(const SMDevice& s) { return s.Data.GiChars[4] == '1'; }

// The types that take the VARKO shutdown frame. SendUpsCommand does not use this test and builds
// numbered commands for kDevVarko alone.
bool IsVarkoFamily(uint8_t type) { return type == kDevVarko || type == kDevSts || type == kDevKzd; }

// The PLOXA command byte of a UPS command; 0 for none.
uint8_t PloxaCommandByte(uint16_t command) {
  switch (command) {
    case 4: return 0x04;
    case 6: return 0x05;
    case 11: return 0x03;
    default: return 0;
  }
}

struct VarkoCommand {
  uint16_t command;
  const char* letters;
  const char* data;
};

// The data is sent as it stands and its length is counted when the frame is built: command 4
// becomes "TB03005", command 5 "TP00".
constexpr VarkoCommand kVarkoCommands[] = {
    {3, "TG", ""},   {4, "TB", "005"}, {5, "TP", ""},   {6, "CD", ""},
    {7, "CA", "1"},  {8, "CA", "0"},   {9, "CB", "E"},  {10, "CB", "D"},
    {11, "CB", "B"}, {12, "CB", "I"},
};

const VarkoCommand* FindVarkoCommand(uint16_t command) {
  for (const VarkoCommand& c : kVarkoCommands)
    if (c.command == command) return &c;
  return nullptr;
}

}  // namespace

// The last byte is the sum of the first four, modulo 256. Address 1, command 0x06 and value 300
// give B1 06 2C 01 E4.
void BuildPloxaCommand(uint8_t address, uint8_t command, uint16_t value, uint8_t out[5]) {
  out[0] = static_cast<uint8_t>(0xB0 + address);
  out[1] = command;
  out[2] = static_cast<uint8_t>(value & 0xFF);
  out[3] = static_cast<uint8_t>(value >> 8);
  out[4] = static_cast<uint8_t>(out[0] + out[1] + out[2] + out[3]);
}

// Writes one character per hex digit, counted up from '0', so digits above 9 become ':' to '?':
// 300 (0x012C) gives "012<". The fifth byte is the terminating zero.
void VarkoValueChars(uint16_t value, char out[5]) {
  uint8_t chars[4];
  EncodeCheckChars(value, chars);
  memcpy(out, chars, 4);
  out[4] = '\0';
}

// Returns the frame length, or 0 when the arguments do not fit, the buffer is too small or the
// check cannot be appended; callers take 0 as no frame.
size_t BuildVarkoCommand(uint8_t address, const char* letters, const char* data, int crc, uint8_t* out,
                         size_t outSize) {
  if (letters == nullptr || strlen(letters) != 2 || data == nullptr) return 0;
  const size_t dataLen = strlen(data);
  // Seven bytes of head, the data, four check characters and the end byte: 7 + 4 + 4 + 1 = 16 for
  // a shutdown without restart.
  const size_t length = 7 + dataLen + 4 + 1;
  // The data length is written as two decimal digits, hence the limit of 99.
  if (dataLen > 99 || out == nullptr || outSize < length) return 0;
  out[0] = 0x02;
  out[1] = 0x20;
  out[2] = static_cast<uint8_t>(address + 0x21);
  out[3] = static_cast<uint8_t>(letters[0]);
  out[4] = static_cast<uint8_t>(letters[1]);
  out[5] = static_cast<uint8_t>('0' + dataLen / 10);
  out[6] = static_cast<uint8_t>('0' + dataLen % 10);
  memcpy(out + 7, data, dataLen);
  if (COM_AppendCheck(kRawVarkoCheckType, out, outSize, 7 + dataLen, crc) != 0) return 0;
  out[length - 1] = 0x03;
  return length;
}

void WaitCommandDone() {
  if (SMHeader == nullptr) return;
  CommandMailbox& m = SMHeader->Mailbox;
  // Set to waiting first, or a final status left by an earlier command would end the wait at once.
  MailboxStoreStatus(m, kMailboxWaiting);
  MailboxWaitFinal(m.RQStatus, WaitStep, kWaitLimitMs, StopRequested);
}

// kCommandSent means the request was accepted, not that the UPS answered: it is also returned when
// the device type has no frame, and after a time-out. A delay of 0 or 0xFFFF is refused before
// anything is touched.
int TarvinUPSOFF(int index, uint16_t delay, uint16_t restart, const CommandSource& source) {
  if (delay == 0 || delay == 0xFFFF) return kCommandRefused;
  SMDevice* slot = ConfiguredSlot(index);
  if (slot == nullptr) return kCommandRefused;
  const SMDevice& s = *slot;
  DebugPrintf("\n\rTarvinUPSOFF(index=%u,delay=%u,reboot=%u)", static_cast<unsigned>(index), delay, restart);

  // A UPS that is on battery does not restart by itself (one firmware does).
  const bool onBattery = (s.Data.StatusByteCopy & 0x04) != 0;
  // Dropping the restart before the channel is chosen makes the rule hold for devices behind the
  // UDP layer too.
  if (s.DeviceType == kDevPloxa && onBattery) restart = 0xFFFF;
  if (IsVarkoFamily(s.DeviceType) && onBattery && memcmp(s.Data.SoftwareVersion, "ZRT048", 6) != 0)
    restart = 0xFFFF;

  switch (ChannelOf(s)) {
    case kChannelNone: return kCommandRefused;
    case kChannelUdp:
      if (SendUdpUpsShutdown == nullptr) {
        DebugMessage("\n\rTarvinUPSOFF: no network layer");
        return kCommandRefused;
      }
      SendUdpUpsShutdown(index, delay, restart);
      // Nothing waits for a reply on this path, so the status is set to answered right after the
      // call.
      MailboxStoreByte(SMHeader->Remote.Status, kMailboxAnswered);
      LogUpsCommand(index, UpsCommandDesc{kUpsOffCommand, delay, restart}, source);
      return kCommandSent;
    case kChannelSerial: break;
  }
  // A modular system, for example, ends here: reported as sent, with no frame, no log entry and
  // the mailbox untouched.
  if (s.DeviceType != kDevPloxa && !IsVarkoFamily(s.DeviceType)) return kCommandSent;

  // Two buffers, because a PLOXA restart needs two frames and both are built before either is
  // submitted.
  uint8_t first[5];
  uint8_t frame[32];
  MailboxFrame frames[2];
  size_t count = 0;
  if (s.DeviceType == kDevPloxa) {
    // A PLOXA frame has room for one value, so the restart time goes out first with 0x02 and the
    // delay follows with 0x01. Without a restart, 0x06 carries the delay alone.
    if (restart != 0xFFFF) {
      BuildPloxaCommand(s.SerialAddress, 0x02, Limit(restart), first);
      frames[count++] = Frame(index, kDevPloxa, first, sizeof first);
      BuildPloxaCommand(s.SerialAddress, 0x01, Limit(delay), frame);
    } else {
      BuildPloxaCommand(s.SerialAddress, 0x06, Limit(delay), frame);
    }
    frames[count++] = Frame(index, kDevPloxa, frame, 5);
  } else {
    // Two values of four characters and a final zero. A restart overwrites the zero at data[4],
    // joining both into one string such as "012<0005".
    char data[9];
    VarkoValueChars(Limit(delay), data);
    const char* letters = "CS";
    if (restart != 0xFFFF) {
      VarkoValueChars(Limit(restart), data + 4);
      letters = "CR";
    }
    size_t length = BuildVarkoCommand(s.SerialAddress, letters, data, UsesCrc(s), frame, sizeof frame);
    if (length != 0) frames[count++] = Frame(index, kDevVarko, frame, length);
  }
  if (count == 0) return kCommandSent;
  // Logs the values as sent, after the limit, but keeps 0xFFFF so that the entry still shows that
  // no restart was asked for.
  LogUpsCommand(index, UpsCommandDesc{kUpsOffCommand, Limit(delay), restart == 0xFFFF ? restart : Limit(restart)},
                source);
  // Blocks until the frames are answered or the wait ends. The outcome stays in the mailbox's
  // RQStatus and does not change the return value.
  MailboxSubmit(SMHeader->Mailbox, frames, count, kPace);
  return kCommandSent;
}

// The value reaches only devices behind the UDP layer; serial frames are built from the command
// number alone.
int SendUpsCommand(int index, uint16_t command, uint16_t value, const CommandSource& source) {
  SMDevice* slot = ConfiguredSlot(index);
  if (slot == nullptr) return kCommandRefused;
  const SMDevice& s = *slot;
  switch (ChannelOf(s)) {
    case kChannelNone: return kCommandRefused;
    case kChannelUdp:
      if (SendUdpUpsCommand == nullptr) {
        DebugMessage("\n\rSendUpsCommand: no network layer");
        return kCommandRefused;
      }
      SendUdpUpsCommand(index, command, value);
      MailboxStoreByte(SMHeader->Remote.Status, kMailboxAnswered);
      LogUpsCommand(index, UpsCommandDesc{kNumberedCommand, command, 0xFFFF}, source);
      return kCommandSent;
    case kChannelSerial: break;
  }
  uint8_t frame[32];
  size_t length = 0;
  uint8_t type = 0;
  if (s.DeviceType == kDevPloxa) {
    uint8_t code = PloxaCommandByte(command);
    if (code != 0) {
      BuildPloxaCommand(s.SerialAddress, code, 0, frame);
      length = 5;
      type = kDevPloxa;
    }
  } else if (s.DeviceType == kDevVarko) {
    // Numbers without an entry, such as 13, leave the length at 0 and so send nothing.
    if (const VarkoCommand* c = FindVarkoCommand(command)) {
      length = BuildVarkoCommand(s.SerialAddress, c->letters, c->data, UsesCrc(s), frame, sizeof frame);
      type = kDevVarko;
    }
  }
  if (length == 0) return kCommandSent;  // no frame for this family
  LogUpsCommand(index, UpsCommandDesc{kNumberedCommand, command, 0xFFFF}, source);
  const MailboxFrame request = Frame(index, type, frame, length);
  MailboxSubmit(SMHeader->Mailbox, &request, 1, kPace);
  return kCommandSent;
}

// Returns 1 when the request could not be taken up, with the command mailbox left as it was.
// Otherwise it returns 0, even after a time-out, and the requester finds the result in RQStatus.
int SendMailboxCommand(int device) {
  const SMDevice* slot = ConfiguredSlot(device);
  if (slot == nullptr) return 1;
  const SMDevice& s = *slot;
  if (ChannelOf(s) != kChannelUdp) return 1;
  CommandMailbox& m = SMHeader->Mailbox;
  RemoteMailbox& r = SMHeader->Remote;
  // Busy reserves the remote mailbox for one relay at a time, so it must be held before the first
  // field is written.
  if (!MailboxTakeByte(r.Busy, kRemoteBusy, LockStep, kWaitLimitMs, StopRequested)) return 1;
  r.Device = static_cast<uint8_t>(device);
  r.DeviceType = m.DeviceType;
  r.Command = m.Command;
  r.Flags = m.Flags;
  r.Status = m.RQStatus;
  memcpy(r.Request, m.Request, sizeof r.Request);
  // The lengths are cut to the size of the buffers they describe, so a wrong count in the shared
  // mailbox cannot point past the copied bytes.
  r.RequestLength = m.RequestLength > sizeof r.Request ? sizeof r.Request : m.RequestLength;
  memcpy(r.Answer, m.Answer, sizeof r.Answer);
  r.AnswerLength = m.AnswerLength > sizeof r.Answer ? sizeof r.Answer : m.AnswerLength;
  // The engine keeps off the line while another daemon serves the request.
  MailboxStoreLock(m, kMailboxLockGranted);
  static_assert(sizeof r.Address == sizeof s.AddressText, "address text width");
  memcpy(r.Address, s.AddressText, sizeof r.Address);
  r.RemoteDevice = s.RemoteDevice;

  // Must come before the send: the hook may store the final status itself, and setting it to
  // waiting afterwards would wipe that out.
  MailboxStoreByte(r.Status, kMailboxWaiting);
  // With the time-out stored here, the wait below finds a final status and returns at once instead
  // of running to its limit.
  if (SendUdpRawRequest == nullptr || SendUdpRawRequest(device) != 0) MailboxStoreByte(r.Status, kMailboxTimeout);
  MailboxWaitFinal(r.Status, WaitStep, kWaitLimitMs, StopRequested);

  m.DeviceType = r.DeviceType;
  m.Command = r.Command;
  m.Flags = r.Flags;
  memcpy(m.Request, r.Request, sizeof m.Request);
  m.RequestLength = r.RequestLength;
  memcpy(m.Answer, r.Answer, sizeof m.Answer);
  m.AnswerLength = r.AnswerLength > sizeof m.Answer ? sizeof m.Answer : r.AnswerLength;
  m.Device = r.Device;
  // The lock goes back to its requester, unless a restart freed the remote mailbox meanwhile.
  MailboxStoreLock(m, MailboxLoadByte(r.Busy) == kRemoteFree ? kMailboxLockFree : kMailboxLockRequested);
  // Comes after the answer and its length, so that a requester watching this status finds the
  // complete answer once it turns final.
  MailboxStoreStatus(m, MailboxLoadByte(r.Status));
  // Released last, because another relay may overwrite the remote mailbox from here on.
  MailboxStoreByte(r.Busy, kRemoteFree);
  return 0;
}
