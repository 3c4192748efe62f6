/*
 * Turns an operator's shutdown or command into what the device's connection can carry, tells which
 * commands a device offers, and tests a password over UDP. A command first finds its slot in
 * shared memory; the slot's connection kind then picks a UDP request, the daemon's mailbox or a
 * refusal. For the mailbox the device type decides the frame layout, and the frames are handed
 * over one at a time, each waited for. The password check works apart from this: it borrows the
 * viewer's socket and collects answers in a record of its own.
 */
#include "viewer_commands.h"

#include <cstdlib>
#include <cstring>

#include "bounded_text.h"
#include "check_value.h"
#include "clock.h"
#include "net/udp_wire.h"
#include "shm/mailbox.h"
#include "shm/shm.h"
#include "trace.h"
#include "udp_link.h"

// Zero puts the byte sum into the check characters, anything else the CRC. Only frames finished by
// COM_WriteCheck follow it; PloxaFrame has its own sum.
uint8_t CommandCrcFlag = 0;

namespace {

constexpr uint16_t kRawCommand = 3002;
constexpr uint16_t kValueLimit = 0xF000;
constexpr uint8_t kTypePloxa = 14;
constexpr uint8_t kTypeVarko = 21;
// The longest frame built here is a shutdown with restart: 7 + 8 data characters + 4 + 1 = 20
// bytes.
constexpr size_t kFrameSize = 32;
constexpr int64_t kCheckWaitMs = 4000;
constexpr unsigned kCheckStepMs = 250;

// Apply this only after testing for 0xFFFF: clamped to 0xF000, that "no restart" marker would pass
// for a real value.
uint16_t Limit(uint16_t v) { return v > kValueLimit ? kValueLimit : v; }

// The range test comes first, so SM_DEV is not read past its end. A slot with an empty name counts
// as not configured and gives nullptr.
const SMDevice* ConfiguredSlot(uint16_t index) {
  if (index >= kDeviceSlots || SMHeader == nullptr || SM_DEV[index] == nullptr) return nullptr;
  return SM_DEV[index]->Name[0] != '\0' ? SM_DEV[index] : nullptr;
}

bool IsVarkoFamily(uint8_t type) { return type == 21 || type == 30 || type == 31; }

enum Channel { kNoChannel, kMailbox, kUdp };

// Kind 0 and 1: the daemon's serial line. 3 and 5: a UDP request. A device
// that is only listened to (4), an SNMP device (2) and unknown kinds have no
// command channel: a frame for them must never go out on the serial line.
Channel ChannelOf(const SMDevice& s) {
  switch (s.ConnectionKind) {
    case 0: case 1: return kMailbox;
    case 3: case 5: return kUdp;
    default: return kNoChannel;
  }
}

// The value goes low byte first, and the last byte is the sum of the four before it, modulo 256.
// Address 0, command 0x06, value 300 gives B0 06 2C 01 E3. out needs room for 5 bytes.
size_t PloxaFrame(uint8_t address, uint8_t command, uint16_t value, uint8_t* out) {
  out[0] = static_cast<uint8_t>(0xB0 + address);
  out[1] = command;
  out[2] = static_cast<uint8_t>(value & 0xFF);
  out[3] = static_cast<uint8_t>(value >> 8);
  out[4] = static_cast<uint8_t>(out[0] + out[1] + out[2] + out[3]);
  return 5;
}

// STX, 0x20, address + 0x21, two letters, the data count as two digits, the
// data, four check characters, ETX. 0 when it does not fit.
size_t VarkoFrame(uint8_t address, const char* letters, const char* data, uint8_t* out, size_t size) {
  const size_t n = strlen(data);
  const size_t length = 7 + n + 4 + 1;
  if (n > 99 || length > size) return 0;
  out[0] = 0x02;
  out[1] = 0x20;
  out[2] = static_cast<uint8_t>(address + 0x21);
  out[3] = static_cast<uint8_t>(letters[0]);
  out[4] = static_cast<uint8_t>(letters[1]);
  out[5] = static_cast<uint8_t>('0' + n / 10);
  out[6] = static_cast<uint8_t>('0' + n % 10);
  memcpy(out + 7, data, n);
  // The check starts where the data ends. With data "005" it fills bytes 10 to 13, and ETX lands
  // at 14, the last of 15.
  if (COM_WriteCheck(out, size, 7 + n) != 0) return 0;
  out[length - 1] = 0x03;
  return length;
}

// Writes five bytes, four characters and a terminator, so out must have room for both.
void ValueChars(uint16_t v, char* out) {
  uint8_t chars[4];
  EncodeCheckChars(v, chars);
  memcpy(out, chars, 4);
  out[4] = '\0';
}

int SendUdp(const SMDevice& s, uint16_t type, uint16_t first, uint16_t second) {
  UpsCommandRecord r{LeWord(first), LeWord(second)};
  // One byte longer than the field, for the terminator when the address fills it.
  char address[sizeof s.AddressText + 1];
  FIELD_TO_STRING(s.AddressText, address);
  UDP_SendRequestIfOpen(type, address, s.RemoteDevice, reinterpret_cast<const uint8_t*>(&r), sizeof r,
                        s.ConnectionKind, s.Password);
  // Done means the request was handed to the link; the send's own result is not passed on.
  return kViewerCommandDone;
}

// The command mailbox is in the operators' segment: the device data is the
// daemon's alone. Without it (no daemon made it yet) nothing is sent.
uint8_t Submit(uint16_t index, uint8_t type, const MailboxFrame* frames, size_t count) {
  OperatorArea* ops = SMOperator;
  if (ops == nullptr) return kMailboxTimeout;
  CommandMailbox& m = ops->Mailbox;
  // Acquired once for the whole series, not per frame, so a restart frame and its shutdown frame
  // stay together.
  MailboxAcquire(m);
  uint8_t status = kMailboxTimeout;
  for (size_t i = 0; i < count; ++i) {
    // Callers leave device, type and command at 0; they are filled in here on a copy.
    MailboxFrame f = frames[i];
    f.device = index;
    f.deviceType = type;
    f.command = kRawCommand;
    MailboxWrite(m, f);
    // Each frame is waited for before the next overwrites the mailbox. The status returned is the
    // last frame's.
    status = MailboxWaitDone(m);
  }
  MailboxRelease(m);
  return status;
}

bool ModelIs(const SMDevice& s, const char* model) { return memcmp(s.Data.SoftwareVersion, model, 6) == 0; }

}  // namespace

