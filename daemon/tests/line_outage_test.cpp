// A power outage seen through the daemon process: a daemon started again while
// the UPS is on battery and low, and a UPS whose status answer cannot be read
// or that goes silent while it is on battery and low.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "daemon_fixture.h"
#include "daemon_process.h"
#include "product_time.h"
#include "lang.h"
#include "segment_view.h"
#include "shm/shm_layout.h"

namespace {
using namespace product_time;

std::string Text(int n) {
  static bool loaded = false;
  if (!loaded) {
    TempProgramDir d;
    loaded = LoadShippedTexts(d, kLangDaemon, 0);
  }
  return LangText(n);
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// The UPS's event-log lines: "UPS-B            02 Mains failure ...".
std::string UpsLine(int code, int text) {
  char head[40];
  snprintf(head, sizeof head, "%-16s %02d ", "UPS-B", code);
  return head + Text(text);
}
std::string Failure() { return UpsLine(2, 17); }
std::string Restored() { return UpsLine(3, 18); }
std::string Low() { return UpsLine(4, 19); }
std::string NoLongerLow() { return UpsLine(5, 20); }
std::string CommLost() { return UpsLine(0, 15) + " [S]"; }
std::string CommBack() { return UpsLine(1, 16); }

constexpr int kDelayOfAlarm = 5;
constexpr int kCheckRateS = 1;  // [Serial] CheckRate of the line below
// Steps of a VARKO UPS's request sequence (GI, GN, RS, RE, RC).
constexpr uint8_t kStepRe = 3;
constexpr uint8_t kStepRc = 4;
constexpr uint16_t kCommLostBit = 0x8000;

class LineOutage : public DaemonProcessTest {
 protected:
  struct Unit {
    const char* name;
    const char* type;
    int address;
    const char* family;
  };

  // The units on one line, a delay before each alarm as the sample has it,
  // and every UPS condition and its end in the event log.
  unsigned short Start(unsigned salt, const std::vector<Unit>& units, const std::string& upsMode) {
    const unsigned short port = TestPort(salt);
    std::string devices;
    std::vector<std::string> sim = {"--control", dir.file("ctl"), "--record", dir.file("record.txt")};
    for (size_t i = 0; i < units.size(); ++i) {
      devices += "[UPS_0" + std::to_string(i) + "]\nName=\"" + units[i].name + "\"\nType=\"" + units[i].type +
                 "\"\nConnection=0\nPort=\"" + dir.file("ups-link") + "\"\nAddress=" +
                 std::to_string(units[i].address) + "\n";
      sim.push_back(std::to_string(units[i].address) + ":" + units[i].family);
    }
    dir.CopyLanguage();
    dir.Write("dravel.ini",
              "[System]\nName=\"Lab\"\nLanguage=0\nEventLog=2\nDataLog=0\nEnabledGroups=0\nHibernateSupport=0\n"
              "Nodemon=1\nDebugLog=1\nDebugMode=3\nDelayOfAlarm=" + std::to_string(kDelayOfAlarm) + "\n"
              "[Serial]\nDevice=\"AUTO\"\nCheckRate=1\n[Network]\nCheckRate=5\nServer=0\nPort=" +
                  std::to_string(port) + "\n[EmailConfig]\nAllowed=0\n[SMSConfig]\nAllowed=0\n" + devices);
    dir.Write("jobs.ini", "[Job_00]\nLog=1\n[Job_01]\nLog=1\n[Job_02]\nLog=1\n[Job_03]\nLog=1\n"
                          "[Job_04]\nLog=1\n[Job_05]\nLog=1\n");
    StartSimulator(UPSSIM_PATH, sim);
    if (!upsMode.empty()) {
      EXPECT_TRUE(Simulate("2 " + upsMode));
    }
    daemon_ = StartDaemonProcess(dir, {});
    return port;
  }

  // Status requests (RS) the UPS at address 2 was sent so far.
  size_t StatusRequests() { return Count("\n" + dir.Read("record.txt"), "\n2 02 20 23 52 53 "); }

  std::string Log() { return dir.Read("event.log"); }
  bool Logged(const std::string& line, size_t from = 0) { return Log().find(line, from) != std::string::npos; }
};

// Killed while the UPS is on battery and low, started again with the segment
// the dead daemon left (a viewer holds it): the new daemon reports each
// condition once, from the UPS's own status answer, and no return that never
// happened, while its other devices on the line answer before the UPS's
// status does.
TEST_F(LineOutage, RestartDuringAnOutageReportsOnlyWhatIs) {
  const unsigned short port =
      Start(111,
            {{"UPS-B", "VARKO 6kVA-0021", 2, "varko21"}, {"Switch", "VARKO3-switch-1", 3, "varko30"},
             {"Modules", "VARKO4-modules-1", 4, "varko31"}},
            "lowbattery");
  SegmentView view(port);
  ASSERT_TRUE(WaitForProduct([&] { return view.Attach() != nullptr && view.header->Running == 1; }, kStartMs));
  ASSERT_TRUE(WaitForProduct([&] { return Logged(Failure()) && Logged(Low()); }, EventMs(3, kCheckRateS, kDelayOfAlarm)))
      << Log();

  // Killed just after it read the UPS's status: its first answers after the
  // restart are the UPS's other answers, the status comes a round later.
  ASSERT_TRUE(WaitForProduct([&] { return view.Slot(0)->NP == kStepRe; }, LinePassMs(3, kCheckRateS)));
  ASSERT_EQ(kill(daemon_, SIGKILL), 0);
  ASSERT_EQ(WaitExit(daemon_, 10000), 128 + SIGKILL);
  daemon_ = -1;
  sleep(1);  // the restart's own delay
  const size_t from = Log().size();
  daemon_ = StartDaemonProcess(dir, {});
  ASSERT_TRUE(WaitForProduct([&] { return Logged(Failure(), from) && Logged(Low(), from); },
                             kStartMs + EventMs(3, kCheckRateS, kDelayOfAlarm)))
      << Log();
  // Settled: the UPS's status read twice more and every alarm delay run out,
  // so any change the daemon still held back has been committed by now.
  const size_t asked = StatusRequests();
  const int64_t seen = view.header->Heartbeat;
  ASSERT_TRUE(WaitForProduct(
      [&] { return StatusRequests() >= asked + 2 && view.header->Heartbeat >= seen + 2 * kDelayOfAlarm + 2; },
      2 * LinePassMs(3, kCheckRateS) + (2 * kDelayOfAlarm + 2) * 1000));
  const std::string since = Log().substr(from);
  EXPECT_EQ(Count(since, Failure()), 1u) << since;
  EXPECT_EQ(Count(since, Low()), 1u) << since;
  EXPECT_EQ(Count(since, Restored()), 0u) << since;
  EXPECT_EQ(Count(since, NoLongerLow()), 0u) << since;
  EXPECT_EQ(Count(since, CommLost()), 0u) << since;
  EXPECT_EQ(StopDaemon(10000), 90);
}

// A UPS on battery and low whose status answer cannot be read (its other
// answers decode), or that answers nothing at all: lost within its
// lost-communication time, with no failure reported before (nothing read says
// so); back, and then the failure and the low battery, once its status reads
// again. Only a refused status answer is named as such; a silent UPS is a
// time-out from the first moment of its loss.
struct StatusCase {
  const char* mode;
  bool refused;  // status answers came and were refused
  const char* commText;
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.mode; }

class UnreadStatus : public LineOutage, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(UnreadStatus, LostInItsTimeAndTheFailureOnceRead) {
  const StatusCase& c = GetParam();
  const unsigned short port = Start(112, {{"UPS-B", "VARKO 6kVA-0021", 2, "varko21"}}, "");
  SegmentView view(port);
  ASSERT_TRUE(WaitForProduct([&] { return view.Attach() != nullptr && view.header->Running == 1; }, kStartMs));
  SMDevice* ups = view.Slot(0);
  ASSERT_TRUE(WaitForProduct([&] { return ups->CS == 0 && StatusRequests() > 0 && ups->LastAnswerTime != 0; },
                             LinePassMs(1, kCheckRateS)));
  // A lost device is one whose status was not read for (CheckRate + 4) s
  // times its retries, one round of a line of one device each.
  const int64_t lostSeconds = (1 + 4) * (ups->RetryLimit + 1);

  // The change comes after an answer that followed a status answer, so the
  // status is the answer the UPS stopped giving last.
  ASSERT_TRUE(WaitForProduct([&] { return ups->NP == kStepRc; }, LinePassMs(1, kCheckRateS)));
  ASSERT_TRUE(Simulate(std::string("2 lowbattery\n2 ") + c.mode));
  const time_t changed = time(nullptr);
  bool namedRefused = false;
  ASSERT_TRUE(WaitForProduct(
      [&] {
        if (std::string(ups->StatusText, strnlen(ups->StatusText, sizeof ups->StatusText)) == "Status answer RS refused")
          namedRefused = true;
        return (ups->StatusWord & kCommLostBit) != 0 && ups->CS > 200;
      },
      static_cast<int>(lostSeconds) * 1000 + LinePassMs(1, kCheckRateS)))
      << Log();
  EXPECT_LE(time(nullptr) - changed, lostSeconds + 8);
  ASSERT_TRUE(WaitForProduct([&] { return Logged(CommLost()); }, kPassMs)) << Log();
  const std::string atLoss = Log();
  EXPECT_FALSE(Logged(Failure())) << atLoss;
  EXPECT_FALSE(Logged(Low())) << atLoss;
  EXPECT_EQ(std::string(ups->CommText, strnlen(ups->CommText, sizeof ups->CommText)), c.commText);
  if (c.refused) {
    EXPECT_EQ(ups->CS, 253);
    EXPECT_STREQ(ups->StatusText, "Status answer RS refused");
  } else {
    EXPECT_EQ(ups->CS, 254);
    EXPECT_STREQ(ups->StatusText, "Communication lost");
    EXPECT_FALSE(namedRefused) << "a silent UPS refused nothing";
    EXPECT_EQ(atLoss.find("Status answer"), std::string::npos) << atLoss;
  }

  // Read again: back, then what it reports, each once, and no return.
  ASSERT_TRUE(Simulate("2 lowbattery"));
  ASSERT_TRUE(WaitForProduct([&] { return Logged(Failure()) && Logged(Low()); }, EventMs(1, kCheckRateS, kDelayOfAlarm)))
      << Log();
  const std::string log = Log();
  ASSERT_NE(log.find(CommBack()), std::string::npos) << log;
  EXPECT_LT(log.find(CommLost()), log.find(CommBack())) << log;
  EXPECT_LT(log.find(CommBack()), log.find(Failure())) << log;
  EXPECT_EQ(Count(log, Failure()), 1u) << log;
  EXPECT_EQ(Count(log, Restored()), 0u) << log;
  EXPECT_EQ(ups->CS, 0);
  EXPECT_EQ(StopDaemon(10000), 90);
}

INSTANTIATE_TEST_SUITE_P(Modes, UnreadStatus,
                         ::testing::Values(StatusCase{"rsbadcheck", true, "! BAD CRC !"},
                                           StatusCase{"rstruncated", true, "! SHORT ANSWER !"},
                                           StatusCase{"rsliteral", true, "! MALFORMED ANSWER !"},
                                           StatusCase{"silent", false, "! TIMEOUT !"}),
                         [](const ::testing::TestParamInfo<StatusCase>& i) { return std::string(i.param.mode); });

}  // namespace
