// The operators' mailbox: which frames the daemon takes from it (built here
// from the frame definitions, byte by byte), and the relay into its own
// mailbox on the real segments.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "check_value.h"
#include "comm_test_support.h"
#include "ini/ini_image.h"
#include "operator_gate.h"
#include "shm/mailbox.h"
#include "shm/shm.h"
#include "testing/test_support.h"

namespace {

using Frame = std::vector<uint8_t>;

// Five bytes: 0xB0 plus the address, the command, the value with its low byte first, and the sum
// of those four. Ploxa(1, 0x06, 1) gives B1 06 01 00 and the sum B8.
Frame Ploxa(uint8_t address, uint8_t command, uint16_t value) {
  Frame f = {static_cast<uint8_t>(0xB0 + address), command, static_cast<uint8_t>(value & 0xFF),
             static_cast<uint8_t>(value >> 8)};
  // The sum is cut to its low byte. For Ploxa(1, 0x06, 0x78) the four bytes add up to 0x12F, and
  // 0x2F is stored.
  f.push_back(static_cast<uint8_t>(f[0] + f[1] + f[2] + f[3]));
  return f;
}

// STX, blank, address + 0x21, letters, data count, data, check characters
// (CRC-16 or byte sum over everything after STX), ETX.
Frame Varko(uint8_t address, const char* letters, const std::string& data, bool crc = false) {
  // These five bytes come before the count, so the count stands at index 5 and the data start at
  // index 7, whatever their length.
  Frame f = {0x02, 0x20, static_cast<uint8_t>(address + 0x21), static_cast<uint8_t>(letters[0]),
             static_cast<uint8_t>(letters[1])};
  // Room for two digits and the terminating zero. The insert stops at count + 2, so the zero stays
  // out of the frame. Data must not exceed 99 bytes, or the count would be cut to its first two
  // digits.
  char count[3];
  snprintf(count, sizeof count, "%02zu", data.size());
  f.insert(f.end(), count, count + 2);
  f.insert(f.end(), data.begin(), data.end());
  // Taken before the check characters and ETX are appended, because it covers what is in the frame
  // so far, less the STX at index 0.
  const uint16_t v = crc ? VarkoCrc16(f.data() + 1, f.size() - 1) : ByteSum16(f.data() + 1, f.size() - 1);
  uint8_t chars[4];
  EncodeCheckChars(v, chars);
  f.insert(f.end(), chars, chars + 4);
  f.push_back(0x03);
  return f;
}

// The slot starts zeroed, so the three copied letters of the name stay terminated. Kind 0 is a
// device on this daemon's own line; the table passes 3 for a device that belongs elsewhere.
SMDevice Slot(uint8_t type, uint8_t address, uint8_t kind = 0) {
  SMDevice s{};
  memcpy(s.Name, "UPS", 3);
  s.DeviceType = type;
  s.SerialAddress = address;
  s.ConnectionKind = kind;
  return s;
}

TEST(OperatorGate, OnlyTheViewersFramesForADeviceOfTheLine) {
  struct Case {
    const char* what;
    SMDevice slot;
    // The device type that comes with the request. It may differ from the slot's own: the "switch
    // off" row sends a type 21 request for a slot of type 30, and it is taken.
    uint8_t type;
    Frame frame;
    bool taken;
    UpsCommandKind kind;
    // In the rows that are taken, restart is 0xFFFF unless the frame carries a restart time. The
    // CR row does: its data "00010005" yield value 1 and restart 5.
    uint16_t value, restart;
  };
  Frame badSum = Ploxa(1, 0x06, 1);
  // Index 4 is the sum byte. Flipping its lowest bit turns B8 into B9 and leaves the four bytes
  // before it as they were.
  badSum[4] ^= 1;
  Frame badCheck = Varko(2, "CS", "0001");
  // With four data bytes at 7 to 10, index 11 is the first check character, so the command and its
  // data stay well formed and the check alone is wrong.
  badCheck[11] ^= 1;
  // Both families end in the same numbers: battery test is 4, cancel 6 and bypass 11, whether it
  // came as a PLOXA command byte or as VARKO letters. The expected value is therefore not the byte
  // found in the frame.
  const Case cases[] = {
      {"PLOXA off", Slot(14, 1), 14, Ploxa(1, 0x06, 1), true, kUpsOffCommand, 1, 0xFFFF},
      {"PLOXA restart time", Slot(14, 1), 14, Ploxa(1, 0x02, 5), true, kRestartTimeCommand, 5, 0xFFFF},
      {"PLOXA off then restart", Slot(14, 1), 14, Ploxa(1, 0x01, 1), true, kUpsOffCommand, 1, 0xFFFF},
      {"PLOXA battery test", Slot(14, 1), 14, Ploxa(1, 0x04, 0), true, kNumberedCommand, 4, 0xFFFF},
      {"PLOXA cancel", Slot(14, 1), 14, Ploxa(1, 0x05, 0), true, kNumberedCommand, 6, 0xFFFF},
      {"PLOXA bypass", Slot(14, 1), 14, Ploxa(1, 0x03, 0), true, kNumberedCommand, 11, 0xFFFF},
      {"VARKO off", Slot(21, 2), 21, Varko(2, "CS", "0001"), true, kUpsOffCommand, 1, 0xFFFF},
      {"VARKO off, restart, CRC", Slot(21, 2), 21, Varko(2, "CR", "00010005", true), true, kUpsOffCommand, 1, 5},
      {"VARKO battery test", Slot(21, 2), 21, Varko(2, "TB", "005"), true, kNumberedCommand, 4, 0xFFFF},
      {"VARKO cancel", Slot(21, 2), 21, Varko(2, "CD", ""), true, kNumberedCommand, 6, 0xFFFF},
      {"VARKO bypass", Slot(21, 2), 21, Varko(2, "CB", "B"), true, kNumberedCommand, 11, 0xFFFF},
      {"VARKO inverter", Slot(21, 2), 21, Varko(2, "CB", "I"), true, kNumberedCommand, 12, 0xFFFF},
      {"switch off", Slot(30, 2), 21, Varko(2, "CS", "0001"), true, kUpsOffCommand, 1, 0xFFFF},
      // What the command page never sends.
      {"PLOXA off after two minutes", Slot(14, 1), 14, Ploxa(1, 0x06, 0x78), false, kUpsOffCommand, 0, 0},
      {"PLOXA other address", Slot(14, 1), 14, Ploxa(2, 0x06, 1), false, kUpsOffCommand, 0, 0},
      {"PLOXA bad sum", Slot(14, 1), 14, badSum, false, kUpsOffCommand, 0, 0},
      {"PLOXA unknown byte", Slot(14, 1), 14, Ploxa(1, 0x07, 0), false, kUpsOffCommand, 0, 0},
      {"PLOXA test with a value", Slot(14, 1), 14, Ploxa(1, 0x04, 9), false, kUpsOffCommand, 0, 0},
      {"PLOXA frame as VARKO", Slot(14, 1), 21, Ploxa(1, 0x06, 1), false, kUpsOffCommand, 0, 0},
      {"PLOXA frame one byte longer", Slot(14, 1), 14, [] { Frame f = Ploxa(1, 0x06, 1); f.push_back(0); return f; }(),
       false, kUpsOffCommand, 0, 0},
      {"device of another daemon", Slot(14, 1, 3), 14, Ploxa(1, 0x06, 1), false, kUpsOffCommand, 0, 0},
      {"free slot", SMDevice{}, 14, Ploxa(0, 0x06, 1), false, kUpsOffCommand, 0, 0},
      {"VARKO off after two", Slot(21, 2), 21, Varko(2, "CS", "0002"), false, kUpsOffCommand, 0, 0},
      {"VARKO bad check", Slot(21, 2), 21, badCheck, false, kUpsOffCommand, 0, 0},
      {"VARKO TP", Slot(21, 2), 21, Varko(2, "TP", ""), false, kUpsOffCommand, 0, 0},
      {"VARKO CA", Slot(21, 2), 21, Varko(2, "CA", "1"), false, kUpsOffCommand, 0, 0},
      {"switch battery test", Slot(30, 2), 21, Varko(2, "TB", "005"), false, kUpsOffCommand, 0, 0},
      {"VARKO other address", Slot(21, 2), 21, Varko(3, "CS", "0001"), false, kUpsOffCommand, 0, 0},
  };
  for (const Case& c : cases) {
    UpsCommandDesc what{};
    EXPECT_EQ(RecognizeViewerFrame(c.slot, c.type, 3002, c.frame.data(), c.frame.size(), &what), c.taken) << c.what;
    // A refused row ends here. Its last three columns are fillers, and nothing is asserted about
    // the contents of what.
    if (!c.taken) continue;
    EXPECT_EQ(what.kind, c.kind) << c.what;
    EXPECT_EQ(what.value, c.value) << c.what;
    EXPECT_EQ(what.restart, c.restart) << c.what;
  }
  UpsCommandDesc what{};
  const Frame off = Ploxa(1, 0x06, 1);
  // The same bytes were taken in the first row under code 3002, so the code alone decides here.
  EXPECT_FALSE(RecognizeViewerFrame(Slot(14, 1), 14, 3001, off.data(), off.size(), &what)) << "not the viewer's command";
}

// The relay on the real segments: a request is copied into the daemon's own
// mailbox and its answer handed back; a foreign frame is refused with its line.
TEST(OperatorGate, RelaysTheViewersFrameAndRefusesAnyOther) {
  LoadDaemonTexts();
  TempProgramDir dir;  // after the texts: the event log goes here
  // INI is a global shared by the tests of this program; zeroing it drops settings left by an
  // earlier one.
  memset(&INI, 0, sizeof INI);
  INI.System.EventLog = 2;
  INI.Network.Port = TestPort(77);
  // SM_Remove takes the port, so the port is set first. Removing before SM_Open keeps segments of
  // a run that ended early from reaching this one.
  SM_Remove(INI.Network.Port);
  ASSERT_EQ(SM_Open(), kSmOk);
  // This name begins both log lines searched for at the end.
  memcpy(SM_DEV[0]->Name, "Line-UPS", 8);
  SM_DEV[0]->DeviceType = 14;
  SM_DEV[0]->SerialAddress = 1;
  // The test plays both outer parties: the viewer that writes to ops, and the daemon's own side
  // that answers in own.
  CommandMailbox& ops = SMOperator->Mailbox;
  CommandMailbox& own = SMHeader->Mailbox;

  const Frame off = Ploxa(1, 0x06, 1);
  MailboxWrite(ops, MailboxFrame{0, 14, 3002, off.data(), off.size()});
  // The first step moves the request on. The operators' mailbox stays at "sent" while the daemon's
  // own one now waits for its answer.
  OperatorGateStep();
  EXPECT_EQ(MailboxLoadStatus(ops), kMailboxSent);
  EXPECT_EQ(MailboxLoadStatus(own), kMailboxWaiting);
  EXPECT_EQ(Frame(own.Request, own.Request + own.RequestLength), off);
  // A writer changing the request now changes nothing of what was taken.
  ops.Request[2] = 0x78;
  // Index 2 is the low byte of the value, still 1 here although the operators' mailbox now says
  // 0x78.
  EXPECT_EQ(own.Request[2], 0x01);
  own.Answer[0] = 0xA5;
  own.AnswerLength = 1;
  // The status is stored after the answer and its length, since it is what declares them ready.
  MailboxStoreStatus(own, kMailboxAnswered);
  OperatorGateStep();
  EXPECT_EQ(MailboxLoadStatus(ops), kMailboxAnswered);
  EXPECT_EQ(ops.AnswerLength, 1);
  EXPECT_EQ(ops.Answer[0], 0xA5);
  // Handing the answer back also gives up the lock on the daemon's own mailbox, which leaves it
  // free for the next request.
  EXPECT_EQ(MailboxLoadLock(own), kMailboxLockFree);

  // Well formed, but its value is 0x78, and an off command is taken with the value 1, as in the
  // table above.
  const Frame late = Ploxa(1, 0x06, 0x78);
  MailboxWrite(ops, MailboxFrame{0, 14, 3002, late.data(), late.size()});
  OperatorGateStep();
  // A refused request is still concluded, with the time-out status, so the operators' mailbox does
  // not stay at "sent". The other mailbox keeps the status of the first exchange, which shows that
  // nothing was written to it.
  EXPECT_EQ(MailboxLoadStatus(ops), kMailboxTimeout);
  EXPECT_EQ(MailboxLoadStatus(own), kMailboxAnswered);  // untouched
  const std::string log = dir.Read("event.log");
  EXPECT_NE(log.find("Line-UPS            UPS off command sent - delay: 1 s, the UPS stays off when the mains return - from the viewer"), std::string::npos) << log;
  EXPECT_NE(log.find("Line-UPS            UPS command from the viewer refused"), std::string::npos) << log;
  // Closed first, then removed by port, so that no segments outlast the test.
  SM_Close();
  SM_Remove(INI.Network.Port);
}

}  // namespace