int COM_WriteCheck(uint8_t* frame, size_t frameSize, size_t position) {
  // Position 0 is refused because position - 1 would wrap to a huge length; the first byte, STX in
  // a Varko frame, is left out of the check.
  if (frame == nullptr || position < 1 || position + 4 > frameSize) return 1;
  const uint8_t* covered = frame + 1;
  const size_t n = position - 1;
  uint16_t v = CommandCrcFlag != 0 ? VarkoCrc16(covered, n) : ByteSum16(covered, n);
  EncodeCheckChars(v, frame + position);
  return 0;
}

void WaitCommandDone() {
  OperatorArea* ops = SMOperator;
  if (ops == nullptr) return;
  // Set to waiting first, so that a status left by an earlier command does not end the wait.
  MailboxStoreStatus(ops->Mailbox, kMailboxWaiting);
  MailboxWaitDone(ops->Mailbox);
}

// A restart of 0xFFFF means stay off. A delay of 0 or 0xFFFF is refused before the slot is looked
// at. Over UDP both values travel unclamped, so the marker arrives intact.
int TarvinUPSOFF(uint16_t index, uint16_t delay, uint16_t restart) {
  if (delay == 0 || delay == 0xFFFF) return kViewerCommandRefused;
  const SMDevice* slot = ConfiguredSlot(index);
  if (slot == nullptr) return kViewerCommandRefused;
  const SMDevice& s = *slot;
  // A UPS on battery does not restart by itself (one firmware does).
  const bool onBattery = (s.Data.StatusByteCopy & 0x04) != 0;
  if (onBattery && (s.DeviceType == kTypePloxa || (IsVarkoFamily(s.DeviceType) && !ModelIs(s, "ZRT048"))))
    restart = 0xFFFF;
  switch (ChannelOf(s)) {
    case kNoChannel: return kViewerCommandRefused;
    case kUdp: return SendUdp(s, SET_UPSSHUTDOWN, delay, restart);
    case kMailbox: break;
  }
  uint8_t a[kFrameSize], b[kFrameSize];
  if (s.DeviceType == kTypePloxa) {
    // The restart value goes out first, then the delay; without a restart a single frame with
    // another command code carries the delay.
    if (restart != 0xFFFF) {
      MailboxFrame frames[] = {{0, 0, 0, a, PloxaFrame(s.SerialAddress, 0x02, Limit(restart), a)},
                               {0, 0, 0, b, PloxaFrame(s.SerialAddress, 0x01, Limit(delay), b)}};
      Submit(index, kTypePloxa, frames, 2);
    } else {
      MailboxFrame frame{0, 0, 0, a, PloxaFrame(s.SerialAddress, 0x06, Limit(delay), a)};
      Submit(index, kTypePloxa, &frame, 1);
    }
  } else if (IsVarkoFamily(s.DeviceType)) {
    // Four characters of delay, four of restart and a terminator. The second ValueChars overwrites
    // the first one's terminator, joining the two.
    char data[9];
    ValueChars(Limit(delay), data);
    const char* letters = "CS";
    if (restart != 0xFFFF) {
      ValueChars(Limit(restart), data + 4);
      letters = "CR";
    }
    size_t length = VarkoFrame(s.SerialAddress, letters, data, a, sizeof a);
    MailboxFrame frame{0, 0, 0, a, length};
    if (length != 0) Submit(index, kTypeVarko, &frame, 1);
  }
  return kViewerCommandDone;
}

