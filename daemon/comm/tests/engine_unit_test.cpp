// The polling engine on its own: bytes are handed to the frame layer by the
// test instead of a device, and the clock moves only when the test says so.
#include <gtest/gtest.h>

#include <cstring>

#include "bounded_text.h"
#include "check_value.h"
#include "comm_codes.h"
#include "comm_test_support.h"
#include "frame_layer.h"
#include "ini/ini_image.h"
#include "poll_engine.h"
#include "shm/mailbox.h"
#include "slot_status.h"
#include "status_word.h"

namespace {

// The fixture does not call COM_Reset. Each test first fills the slots it needs and then resets,
// so the engine starts from the finished slot table.
class Engine : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadDaemonTexts();
    // INI is a global shared by the tests of this program, so it is zeroed here to keep settings
    // of an earlier test out.
    memset(&INI, 0, sizeof INI);
    INI.Serial.CheckRate = 1;
    INI.System.DelayOfAlarm = 2;
  }
  // One request step, then the clock moves a quarter second.
  void Tick() {
    // The step runs before the clock moves, so a request sent in this tick is already 250 ms old
    // when Tick returns.
    RQ_Poll();
    clock.AdvanceMs(250);
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) Tick();
  }
  // Ticks until the engine has a request outstanding.
  bool UntilSent(int maxTicks = 20) {
    // Twenty ticks are five seconds of test time. False means the engine sent nothing in that
    // span, which the callers treat as a failure.
    for (int i = 0; i < maxTicks; ++i) {
      Tick();
      if (!RQ_CanSend()) return true;
    }
    return false;
  }
  CommandMailbox& Mailbox() { return slots.header().Mailbox; }

  ManualClock clock;
  LocalSlots slots;
};

TEST_F(Engine, SixthTimeOutDeclaresTheDeviceLost) {
  SetUpSlot(&slots[0], "UPS", 14, 1);
  slots[0].CS = 0;
  COM_Reset();
  EXPECT_EQ(COM_AnswerTimeout(), 5u);
  for (int miss = 1; miss <= 6; ++miss) {
    ASSERT_TRUE(UntilSent()) << miss;
    // 24 ticks make 6 s against a time-out of 5. The remaining second is too short for a following
    // request to time out as well, so each round adds exactly one miss.
    Ticks(6 * 4);  // more than the answer time-out
    EXPECT_EQ(slots[0].ErrorCount, miss);
    if (miss <= 5) {
      EXPECT_EQ(slots[0].CS, 0) << "still counting at miss " << miss;
    }
  }
  EXPECT_EQ(slots[0].CS, kCsTimeout);
  EXPECT_STREQ(slots[0].CommText, "! TIMEOUT !");
  EXPECT_STREQ(slots[0].StatusText, "Communication lost");
  EXPECT_STREQ(slots[0].Data.CommTextCopy, "! TIMEOUT !");
  // The texts are checked directly after the sixth miss, but the status word only after one more
  // engine step.
  Tick();
  EXPECT_NE(slots[0].StatusWord & kStatusCommLost, 0);
}

TEST_F(Engine, NothingSentMeansNoTimeOut) {
  SetUpSlot(&slots[0], "UPS", 14, 1);
  COM_Reset();
  Mailbox().PortLock = 1;  // a requester pauses the polling
  Ticks(3);
  EXPECT_EQ(Mailbox().PortLock, kMailboxLockGranted);
  EXPECT_TRUE(RQ_CanSend());
  // Three ticks and six rounds of two ticks come to 15 ticks, or 3.75 s, which stays below the
  // four seconds a lock may be held.
  for (int i = 0; i < 6; ++i) {
    Mailbox().PortLock = 1;  // asked again, within one lock period
    Ticks(2);
  }
  EXPECT_TRUE(RQ_CanSend());
  EXPECT_EQ(slots[0].ErrorCount, 0) << "no request went out, so none timed out";
}

