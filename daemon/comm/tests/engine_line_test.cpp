// The polling engine on a real line: the simulated UPS devices answer over a
// pseudo-terminal, and the device slots are those of the real shared-memory
// segment under a key of this test process.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "bounded_text.h"
#include "check_value.h"
#include "clock.h"
#include "comm_codes.h"
#include "comm_test_support.h"
#include "engine_driver.h"
#include "ini/ini_image.h"
#include "poll_engine.h"
#include "serial_line.h"
#include "serial_port.h"
#include "shm/mailbox.h"
#include "shm/shm.h"
#include "sim_line.h"
#include "status_answer.h"
#include "status_word.h"
#include "testing/test_support.h"

namespace {

// One device of the simulated line. Its place in StartLine's list is its slot number, and the
// simulator gets address and family as one text such as "4:varko21".
struct Device {
  const char* name;
  uint8_t type;
  uint8_t address;
  const char* family;
};

class EngineOnLine : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadDaemonTexts();
    memset(&INI, 0, sizeof INI);
    // Gives the segment a key of this process: process 123456 uses 43456. Test processes running
    // side by side therefore stay apart unless their IDs differ by a multiple of 20000.
    INI.Network.Port = static_cast<uint16_t>(40000 + getpid() % 20000);
    INI.Serial.CheckRate = 1;
    INI.Serial.Baudrate = 9600;
    INI.System.DelayOfAlarm = 2;
    ASSERT_EQ(SM_Open(), kSmOk);
    // Every test starts from an empty mailbox and zeroed slots, whatever the segment held before.
    // Several tests rely on it, for example where LastAnswerTime must still be 0 at the end.
    memset(&SMHeader->Mailbox, 0, sizeof SMHeader->Mailbox);
    for (SMDevice* d : SM_DEV) memset(d, 0, sizeof *d);
  }
  void TearDown() override {
    // The port closes while the simulator still holds the other end of the line, and the segment
    // with the slots goes last.
    COM_ClosePort();
    sim.reset();
    SM_Close();
  }
  // Starts the simulator with the devices and opens the port to it.
  void StartLine(const std::vector<Device>& devices) {
    std::vector<std::string> specs;
    for (size_t i = 0; i < devices.size(); ++i) {
      const Device& d = devices[i];
      SetUpSlot(SM_DEV[i], d.name, d.type, d.address);
      specs.push_back(std::to_string(d.address) + ":" + d.family);
    }
    sim = std::make_unique<SimLine>(dir.path(), specs);
    ASSERT_TRUE(sim->ok()) << "upssim did not start";
    StoreField(INI.Serial.Device, sizeof INI.Serial.Device, sim->link().c_str());
    // The manual clock costs no real time, but the simulator answers in real time. This wait gives
    // its bytes a chance to arrive before the engine's turns have used up the time-out.
    COM_SetReadWait(30);
    ASSERT_EQ(COM_OpenPort(), kComOpenOk);
  }
  SMDevice& Slot(int i) { return *SM_DEV[i]; }

  TempProgramDir dir;
  ManualClock clock;
  EngineDriver driver{&clock};
  std::unique_ptr<SimLine> sim;
};

