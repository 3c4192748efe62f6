// UPS commands: the frames of both protocol families through the command
// mailbox, the UDP path, refusals, and the waits with their time-outs.
#include <cstring>
#include <string>
#include <vector>

#include "bounded_text.h"
#include "check_value.h"
#include "clock.h"
#include "events/ups_commands.h"
#include "events_fixture.h"

namespace {

// Every command call in these tests passes this one source. None of the checks here looks at what
// gets logged under it.
const CommandSource kSource = SourceOf(kFromSchedule);


using Frame = std::vector<uint8_t>;

// A VARKO frame from its text between STX and the check characters.
Frame Varko(const std::string& body, bool crc) {
  // The check is taken over the text only: it skips the STX at index 0 and is computed before its
  // own four characters are appended. " #CS04012<" has 10 characters, so the frame has 1 + 10 + 4
  // + 1 = 16 bytes.
  Frame f = {0x02};
  for (char c : body) f.push_back(static_cast<uint8_t>(c));
  uint16_t check = crc ? VarkoCrc16(f.data() + 1, f.size() - 1) : ByteSum16(f.data() + 1, f.size() - 1);
  uint8_t chars[4];
  EncodeCheckChars(check, chars);
  f.insert(f.end(), chars, chars + 4);
  f.push_back(0x03);
  return f;
}

class UpsCommands : public EventsFixture {
 protected:
  // Slots 0 to 3 are reached over the serial line. Slots 4 to 7 pass their connection kind as the
  // last argument, and of these only kind 3 (slot 5) leads to the UDP hooks. The address text and
  // remote device of slot 5 are set before Start(), because the relay test expects to find them in
  // the remote mailbox.
  void SetUp() override {
    EventsFixture::SetUp();
    Device(0, "Ploxa", "PLOXA 10kVA-01");       // address 1
    Device(1, "Varko", "VARKO 6kVA-0021");      // address 2: ' 3'
    Device(2, "Switch", "VARKO3-switch-1");     // type 30, address 3
    Device(3, "Modular", "VARKO5-system-01");   // type 24
    Device(4, "Snmp", "PLOXA 10kVA-01", 2);
    Device(5, "Remote", "VARKO 6kVA-0021", 3);
    Device(6, "Listener", "PLOXA 10kVA-01", 4);
    Device(7, "Unknown", "PLOXA 10kVA-01", 7);
    StoreField(INI.Ups[5].IPAddress, sizeof INI.Ups[5].IPAddress, "192.0.2.7");
    INI.Ups[5].Device = 3;
    Start();
  }
  // Whole seconds of the fake clock, rounded down, so a difference of two readings can be off by
  // almost a second.
  int64_t Seconds() const { return FakeMicroseconds() / 1000000; }
};

// One call recorded by the UDP hooks: a and b hold delay and restart for a shutdown, command and
// value for a numbered command.
struct UdpCall {
  int device;
  uint16_t a, b;
};
// A global because the hooks are plain function pointers, and a lambda assigned to one cannot
// capture anything.
std::vector<UdpCall> gUdp;

// 300 is 0x012C: PLOXA carries it low byte first as 2C 01, VARKO as the characters "012<". A PLOXA
// restart takes a frame of its own ahead of the delay, while VARKO puts both values into one CR
// command. Values above 0xF000 are cut to it, so 0xF100 shows up as 00 F0 or "?000", but a restart
// of 0xFFFF means none and selects the other command.
TEST_F(UpsCommands, ShutdownFrames) {
  struct Case {
    int device;
    uint16_t delay, restart;
    std::vector<Frame> frames;
  } cases[] = {
      {0, 300, 5, {{0xB1, 0x02, 0x05, 0x00, 0xB8}, {0xB1, 0x01, 0x2C, 0x01, 0xDF}}},
      {0, 300, 0xFFFF, {{0xB1, 0x06, 0x2C, 0x01, 0xE4}}},
      {0, 0xF100, 0xF001, {{0xB1, 0x02, 0x00, 0xF0, 0xA3}, {0xB1, 0x01, 0x00, 0xF0, 0xA2}}},
      {1, 300, 0xFFFF, {Varko(" #CS04012<", false)}},
      {1, 300, 5, {Varko(" #CR08012<0005", false)}},
      {1, 0xF100, 0xFFFF, {Varko(" #CS04?000", false)}},
      {2, 60, 0xFFFF, {Varko(" $CS04003<", false)}},
  };
  for (const Case& c : cases) {
    Peer = MailboxPeer{};
    EXPECT_EQ(TarvinUPSOFF(c.device, c.delay, c.restart, kSource), kCommandSent);
    EXPECT_EQ(Peer.frames, c.frames) << c.device << " " << c.delay << " " << c.restart;
    // The switch is device type 30, yet its frame is submitted under type 21 like that of any
    // VARKO.
    for (uint8_t type : Peer.types) EXPECT_EQ(type, SM_DEV[c.device]->DeviceType == 14 ? 14 : 21);
    EXPECT_EQ(SMHeader->Mailbox.PortLock, 0);
    EXPECT_EQ(SMHeader->Mailbox.Command, 3002);
  }
  // Guards the helper itself: four data characters give 16 bytes, eight give 20.
  ASSERT_EQ(Frame(Varko(" #CS04012<", false)).size(), 16u);
  ASSERT_EQ(Frame(Varko(" #CR08012<0005", false)).size(), 20u);
}

TEST_F(UpsCommands, RestartOnBatteryAndCheckKind) {
  // On battery the restart is dropped, except on the one firmware that keeps it.
  SM_DEV[0]->Data.StatusByteCopy = 0x04;
  // Bit 0x04 of this byte is what the shutdown code tests for operation on battery.
  SM_DEV[1]->Data.StatusByteCopy = 0x04;
  TarvinUPSOFF(0, 300, 5, kSource);
  TarvinUPSOFF(1, 300, 5, kSource);
  memcpy(SM_DEV[1]->Data.SoftwareVersion, "ZRT048", 6);
  SM_DEV[1]->Data.GiChars[4] = '1';  // the device announced the CRC check
  TarvinUPSOFF(1, 300, 5, kSource);
  // Peer is not reset between the calls, so the three frames appear in call order: PLOXA without
  // restart, VARKO without restart, then VARKO with the restart kept and a CRC instead of the byte
  // sum.
  EXPECT_EQ(Peer.frames, (std::vector<Frame>{{0xB1, 0x06, 0x2C, 0x01, 0xE4},
                                             Varko(" #CS04012<", false),
                                             Varko(" #CR08012<0005", true)}));
}

// A row without frames still expects kCommandSent: a command the device family does not have is no
// error, it just puts nothing on the line.
TEST_F(UpsCommands, CommandFrames) {
  struct Case {
    int device;
    uint16_t command;
    std::vector<Frame> frames;
  } cases[] = {
      {0, 4, {{0xB1, 0x04, 0, 0, 0xB5}}},  {0, 6, {{0xB1, 0x05, 0, 0, 0xB6}}},
      {0, 11, {{0xB1, 0x03, 0, 0, 0xB4}}}, {0, 3, {}},
      {0, 15, {}},                          {1, 3, {Varko(" #TG00", false)}},
      {1, 4, {Varko(" #TB03005", false)}},  {1, 5, {Varko(" #TP00", false)}},
      {1, 6, {Varko(" #CD00", false)}},     {1, 7, {Varko(" #CA011", false)}},
      {1, 8, {Varko(" #CA010", false)}},    {1, 9, {Varko(" #CB01E", false)}},
      {1, 10, {Varko(" #CB01D", false)}},   {1, 11, {Varko(" #CB01B", false)}},
      {1, 12, {Varko(" #CB01I", false)}},   {1, 13, {}},
      {1, 15, {}},                          {2, 4, {}},  // no commands for STS, KZD, JQW
      {3, 4, {}},
  };
  for (const Case& c : cases) {
    Peer = MailboxPeer{};
    SMHeader->Mailbox.PortLock = 0;
    // The value 1 must not show up in any serial frame; the PLOXA rows keep both value bytes at 0.
    EXPECT_EQ(SendUpsCommand(c.device, c.command, 1, kSource), kCommandSent);
    EXPECT_EQ(Peer.frames, c.frames) << c.device << "/" << c.command;
    EXPECT_EQ(SMHeader->Mailbox.PortLock, 0);
  }
}

TEST_F(UpsCommands, Refusals) {
  SMHeader->Mailbox.PortLock = 55;  // anything that waits for the lock would take 14 s
  const int64_t start = Seconds();
  EXPECT_EQ(TarvinUPSOFF(0, 0, 5, kSource), kCommandRefused);
  EXPECT_EQ(TarvinUPSOFF(0, 0xFFFF, 5, kSource), kCommandRefused);
  EXPECT_EQ(TarvinUPSOFF(16, 300, 5, kSource), kCommandRefused);
  EXPECT_EQ(TarvinUPSOFF(-1, 300, 5, kSource), kCommandRefused);
  EXPECT_EQ(SendUpsCommand(16, 4, 0, kSource), kCommandRefused);
  EXPECT_EQ(SendUpsCommand(-3, 4, 0, kSource), kCommandRefused);
  for (int device : {4, 6, 7}) {  // SNMP, listen-only, unknown connection kinds
    EXPECT_EQ(TarvinUPSOFF(device, 300, 5, kSource), kCommandRefused) << device;
    EXPECT_EQ(SendUpsCommand(device, 4, 0, kSource), kCommandRefused) << device;
  }
  EXPECT_EQ(TarvinUPSOFF(3, 300, 5, kSource), kCommandSent);  // modular system: nothing to send
  EXPECT_EQ(TarvinUPSOFF(9, 300, 5, kSource), kCommandRefused);  // a free slot
  EXPECT_TRUE(Peer.frames.empty());
  // The lock still holds 55 and the clock has not moved, so no call above took the lock or waited
  // for it.
  EXPECT_EQ(SMHeader->Mailbox.PortLock, 55);
  EXPECT_EQ(Seconds(), start);
}

TEST_F(UpsCommands, NetworkDevicesGoThroughTheUdpLayer) {
  EXPECT_EQ(TarvinUPSOFF(5, 300, 5, kSource), kCommandRefused);  // no UDP layer in this program
  EXPECT_EQ(SendUpsCommand(5, 15, 0x0101, kSource), kCommandRefused);
  gUdp.clear();
  // The comma expression records the call and then yields 0 as the hook's result.
  SendUdpUpsShutdown = [](int d, uint16_t delay, uint16_t restart) { return gUdp.push_back({d, delay, restart}), 0; };
  SendUdpUpsCommand = [](int d, uint16_t command, uint16_t value) { return gUdp.push_back({d, command, value}), 0; };
  // A leftover status that the call has to overwrite with 0.
  SMHeader->Remote.Status = 77;
  EXPECT_EQ(TarvinUPSOFF(5, 300, 5, kSource), kCommandSent);
  EXPECT_EQ(SMHeader->Remote.Status, 0);
  // Command 15 has no serial frame in either family, but over UDP the number and value are passed
  // on unchanged.
  EXPECT_EQ(SendUpsCommand(5, 15, 0x0101, kSource), kCommandSent);
  ASSERT_EQ(gUdp.size(), 2u);
  EXPECT_EQ(gUdp[0].device, 5);
  EXPECT_EQ(gUdp[0].a, 300);
  EXPECT_EQ(gUdp[0].b, 5);
  EXPECT_EQ(gUdp[1].a, 15);
  EXPECT_EQ(gUdp[1].b, 0x0101);
  EXPECT_TRUE(Peer.frames.empty());
}

TEST_F(UpsCommands, WaitsEndAfterFourteenSeconds) {
  // The engine never answers: the requester gives up and marks the time-out,
  // while the main loop's heartbeat goes on.
  Peer.answers = false;
  int64_t start = Seconds();
  EXPECT_EQ(SendUpsCommand(0, 4, 0, kSource), kCommandSent);
  EXPECT_EQ(SMHeader->Mailbox.RQStatus, 3);
  EXPECT_GE(Seconds() - start, 15);
  EXPECT_LE(Seconds() - start, 20);
  // The heartbeat must have moved on during the wait itself, not just at its start.
  EXPECT_GE(SMHeader->Heartbeat, start + 12);
  EXPECT_EQ(SMHeader->Mailbox.PortLock, 0);

  // A lock left by a requester that died is taken over after 14 seconds.
  Peer.answers = true;
  SMHeader->Mailbox.PortLock = 100;
  start = Seconds();
  EXPECT_EQ(SendUpsCommand(0, 4, 0, kSource), kCommandSent);
  EXPECT_EQ(Peer.frames.size(), 1u);
  EXPECT_GE(Seconds() - start, 14);
  EXPECT_EQ(SMHeader->Mailbox.RQStatus, 0);
}

TEST_F(UpsCommands, RelayedRawRequest) {
  CommandMailbox& m = SMHeader->Mailbox;
  // Fills the mailbox as a requester would, with the lock at 1 and a status of 255. It runs again
  // before each relay because the previous one left its final status there.
  auto request = [&] {
    m.PortLock = 1;
    m.Device = 5;
    m.DeviceType = 21;
    m.Command = 3001;
    memcpy(m.Request, "\x02 #GI00", 7);
    m.RequestLength = 7;
    m.RQStatus = 255;
  };
  EXPECT_EQ(SendMailboxCommand(0), 1);  // not a network device
  EXPECT_EQ(SendMailboxCommand(16), 1);
  // Without a UDP layer the request ends as a time-out at once.
  request();
  int64_t start = Seconds();
  EXPECT_EQ(SendMailboxCommand(5), 0);
  EXPECT_EQ(m.RQStatus, 3);
  EXPECT_LE(Seconds() - start, 1);

  // The hook runs in the middle of SendMailboxCommand, so its checks see the remote mailbox
  // already filled and the port lock at 100. Setting Status to 0 here ends the wait that follows.
  SendUdpRawRequest = [](int d) {
    RemoteMailbox& r = SMHeader->Remote;
    EXPECT_EQ(d, 5);
    EXPECT_EQ(r.Device, 5);
    EXPECT_STREQ(r.Address, "192.0.2.7");
    EXPECT_EQ(r.RemoteDevice, 3);
    EXPECT_EQ(r.RequestLength, 7);
    EXPECT_EQ(SMHeader->Mailbox.PortLock, 100);
    memcpy(r.Answer, "ANSWER", 6);
    r.AnswerLength = 6;
    r.Status = 0;
    return 0;
  };
  request();
  EXPECT_EQ(SendMailboxCommand(5), 0);
  EXPECT_EQ(m.RQStatus, 0);
  EXPECT_EQ(m.AnswerLength, 6);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(m.Answer), 6), "ANSWER");
  // The lock is back at 1, the value request() gave it, and the remote mailbox is free for the
  // next relay.
  EXPECT_EQ(m.PortLock, 1);
  EXPECT_EQ(SMHeader->Remote.Busy, 0);

  // Sent, but the other daemon never answers.
  SendUdpRawRequest = [](int) { return 0; };
  request();
  start = Seconds();
  EXPECT_EQ(SendMailboxCommand(5), 0);
  EXPECT_EQ(m.RQStatus, 3);
  // The hook reported success but left the status waiting, so only the time limit ends this relay,
  // unlike the case without a hook.
  EXPECT_GE(Seconds() - start, 14);
}

}  // namespace