// The hold counts from the first grant: asking again does not extend it.
TEST_F(Engine, LockHeldTooLongIsTakenBack) {
  for (bool askAgain : {false, true}) {
    SCOPED_TRACE(askAgain ? "asked again every tick" : "held");
    SetUpSlot(&slots[0], "UPS", 14, 1);
    COM_Reset();
    Mailbox().PortLock = 2;
    Tick();
    EXPECT_EQ(Mailbox().PortLock, kMailboxLockGranted);
    // Whether the engine took the port back within the ticks.
    auto takenBack = [&](int ticks) {
      // The result is kept once it turns true, so a release in the middle of the span is not lost
      // to a later state of the lock.
      bool back = false;
      for (int i = 0; i < ticks; ++i) {
        // A free lock is left alone. Asking again after the release would pause the polling anew,
        // and the UntilSent below would find no request.
        if (askAgain && Mailbox().PortLock != kMailboxLockFree) Mailbox().PortLock = 1;
        Tick();
        back = back || Mailbox().PortLock == kMailboxLockFree;
      }
      return back;
    };
    // The lock was granted at time 0 and these 16 steps run from 0.25 s to 4.0 s, so it must still
    // hold at exactly four seconds. The five steps after them reach 5.25 s, and one of them must
    // release it.
    EXPECT_FALSE(takenBack(4 * 4)) << "four seconds are allowed";
    EXPECT_TRUE(takenBack(1 * 4 + 1));
    EXPECT_TRUE(UntilSent()) << "polling goes on";
  }
}

// Writes a complete raw request; RQStatus comes last because it marks the mailbox as waiting. The
// copy is not limited here, so callers pass requests that fit the Request field. Tests that need
// an odd command or length overwrite it afterwards, before the next tick.
void FillRaw(CommandMailbox& mb, uint16_t device, uint8_t type, const Bytes& request) {
  mb.Device = device;
  mb.DeviceType = type;
  mb.Command = 3002;
  mb.Flags = 0;
  memcpy(mb.Request, request.data(), request.size());
  mb.RequestLength = static_cast<uint16_t>(request.size());
  mb.RQStatus = kMailboxWaiting;
}

TEST_F(Engine, RawAnswerIsCutToTheMailbox) {
  SetUpSlot(&slots[0], "UPS", 21, 1);
  COM_Reset();
  Mailbox().PortLock = 1;
  Tick();
  // A VARKO frame without data serves as the request: one start byte, two address, two command,
  // two length and four check characters and the end byte make the 12 bytes checked below. The
  // command therefore begins at index 3.
  FillRaw(Mailbox(), 0, 21, VarkoAnswer(0, "TG", 0, ""));
  ASSERT_TRUE(UntilSent());
  EXPECT_EQ(Mailbox().RQStatus, kMailboxSent);
  size_t sentLength = 0;
  const uint8_t* sent = FL_SendBuffer(&sentLength);
  EXPECT_EQ(sentLength, 12u);
  EXPECT_EQ(sent[3], 'T');
  // The 400 data characters make the answer longer than the mailbox field. AnswerLength must
  // report the bytes kept, not the bytes received.
  Feed(VarkoAnswer(1, "TG", 0, std::string(400, '0')));
  Tick();
  EXPECT_EQ(Mailbox().RQStatus, kMailboxAnswered);
  EXPECT_EQ(Mailbox().AnswerLength, kMailboxBytes);
  EXPECT_EQ(Mailbox().Answer[3], 'T');
}

TEST_F(Engine, RawRequestTimesOutWithStatus3) {
  SetUpSlot(&slots[0], "UPS", 14, 1);
  COM_Reset();
  FillRaw(Mailbox(), 0, 14, {0xB1, 0x04, 0x00, 0x00, 0xB5});
  ASSERT_TRUE(UntilSent());
  Ticks(6 * 4);
  EXPECT_EQ(Mailbox().RQStatus, kMailboxTimeout);
  EXPECT_EQ(slots[0].ErrorCount, 0) << "a raw time-out is not the device's miss";
}