TEST_F(EngineOnLine, PollsEveryFamilyAndVariant) {
  StartLine({{"P0", 14, 1, "ploxa0"},
             {"P1", 14, 2, "ploxa1"},
             {"P2", 14, 3, "ploxa2"},
             {"V21", 21, 4, "varko21"},
             {"V21CRC", 21, 5, "varko21crc"},
             {"STS", 30, 6, "varko30"},
             {"KZD", 31, 7, "varko31"}});
  bool all = driver.RunUntil(
      [this] {
        for (int i = 0; i < 7; ++i)
          if (Slot(i).CS != 0 || Slot(i).Data.Vin[0] != 230) return false;
        return Slot(2).PloxaVariant == 2 && Slot(2).Data.Vin[0] == 230 && Slot(6).Data.Iin[0] == 120;
      },
      120);
  // Checked before the ASSERT on the overall result, so that a failed run still names the device
  // that stayed behind and shows its communication text.
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(Slot(i).Name);
    EXPECT_EQ(Slot(i).CS, 0);
    EXPECT_STREQ(Slot(i).CommText, "OK");
    EXPECT_EQ(Slot(i).Data.Vin[0], 230);
    EXPECT_NE(Slot(i).LastAnswerTime, 0) << "answer time kept in every variant";
    EXPECT_EQ(Slot(i).DataValid, 1);
  }
  ASSERT_TRUE(all);
  EXPECT_EQ(Slot(0).PloxaVariant, 0);
  EXPECT_EQ(Slot(1).PloxaVariant, 1);
  EXPECT_EQ(Slot(2).PloxaVariant, 2);
  EXPECT_STREQ(Slot(2).Data.Model, "KWD") << "bit 5 of byte 100 set, bit 3 of byte 76 clear";
  EXPECT_EQ(Slot(4).Data.GiChars[4], '1') << "the CRC device announced it";
  EXPECT_EQ(Slot(3).Data.GiChars[4], '0');
  EXPECT_STREQ(Slot(3).Data.IdCode, "SIM21-004       ");
  EXPECT_EQ(Slot(3).Data.NominalPower, 3000);
  EXPECT_EQ(Slot(6).Data.SystemTemp, 25);

  // The requests as the devices received them: the variant polls, and the CRC
  // device's requests after its identification carry the CRC.
  bool sawF2 = false, sawB0 = false, sawCrcRs = false;
  for (const std::string& line : sim->Record()) {
    if (line == "2 F2") sawF2 = true;
    if (line == "3 B0 67 01 00 18") sawB0 = true;
    // 0x26 is address 5 + 0x21, and 52 53 30 30 spells "RS00". The prefix has 22 characters, more
    // than the 15 of the tail, so the subtraction in substr cannot wrap.
    if (line.rfind("5 02 20 26 52 53 30 30", 0) == 0) {
      uint8_t f[12] = {0x02, 0x20, 0x26, 'R', 'S', '0', '0'};
      COM_AppendCheck(21, f, sizeof f, 7, 1);
      // Five groups of a blank and two digits make 15 characters, and the terminating zero fills
      // the 16th.
      char tail[16];
      snprintf(tail, sizeof tail, " %02X %02X %02X %02X 03", f[7], f[8], f[9], f[10]);
      // Assigned anew for each RS request, so the last one decides: those sent before the
      // identification need not carry the CRC.
      sawCrcRs = line.substr(line.size() - strlen(tail)) == tail;
    }
  }
  EXPECT_TRUE(sawF2);
  EXPECT_TRUE(sawB0);
  EXPECT_TRUE(sawCrcRs);
}

// The requester's side of the mailbox, run in another process.
int RequestFromChild(uint16_t device, uint8_t type, const Bytes& frame, bool expectAnswer) {
  // Asks for the port by writing 1 to PortLock, waits for the grant, fills in the request and
  // follows RQStatus to its end. The result is 0 or a number naming the step that failed, since
  // the exit code is all the parent gets to see of the child.
  CommandMailbox& mb = SMHeader->Mailbox;
  auto load = [](uint8_t* p) { return __atomic_load_n(p, __ATOMIC_ACQUIRE); };
  auto store = [](uint8_t* p, uint8_t v) { __atomic_store_n(p, v, __ATOMIC_RELEASE); };
  // Uses the real clock: the forked child has its own copy of the manual one, which nobody
  // advances there. Both lock waits and the answer share these 14 seconds.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(14);
  while (load(&mb.PortLock) != 0)
    if (std::chrono::steady_clock::now() > deadline) return 10;
  store(&mb.PortLock, 1);
  while (load(&mb.PortLock) != kMailboxLockGranted)
    if (std::chrono::steady_clock::now() > deadline) return 11;
  mb.Device = device;
  mb.DeviceType = type;
  mb.Command = kRawCommandB;
  mb.Flags = 0;
  memcpy(mb.Request, frame.data(), frame.size());
  mb.RequestLength = static_cast<uint16_t>(frame.size());
  // Stored last and with release order, so that whoever loads kMailboxWaiting with acquire order
  // also sees the complete request written above.
  store(&mb.RQStatus, kMailboxWaiting);
  std::string seen = "255";
  uint8_t last = kMailboxWaiting;
  for (;;) {
    uint8_t s = load(&mb.RQStatus);
    // Notes each change once. An answered request reads "255 254 0", a timed-out one "255 254 3";
    // the short sleep below keeps the intermediate 254 from being missed.
    if (s != last) {
      seen += " " + std::to_string(s);
      last = s;
    }
    // Values from 200 up mean the request is still under way; anything lower is its final result.
    if (s < 200) break;
    if (std::chrono::steady_clock::now() > deadline) return 12;
    usleep(200);
  }
  store(&mb.PortLock, 0);
  if (expectAnswer) {
    if (seen != "255 254 0") return 13;
    if (mb.AnswerLength != 12 || mb.Answer[3] != 'T' || mb.Answer[4] != 'G') return 14;
  } else if (seen != "255 254 3") {
    return 15;
  }
  return 0;
}