// value travels only over UDP; serial frames take their data from the tables. Command 4 on type 21
// becomes "TB" with "005". A command without a table row leaves length at 0 and nothing is
// submitted.
int SendUpsCommand(uint16_t index, uint16_t command, uint16_t value) {
  const SMDevice* slot = ConfiguredSlot(index);
  if (slot == nullptr) return kViewerCommandRefused;
  const SMDevice& s = *slot;
  switch (ChannelOf(s)) {
    case kNoChannel: return kViewerCommandRefused;
    case kUdp: return SendUdp(s, SET_UPSCOMMAND, command, value);
    case kMailbox: break;
  }
  struct VarkoCommand {
    uint16_t command;
    const char* letters;
    const char* data;
  };
  static constexpr VarkoCommand kVarko[] = {{4, "TB", "005"}, {6, "CD", ""}, {11, "CB", "B"}, {12, "CB", "I"}};
  static constexpr struct {
    uint16_t command;
    uint8_t code;
  } kPloxa[] = {{4, 0x04}, {6, 0x05}, {11, 0x03}};
  uint8_t frame[kFrameSize];
  size_t length = 0;
  if (s.DeviceType == kTypePloxa) {
    for (const auto& c : kPloxa)
      if (c.command == command) length = PloxaFrame(s.SerialAddress, c.code, 0, frame);
  } else if (s.DeviceType == kTypeVarko) {
    for (const VarkoCommand& c : kVarko)
      if (c.command == command) length = VarkoFrame(s.SerialAddress, c.letters, c.data, frame, sizeof frame);
  }
  if (length == 0) return kViewerCommandDone;  // no frame for this family
  MailboxFrame f{0, 0, 0, frame, length};
  Submit(index, s.DeviceType, &f, 1);
  return kViewerCommandDone;
}

// Answers 1 or 0 from device type and firmware; unlike the sending calls, it does not ask for a
// name in the slot.
int IsCommandAvailable(uint8_t command, uint16_t index) {
  if (index >= kDeviceSlots || command > 13 || SMHeader == nullptr || SM_DEV[index] == nullptr) return 0;
  const SMDevice& s = *SM_DEV[index];
  const uint8_t t = s.DeviceType;
  const bool zrt071 = ModelIs(s, "ZRT071");
  switch (command) {
    case 0: return t == 21;
    case 1: return 1;
    case 4: return t == 14 || ((t == 21 || t == 24) && !zrt071);
    case 6: return t == 14 || (t == 21 && !zrt071);
    case 11: return t == 14;
    case 13: return t == 14 && (s.ConnectionKind == 0 || s.ConnectionKind == 1);
    default: return 0;
  }
}

// Blocks the caller for up to about four seconds. Without the socket nothing changes scratch, so
// the loop runs its full time and the result is no answer.
int UDP_CheckPassword(const char* address, uint16_t number, uint16_t password) {
  DebugMessage("\nCheck UDP Password ... preparing ");
  SMDevice* scratch = static_cast<SMDevice*>(calloc(1, sizeof(SMDevice)));
  if (scratch == nullptr) return kPasswordNoAnswer;
  const bool taken = TakeSocketForCheck();
  LinkTarget target{};
  if (taken) {
    // Empties the socket of answers queued before the check. The record is cleared afterwards, so
    // nothing from them can count as a reply.
    while (CheckReceive(scratch, target) == 0) {
    }
    memset(scratch, 0, sizeof *scratch);
    scratch->Password = password;
    CheckSend(GET_DEVDATA, address, number, password, &target);
  } else {
    scratch->Password = password;
  }
  DebugMessage("\nCheck UDP Password - start loop ... ");
  // 255 stands for "no answer yet"; any other value ends the loop below.
  scratch->CS = 255;
  const int64_t start = ClockMilliseconds();
  while (ClockMilliseconds() - start <= kCheckWaitMs) {
    SleepMs(kCheckStepMs);
    if (taken)
      while (CheckReceive(scratch, target) == 0) {
      }
    if (scratch->CS != 255) break;
  }
  DebugMessage("\nCheck UDP Password - end loop ... ");
  // Until this call the other threads' sends and receives return 9, so every path after the take
  // must reach it.
  if (taken) ReturnSocketAfterCheck();
  int result;
  // An answer carrying another password value (an open daemon's 0 among them)
  // and none that fits: the password is not the daemon's.
  if (scratch->CS == 255 && scratch->ErrorCount == kCheckSawOtherPassword) {
    DebugMessage("\nCheck UDP Password - answered with another password ");
    result = kPasswordRefused;
  } else if (scratch->CS == 251 && scratch->Data.CommStatusCopy != 251) {
    DebugMessage("\nCheck UDP Password - bad password ");
    result = kPasswordRefused;
  } else {
    // Here 251 is also in the answer's own data, so it does not count against the password tested;
    // the answer time decides.
    if (scratch->CS == 251) DebugMessage("\nCheck UDP Password - bad only remote password ");
    if (scratch->LastAnswerTime != 0) {
      DebugMessage("\nCheck UDP Password - password OK ");
      result = kPasswordAccepted;
    } else {
      DebugMessage("\nCheck UDP Password - no answer ");
      result = kPasswordNoAnswer;
    }
  }
  free(scratch);
  return result;
}