TEST_F(Engine, RawRequestsOutsideTheSlotsAreRefused) {
  SetUpSlot(&slots[0], "UPS", 14, 1);
  COM_Reset();
  struct {
    // The first two rows name a device outside the slots, the third keeps device 0 and changes the
    // command, and the last has a request length of zero.
    uint16_t device, command, length;
  } rows[] = {{16, 3002, 5}, {0xFFFF, 3002, 5}, {0, 801, 5}, {0, 3001, 0}};
  for (const auto& r : rows) {
    COM_Reset();
    Mailbox().PortLock = 1;  // as requesters do: no cyclic request in the way
    FillRaw(Mailbox(), r.device, 14, {0xB1, 0x04, 0x00, 0x00, 0xB5});
    Mailbox().Command = r.command;
    Mailbox().RequestLength = r.length;
    // Eight ticks are only 2 s, less than the answer time-out of 5, so kMailboxTimeout here comes
    // from the refusal and not from waiting for an answer.
    Ticks(8);
    EXPECT_EQ(Mailbox().RQStatus, kMailboxTimeout) << r.device << " " << r.command << " " << r.length;
  }
  COM_Reset();
  Mailbox().PortLock = 1;
  FillRaw(Mailbox(), 0, 14, {0xB1, 0x04, 0x00, 0x00, 0xB5});
  Mailbox().RequestLength = 0xFFFF;  // more than the request field holds: cut, not read past it
  ASSERT_TRUE(UntilSent());
  size_t n = 0;
  FL_SendBuffer(&n);
  // FillRaw stored only five bytes, yet the whole field goes out, because the length is cut to the
  // field size and not to what was filled in.
  EXPECT_EQ(n, kMailboxBytes);
}

TEST_F(Engine, WithoutDevicesTheRawRequestIsStillServed) {
  COM_Reset();
  EXPECT_EQ(slots.header().Dev_RRQ_i, 15);
  slots[3].DeviceType = 14;  // an unnamed slot is no device, but a raw request may address it
  FillRaw(Mailbox(), 3, 14, {0xE0});  // asks for the full answer block
  ASSERT_TRUE(UntilSent());
  Bytes answer = PloxaShortAnswer(0xC3);
  Feed(answer);
  Tick();
  EXPECT_EQ(Mailbox().RQStatus, kMailboxAnswered);
  EXPECT_EQ(Mailbox().AnswerLength, 103);
  EXPECT_EQ(slots.header().Dev_RRQ_i, 15) << "no device to poll";
}

TEST_F(Engine, UnknownDeviceDoesNotStopTheLine) {
  SetUpSlot(&slots[0], "Unknown", 255, 1);
  SetUpSlot(&slots[1], "UPS", 14, 2);
  COM_Reset();
  // The reset starts at slot 0 although nothing can be sent to it. The engine has to step past it
  // without outside help.
  EXPECT_EQ(COM_PolledSlot(), 0);
  ASSERT_TRUE(UntilSent());
  EXPECT_EQ(COM_PolledSlot(), 1);
}

TEST_F(Engine, NakAndBadCheckCountAndAskTheSameDeviceAgain) {
  SetUpSlot(&slots[0], "A", 21, 1);
  SetUpSlot(&slots[1], "B", 21, 2);
  COM_Reset();
  ASSERT_TRUE(UntilSent());
  ASSERT_EQ(COM_PolledSlot(), 0);
  Feed(VarkoAnswer(1, "\x15I", 0, ""));
  Tick();
  EXPECT_EQ(slots[0].CS, kCsNak);
  EXPECT_STREQ(slots[0].CommText, "! NAK !");
  ASSERT_TRUE(UntilSent());
  EXPECT_EQ(COM_PolledSlot(), 0) << "the same device gets its next command";
  size_t n = 0;
  EXPECT_EQ(FL_SendBuffer(&n)[3], 'G');
  EXPECT_EQ(FL_SendBuffer(&n)[4], 'N');
  Bytes bad = VarkoAnswer(1, "GN", 0, std::string(22, '0'));
  // The second byte from the end is the last check character. Changing one bit there spoils the
  // check and leaves the end byte in place, so the frame is still complete.
  bad[bad.size() - 2] ^= 1;
  // One NAK and four bad checks make five errors, the last count at which the slot keeps its
  // ordinary code. The fifth bad answer below is the sixth error and crosses the limit.
  for (int i = 0; i < 4; ++i) {
    Feed(bad);
    Tick();
    ASSERT_TRUE(UntilSent());
  }
  EXPECT_EQ(slots[0].CS, kCsBadCheck);
  EXPECT_EQ(slots[0].ErrorCount, 5) << "the NAK counted too";
  Feed(bad);
  Tick();
  EXPECT_EQ(slots[0].CS, kCsBadBeyondLimit);
  EXPECT_STREQ(slots[0].CommText, "! BAD CRC !") << "the text of the last failure stays";
  EXPECT_STREQ(slots[0].StatusText, "Communication lost");
  ASSERT_TRUE(UntilSent());
  EXPECT_EQ(COM_PolledSlot(), 1) << "beyond the limit the engine moves on";
}