// Address 1 is sent as 0x22. The five bytes from position 7 are four check characters, filled in
// by COM_AppendCheck, and a fifth before the ETX.
Bytes TestCommand(uint8_t address) {
  Bytes f = {0x02, 0x20, static_cast<uint8_t>(address + 0x21), 'T', 'G', '0', '0', 0, 0, 0, 0, 0x03};
  COM_AppendCheck(99, f.data(), f.size(), 7, 0);
  return f;
}

TEST_F(EngineOnLine, MailboxRequestFromAnotherProcess) {
  StartLine({{"A", 21, 1, "varko21"}, {"B", 21, 2, "varko21"}});
  ASSERT_TRUE(sim->Mode(2, "silent"));
  // The engine has to be talking to device A before the child starts, so that the child's 14
  // seconds are not spent on starting the line.
  ASSERT_TRUE(driver.RunUntil([this] { return Slot(0).CS == 0 && Slot(0).LastAnswerTime != 0; }, 20));
  pid_t child = fork();
  if (child == 0) {
    // The child inherits the attached segment through fork. Its first request goes to the device
    // that answers, the second to the silent one, which has to end in a time-out.
    int rc = RequestFromChild(0, 21, TestCommand(1), true);
    if (rc == 0) rc = RequestFromChild(1, 21, TestCommand(2), false);
    // Leaves without exit handlers and without flushing output buffers copied from the parent,
    // which would otherwise be printed twice.
    _exit(rc);
  }
  ASSERT_GT(child, 0);
  int status = -1;
  // WNOHANG keeps the turns going: the child waits for this process to grant the port and carry
  // its request, so a blocking wait would stall both.
  bool ended = driver.RunUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, 60);
  if (!ended) {
    // A child that is still waiting is ended and reaped, so that it cannot go on writing to the
    // mailbox after the test.
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  ASSERT_TRUE(ended);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10..12 waits, 13 status sequence, 14 answer, 15 time-out";
  EXPECT_EQ(SMHeader->Mailbox.PortLock, 0);
  bool recorded = false;
  for (const std::string& line : sim->Record())
    if (line.rfind("1 02 20 22 54 47", 0) == 0) recorded = true;
  EXPECT_TRUE(recorded) << "the device received the raw request as written";
}

TEST_F(EngineOnLine, LostAfterTheRetryLimitAndBack) {
  StartLine({{"A", 21, 1, "varko21"}});
  ASSERT_TRUE(sim->Mode(1, "battery"));
  ASSERT_TRUE(driver.RunUntil([this] { return Slot(0).StatusByte == 4; }, 60));
  EXPECT_STREQ(Slot(0).StatusText, "On battery - backup 30 min");

  ASSERT_TRUE(sim->Mode(1, "silent"));
  int maxErrorsWhileOk = 0;
  // SetUpSlot sets RetryLimit to 5: misses 1 to 5 leave CS at 0, and the sixth turns it into
  // kCsTimeout. The highest count seen while CS was 0 shows that the change came neither early nor
  // late.
  ASSERT_TRUE(driver.RunUntil(
      [&] {
        if (Slot(0).CS == 0 && Slot(0).ErrorCount > maxErrorsWhileOk) maxErrorsWhileOk = Slot(0).ErrorCount;
        return Slot(0).CS == kCsTimeout;
      },
      120));
  EXPECT_EQ(maxErrorsWhileOk, 5) << "five misses are tolerated";
  EXPECT_EQ(Slot(0).ErrorCount, 6);
  EXPECT_STREQ(Slot(0).CommText, "! TIMEOUT !");
  EXPECT_STREQ(Slot(0).StatusText, "Communication lost");
  // RunUntil stops in the very turn that changed CS; one more turn lets the engine bring the
  // status word up to date before it is checked.
  driver.Turn();
  EXPECT_NE(Slot(0).StatusWord & kStatusCommLost, 0);

  ASSERT_TRUE(sim->Mode(1, "battery"));  // a state mode also ends the fault
  ASSERT_TRUE(driver.RunUntil([this] { return Slot(0).CS == 0; }, 30));
  EXPECT_EQ(Slot(0).ErrorCount, 0);
  EXPECT_STREQ(Slot(0).CommText, "OK");
  EXPECT_STREQ(Slot(0).StatusText, "On battery - backup 30 min") << "the committed state is shown again";
  driver.Turn();
  EXPECT_EQ(Slot(0).StatusWord & kStatusCommLost, 0);
  EXPECT_NE(Slot(0).StatusWord & kStatusOnBattery, 0);
}

// A UPS whose status answers (RS) cannot be read while its other answers (RE,
// RC) decode: it shows the refusal from the first one on, never "OK" in
// between and never a bad check value; it is lost once no status answer was
// read for its lost-communication time (a miss's time-out times its retries,
// for the one device of the line), and back when one is read again.
struct RefusedCase {
  const char* mode;
  const char* text;
};

// GoogleTest prints a parameter through this function; without it a failure would show the raw
// bytes of the struct.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.mode; }

class RefusedStatus : public EngineOnLine, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedStatus, LostWithinItsTimeAndBackWhenRead) {
  const RefusedCase& c = GetParam();
  StartLine({{"A", 21, 1, "varko21"}});
  ASSERT_TRUE(driver.RunUntil([this] { return Slot(0).CS == 0 && !COM_AwaitsMeasurements(0); }, 30));
  // With the RetryLimit of 5 this is six time-outs; a time-out of 3 s, for instance, would give 18
  // s.
  const int64_t lostSeconds = static_cast<int64_t>(COM_AnswerTimeout()) * (Slot(0).RetryLimit + 1);

  // Low on battery, but the status answers that would say so are refused.
  ASSERT_TRUE(sim->Mode(1, "lowbattery"));
  // Has to follow the state mode, because setting a state ends a fault and the other order would
  // let the status answers through again.
  ASSERT_TRUE(sim->Mode(1, c.mode));
  ASSERT_TRUE(driver.RunUntil([this] { return Slot(0).CS == kCsRefused; }, 20));
  // A refusal does not move this time, so it is the last good status answer, from which the
  // lost-communication time counts.
  const int64_t lastRead = StatusAnswerReadAt(0);
  const int64_t firstRefusal = ClockSeconds();
  int okAgain = 0;
  int64_t otherAnswer = 0;
  bool badCrc = false;
  ASSERT_TRUE(driver.RunUntil(
      [&] {
        if (Slot(0).CS == 0) ++okAgain;
        if (strcmp(Slot(0).CommText, "! BAD CRC !") == 0) badCrc = true;
        if (Slot(0).CS == kCsRefused) {
          EXPECT_STREQ(Slot(0).CommText, c.text);
          EXPECT_TRUE(COM_AwaitsMeasurements(0)) << "the data log takes no stale values";
          if (Slot(0).LastAnswerTime > firstRefusal) otherAnswer = Slot(0).LastAnswerTime;
        }
        // Stops at any status above 200, so that a loss of the wrong kind fails at the comparison
        // with kCsBadBeyondLimit below and not as a run that never ended.
        return Slot(0).CS > 200;
      },
      60));
  EXPECT_EQ(okAgain, 0) << "never OK in between";
  EXPECT_FALSE(badCrc);
  EXPECT_NE(otherAnswer, 0) << "RE and RC decoded meanwhile";
  // The extra second allows for a clock that counts whole seconds and a state that is looked at
  // only every 250 ms.
  EXPECT_LE(ClockSeconds() - lastRead, lostSeconds + 1);
  EXPECT_EQ(Slot(0).CS, kCsBadBeyondLimit);
  EXPECT_STREQ(Slot(0).CommText, c.text);
  EXPECT_STREQ(Slot(0).StatusText, "Status answer RS refused");
  EXPECT_STREQ(Slot(0).Data.StatusTextCopy, "Status answer RS refused");
  driver.Turn();
  EXPECT_NE(Slot(0).StatusWord & kStatusCommLost, 0);
  EXPECT_EQ(Slot(0).BatteryPercent, 255) << "no charge shown for a lost device";

  // Its other answers keep decoding, and it stays lost until its status reads.
  const int64_t lostAt = ClockSeconds();
  ASSERT_TRUE(driver.RunUntil([&] { return Slot(0).LastAnswerTime > lostAt; }, 20));
  // Eight turns are two seconds of the engine's time, in which a decoded RE or RC must not bring
  // the device back.
  for (int i = 0; i < 8; ++i) driver.Turn();
  EXPECT_EQ(Slot(0).CS, kCsBadBeyondLimit);