// A cut answer whose check value was right is said to be short, not a bad
// check; a refused answer other than the status answer is forgotten with the
// next good one.
TEST_F(Engine, CutIdentificationIsShortAndTheNextAnswerIsOk) {
  SetUpSlot(&slots[0], "A", 21, 1);
  COM_Reset();
  ASSERT_TRUE(UntilSent());
  // The frame announces 0x38, or 56, characters and carries 20. Its check value fits the short
  // content, so only the length can give it away.
  Feed(VarkoAnswer(1, "GI", 0x38, std::string(20, '0')));
  Tick();
  EXPECT_EQ(slots[0].CS, kCsRefused);
  EXPECT_STREQ(slots[0].CommText, "! SHORT ANSWER !");
  EXPECT_STREQ(slots[0].Data.CommTextCopy, "! SHORT ANSWER !");
  EXPECT_EQ(slots[0].ErrorCount, 1);
  ASSERT_TRUE(UntilSent());
  size_t n = 0;
  EXPECT_EQ(FL_SendBuffer(&n)[4], 'N') << "the same device gets its next command";
  Feed(VarkoAnswer(1, "GN", 0x16, std::string(22, '0')));
  Tick();
  EXPECT_EQ(slots[0].CS, 0);
  EXPECT_STREQ(slots[0].CommText, "OK");
}

TEST_F(Engine, GoodAnswerKeepsTheCommittedStatusText) {
  SetUpSlot(&slots[0], "A", 14, 1);
  COM_Reset();
  // Byte 31 comes back as StatusByte, and byte 6 supplies the 12 minutes in the text. The header
  // 0xC1 is 0xC0 plus the slot's address 1.
  Bytes battery = PloxaShortAnswer(0xC1, [](uint8_t* a) {
    a[31] = 0x08;
    a[6] = 12;
  });
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(UntilSent());
    Feed(battery);
    Tick();
  }
  EXPECT_EQ(slots[0].CS, 0);
  EXPECT_EQ(slots[0].StatusByte, 0x08);
  EXPECT_STREQ(slots[0].StatusText, "On battery - backup 12 min");
  EXPECT_STREQ(slots[0].Data.StatusTextCopy, "On battery - backup 12 min");
  EXPECT_EQ(slots[0].DataValid, 1);
}

TEST_F(Engine, AnswerFromAnotherAddressIsAMiss) {
  SetUpSlot(&slots[0], "A", 21, 1);
  COM_Reset();
  ASSERT_TRUE(UntilSent());
  // The frame is well formed but comes from address 2 while the slot has address 1. The engine
  // must go on waiting until the time-out and store nothing from it.
  Feed(VarkoAnswer(2, "GI", 0x38, std::string(56, '0')));
  Ticks(6 * 4);
  EXPECT_EQ(slots[0].ErrorCount, 1) << "counted as a time-out";
  EXPECT_EQ(slots[0].LastAnswerTime, 0);
  EXPECT_EQ(slots[0].Data.IdCode[0], '\0');
}

TEST_F(Engine, CrcAfterTheIdentificationAnnouncesIt) {
  SetUpSlot(&slots[0], "A", 21, 1);
  COM_Reset();
  ASSERT_TRUE(UntilSent());
  // 44 blanks and 12 digits give the announced 56 characters. The single 1 sits at data index 48
  // and is what switches the following exchanges to the CRC.
  std::string gi = std::string(44, ' ') + "000010000000";
  Feed(VarkoAnswer(1, "GI", 0x38, gi));  // the identification answer carries the sum
  Tick();
  ASSERT_EQ(slots[0].CS, 0);
  ASSERT_TRUE(UntilSent());
  size_t n = 0;
  const uint8_t* f = FL_SendBuffer(&n);
  ASSERT_EQ(n, 12u);
  // The four zeros at index 7 to 10 only hold the place of the check value, which COM_AppendCheck
  // fills in before the comparison.
  Bytes expected = {0x02, 0x20, 0x22, 'G', 'N', '0', '0', 0, 0, 0, 0, 0x03};
  COM_AppendCheck(21, expected.data(), expected.size(), 7, 1);
  EXPECT_EQ(Bytes(f, f + n), expected);
  Feed(VarkoAnswer(1, "GN", 0x16, std::string(22, '0'), true));
  Tick();
  EXPECT_EQ(slots[0].CS, 0) << "the answer is checked with the CRC too";
}

}  // namespace