  ASSERT_TRUE(sim->Mode(1, "lowbattery"));
  ASSERT_TRUE(driver.RunUntil([this] { return Slot(0).CS == 0 && Slot(0).StatusByte == 0x06; }, 30));
  EXPECT_STREQ(Slot(0).CommText, "OK");
  EXPECT_STREQ(Slot(0).StatusText, "Battery low");
  EXPECT_FALSE(COM_AwaitsMeasurements(0));
  driver.Turn();
  EXPECT_EQ(Slot(0).StatusWord & kStatusCommLost, 0);
  EXPECT_EQ(Slot(0).BatteryPercent, 10);
  // A varko21 in its normal state reports 230, so 0 shows a value from the new answer and not one
  // kept from before the refusals.
  EXPECT_EQ(Slot(0).Data.Vin[0], 0);
}

// The mode names each test. GoogleTest takes only letters, digits and underscores there, so a new
// mode has to keep to them.
INSTANTIATE_TEST_SUITE_P(Table, RefusedStatus,
                         ::testing::Values(RefusedCase{"rsliteral", "! MALFORMED ANSWER !"},
                                           RefusedCase{"rstruncated", "! SHORT ANSWER !"}),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.mode); });

// A requester that asks for the port again every time the engine looks cannot
// keep the line unpolled: every device is still asked once per lock period, so
// a change to battery comes within seconds of when it would without him.
TEST_F(EngineOnLine, PortAskedForAgainAndAgainStillPolls) {
  StartLine({{"A", 14, 1, "ploxa0"}, {"B", 14, 2, "ploxa0"}});
  ASSERT_TRUE(driver.RunUntil([this] { return Slot(0).CS == 0 && Slot(0).Data.Vin[0] == 230 && Slot(1).CS == 0; },
                              20));
  ASSERT_TRUE(sim->Mode(1, "battery"));
  CommandMailbox& mb = SMHeader->Mailbox;
  int turns = 0, held = 0;
  const int64_t start = ClockSeconds();
  bool onBattery = driver.RunUntil(
      [&] {
        ++turns;
        // Looks before the store below, which overwrites a granted lock with a new request.
        // Counting afterwards would find the 1 just written.
        if (__atomic_load_n(&mb.PortLock, __ATOMIC_ACQUIRE) == kMailboxLockGranted) ++held;
        __atomic_store_n(&mb.PortLock, 1, __ATOMIC_RELEASE);
        return (Slot(0).StatusWord & kStatusOnBattery) != 0;
      },
      30);
  EXPECT_TRUE(onBattery);
  EXPECT_LE(ClockSeconds() - start, 12);  // 6 s without the requester, 11 s with it
  // Of 40 turns, for example, more than 30 must have found the port granted. Without this the time
  // limit above could be met simply because the requester was hardly ever served.
  EXPECT_GT(held, turns * 3 / 4) << "the port was held nearly all the time";
}

TEST_F(EngineOnLine, ChangeOfOneDeviceIsNotLostBesideASteadyOne) {
  StartLine({{"Steady", 14, 1, "ploxa0"}, {"Changing", 14, 2, "ploxa0"}});
  INI.System.DelayOfAlarm = 3;
  ASSERT_TRUE(driver.RunUntil([this] { return Slot(0).CS == 0 && Slot(1).CS == 0; }, 20));
  ASSERT_TRUE(sim->Mode(2, "battery"));
  // Each answer of the steady device clears the pending change of its own slot. With one record
  // for both, it would also drop the change of slot 1 before the delay had passed, and the commit
  // would never come.
  EXPECT_TRUE(driver.RunUntil([this] { return Slot(1).StatusByte == 0x08; }, 30));
  EXPECT_STREQ(Slot(1).StatusText, "On battery - backup 30 min");
  EXPECT_NE(Slot(1).StatusWord & kStatusOnBattery, 0);
  EXPECT_EQ(Slot(0).StatusByte, 0);
  EXPECT_EQ(Slot(0).CS, 0);
}

struct FaultCase {
  const char* family;
  uint8_t type;
  const char* mode;
  uint8_t cs;          // communication status it ends in
  const char* text;    // communication text it ends with
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.family << " " << c.mode; }

class LineFaults : public EngineOnLine, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(LineFaults, EndInTheirCommunicationStatus) {
  const FaultCase& c = GetParam();
  StartLine({{"A", c.type, 1, c.family}, {"B", 14, 9, "ploxa0"}});
  ASSERT_TRUE(sim->Mode(1, c.mode));
  bool settled = driver.RunUntil(
      [this, &c] {
        // A zeroed slot already has CS 0, so the text is compared too: "OK" appears only once the
        // engine has written it. Slot 1 is part of the condition because the faulty device may
        // settle before the other one has been served.
        return Slot(0).CS == c.cs && strcmp(Slot(0).CommText, c.text) == 0 && Slot(1).Data.Vin[0] == 230;
      },
      120);
  EXPECT_TRUE(settled) << "CS " << int(Slot(0).CS) << " " << Slot(0).CommText;
  EXPECT_STREQ(Slot(0).CommText, c.text);
  EXPECT_EQ(Slot(1).Data.Vin[0], 230) << "the other device on the line is served";
  // Noise alone must not cost the device its answers, so its measurement has to arrive. In the
  // other cases LastAnswerTime still has the zero from SetUp.
  if (c.cs == 0) {
    EXPECT_TRUE(driver.RunUntil([this] { return Slot(0).Data.Vin[0] == 230; }, 30));
  } else {
    EXPECT_EQ(Slot(0).LastAnswerTime, 0) << "no answer was taken";
  }
}

// The same fault can end differently by family: nak leaves "! NAK !" on a varko21 but a time-out
// on a ploxa0. Answers with a wrong address count as no answer in both families.
INSTANTIATE_TEST_SUITE_P(Table, LineFaults,
                         ::testing::Values(FaultCase{"varko21", 21, "noise", 0, "OK"},
                                           FaultCase{"ploxa0", 14, "noise", 0, "OK"},
                                           FaultCase{"varko21", 21, "nak", kCsBadBeyondLimit, "! NAK !"},
                                           FaultCase{"varko21", 21, "badcheck", kCsBadBeyondLimit, "! BAD CRC !"},
                                           FaultCase{"ploxa0", 14, "badcheck", kCsBadBeyondLimit, "! BAD CRC !"},
                                           FaultCase{"varko30", 30, "wrongaddr", kCsTimeout, "! TIMEOUT !"},
                                           FaultCase{"ploxa1", 14, "wrongaddr", kCsTimeout, "! TIMEOUT !"},
                                           FaultCase{"ploxa0", 14, "nak", kCsTimeout, "! TIMEOUT !"}),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                           // Names such as "varko21_noise" need both parts, as noise, nak,
                           // badcheck and wrongaddr each occur twice and GoogleTest wants unique
                           // names.
                           return std::string(info.param.family) + "_" + info.param.mode;
                         });

// The daemon's two threads, on the engine's own clock.
TEST_F(EngineOnLine, TwoThreadsShareTheLine) {
  StartLine({{"P", 14, 1, "ploxa1"}, {"V", 21, 2, "varko21crc"}});
  bool done = driver.RunThreadedUntil(
      [this] { return Slot(0).Data.Vin[0] == 230 && Slot(1).Data.Vin[0] == 230 && Slot(1).CS == 0; }, 60);
  // Both threads have been joined by now, so the slots no longer change while they are checked.
  EXPECT_TRUE(done);
  EXPECT_EQ(Slot(0).CS, 0);
  EXPECT_EQ(Slot(0).PloxaVariant, 1);
}

// One run at the real pace: real clock, real sleeps.
TEST_F(EngineOnLine, RealPace) {
  // Null hooks bring back the real clock. Now still holds the manual start time and is reloaded
  // before the port opens, and a second driver is needed because the fixture's own one would go on
  // moving the manual clock.
  SetClockHooks(nullptr, nullptr, nullptr);
  Now = ClockSeconds();
  StartLine({{"P", 14, 1, "ploxa0"}, {"V", 21, 2, "varko21"}});
  EngineDriver real(nullptr);
  auto start = std::chrono::steady_clock::now();
  bool done = real.RunThreadedUntil(
      [this] { return Slot(0).Data.Vin[0] == 230 && Slot(1).Data.Vin[0] == 230 && Slot(1).CS == 0; }, 15);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_TRUE(done);
  EXPECT_GE(seconds, 2.0) << "one request per second and device";
}

}  // namespace
