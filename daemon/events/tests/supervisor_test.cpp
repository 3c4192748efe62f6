// The supervisor's pass over the devices: events and their pairs, job timers
// and actions, the shutdown countdown and its cancel.
#include <algorithm>
#include <string>
#include <vector>

#include "bounded_text.h"
#include "clock.h"
#include "events/event_seams.h"
#include "events/job_state.h"
#include "events/job_timers.h"
#include "events/supervisor.h"
#include "events_fixture.h"
#include "lang.h"
#include "logs/event_log.h"
#include "status_word.h"
#include "comm/ploxa_decode.h"
#include "wake.h"

namespace {

using Texts = std::vector<std::string>;

constexpr uint16_t kOnBattery = 0x0004;
constexpr uint16_t kBatteryLow = 0x0002;
constexpr uint16_t kCommLost = 0x8000;

class Events : public EventsFixture {
 protected:
  JobRecord& Job(int e) { return INI.Jobs[e]; }
  // A PLOXA UPS in slot 0 whose system shutdown follows the time on battery.
  UpsConfig& BatteryUps(uint16_t minutes) {
    UpsConfig& u = Device(0, "UPS-A", "PLOXA 10kVA-01");
    u.SystemShutdown = 1;
    u.SystemShutDelayAllow = 1;
    u.SystemShutdownDelay = minutes;
    return u;
  }
};

TEST_F(Events, ReturnEventWaitsForItsPartner) {
  Device(0, "UPS-A", "PLOXA 10kVA-01");
  Job(0).Log = 1;
  Job(1).Log = 1;
  Start();
  Turns(3);  // communication is fine from the start: event 1 is active but blocked
  EXPECT_TRUE(DeviceJobState[0][1].Active);
  EXPECT_TRUE(DeviceJobState[0][1].Blocked);
  EXPECT_TRUE(LogTexts().empty());
  SetWord(0, kCommLost);
  Turns(2);
  SetWord(0, 0);
  Turns(2);
  EXPECT_EQ(LogTexts(), (Texts{"00 Communication with the UPS lost [S]", "01 Communication with the UPS restored"}));
}

TEST_F(Events, CommunicationLostNamesTheLink) {
  struct Case {
    const char* name;
    uint16_t connection;
    uint8_t errors;
    const char* letter;
  } cases[] = {{"Serial", 0, 9, "S"}, {"Modem", 1, 0, "S"},       {"Remote", 3, 3, "R"},
               {"Snmp", 2, 0, "R"},   {"Password", 5, 255, "P"}, {"Silent", 4, 4, "N"}};
  for (int i = 0; i < 6; ++i) Device(i, cases[i].name, "PLOXA 10kVA-01", cases[i].connection);
  Job(0).Log = 1;
  Start();
  for (int i = 0; i < 6; ++i) {
    SM_DEV[i]->ErrorCount = cases[i].errors;
    SetWord(i, kCommLost);
  }
  Turns(1);
  const Texts log = NamedLogTexts();
  for (const Case& c : cases) {
    std::string line = std::string(c.name) + "|00 Communication with the UPS lost [" + c.letter + "]";
    EXPECT_EQ(std::count(log.begin(), log.end(), line), 1) << line;
  }
}

TEST_F(Events, DelaysAndIntervals) {
  Device(0, "UPS-A", "PLOXA 10kVA-01");
  Job(2).Log = 1;
  Job(2).LogDelay = 10;  // once, 10 s after the activation
  Job(2).LocalMessage = 1;
  Job(2).LocalMessageInterval = 60;  // at the activation, then every 60 s
  Job(3).Log = 256;                  // only the low 8 bits count: off
  Script("ups_loc.scr", "echo run >> \"$(dirname \"$1\")/loc.out\"");
  Start();
  SetWord(0, kOnBattery);
  Turns(1);
  EXPECT_EQ(Lines("loc.out").size(), 1u);
  Turns(9);
  EXPECT_TRUE(LogTexts().empty());
  Turns(1);
  EXPECT_EQ(LogTexts(), (Texts{"02 Mains failure - operation on battery"}));
  Turns(49);
  EXPECT_EQ(Lines("loc.out").size(), 1u);
  Turns(1);
  EXPECT_EQ(Lines("loc.out").size(), 2u);
  // A new activation waits its delay again and runs its once-actions again.
  SetWord(0, 0);
  Turns(1);
  SetWord(0, kOnBattery);
  Turns(10);
  EXPECT_EQ(Lines("loc.out").size(), 3u);
  EXPECT_EQ(LogTexts().size(), 1u);
  Turns(1);
  EXPECT_EQ(LogTexts().size(), 2u);
}

TEST_F(Events, CountdownShownAndCancelledWhenMainsReturns) {
  BatteryUps(5);
  Job(2).Log = 1;
  Job(3).Log = 1;
  Start();
  Turns(2);
  EXPECT_EQ(Countdown(), 0xFFFF);
  EXPECT_EQ(SM_DEV[0]->ShutdownRequired, 0xFFFF);
  SetWord(0, kOnBattery);
  Turns(1);
  EXPECT_EQ(Countdown(), 300);
  EXPECT_EQ(SM_DEV[0]->ShutdownRequired, 300);
  Turns(100);
  EXPECT_EQ(Countdown(), 200);
  SetWord(0, 0);
  Turns(1);
  EXPECT_EQ(Countdown(), 0xFFFF);
  EXPECT_EQ(SM_DEV[0]->ShutdownRequired, 0xFFFF);
  EXPECT_EQ(LogTexts(), (Texts{"02 Mains failure - operation on battery",
                               "03 Mains restored - return from battery operation"}));
}

TEST_F(Events, BatteryRules) {
  struct Case {
    uint8_t delayAllow, leadAllow;
    uint16_t delayMinutes, leadMinutes, battime, word;
    uint16_t countdown;      // after the first pass on battery
    const char* logEnding;   // of the procedure's line, "" when none starts
  } cases[] = {
      {0, 1, 0, 10, 25, kOnBattery, 900, ""},
      {0, 1, 0, 10, 10, kOnBattery, 0, "[2-1]"},
      {1, 1, 5, 10, 25, kOnBattery, 300, ""},
      {1, 1, 5, 10, 12, kOnBattery, 120, ""},
      {0, 1, 0, 10, 0, kOnBattery, 0xFFFF, ""},       // not reported yet
      {0, 1, 0, 10, 0xFFFF, kOnBattery, 0xFFFF, ""},  // unknown
      {1, 0, 0, 0, 0, kOnBattery, 0, "[2-0]"},
      {0, 0, 0, 0, 0, kOnBattery | kBatteryLow, 0, "[4]"},
      {1, 0, 2000, 0, 0, kOnBattery, 0xFFFF, ""},  // 120000 s: beyond what the header shows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.countdown);
    INI.Ups[0] = UpsConfig{};
    UpsConfig& u = BatteryUps(c.delayMinutes);
    u.SystemShutDelayAllow = c.delayAllow;
    u.SystemShutLeadAllow = c.leadAllow;
    u.SystemShutdownLead = c.leadMinutes;
    ResetSupervisor();
    Start();
    dir.Write("event.log", "");
    SM_DEV[0]->BatteryMinutes = c.battime;
    SetWord(0, c.word);
    Turns(1);
    EXPECT_EQ(Countdown(), c.countdown);
    if (c.logEnding[0] != '\0') {
      EXPECT_EQ(LogTexts(), (Texts{std::string("System shutdown procedure started             ") + c.logEnding}));
    } else {
      EXPECT_TRUE(LogTexts().empty());
    }
    SetWord(0, 0);
    Turns(1);
  }
}

TEST_F(Events, DisabledJobsKeepTheBatteryRule) {
  BatteryUps(1);
  INI.System.DisableJobs = 1;
  Job(2).Log = 1;
  Start();
  SetWord(0, kOnBattery);
  Turns(1);
  actual_ctrl_dev = 0;
  EXPECT_EQ(RunJobTimers(2), kJobsDisabled);
  actual_ctrl_dev = 0xFFFF;
  EXPECT_EQ(Countdown(), 60);
  Turns(60);
  EXPECT_EQ(LogTexts(), (Texts{"System shutdown procedure started             [2-0]"}));
}

TEST_F(Events, GroupMembers) {
  BatteryUps(1);
  INI.System.EnabledGroups = 1;
  INI.System.DeviceActions = 1;
  INI.Groups[4].Members[7] = 1;  // a member even of a group without a name
  Job(2).Log = 1;
  Job(3).Log = 1;
  Start();
  SetWord(0, kOnBattery);
  Turns(70);
  actual_ctrl_dev = 0;
  EXPECT_EQ(DeviceEvents(), 1);
  actual_ctrl_dev = 0xFFFF;
  // The events are active and arm their partners, but run no jobs and no
  // battery rule.
  EXPECT_TRUE(DeviceJobState[0][2].Active);
  EXPECT_FALSE(DeviceJobState[0][3].Blocked);
  EXPECT_EQ(Countdown(), 0xFFFF);
  EXPECT_TRUE(LogTexts().empty());

  // Without single-UPS shutdown the jobs run, but a Shutdown action does not.
  INI.System.DeviceActions = 0;
  INI.System.DisableShutdownForSingleUPS = 1;
  Job(0).Shutdown = 1;
  Job(0).Log = 1;
  Start();
  SetWord(0, kCommLost | kOnBattery);
  Turns(2);
  actual_ctrl_dev = 0;
  EXPECT_EQ(DeviceEvents(), 2);
  actual_ctrl_dev = 0xFFFF;
  EXPECT_NE(DeviceJobState[0][0].Slots[kActShutdown].LastRun, 0);
  EXPECT_EQ(Countdown(), 0xFFFF);
  EXPECT_EQ(LogTexts(), (Texts{"00 Communication with the UPS lost [S]", "02 Mains failure - operation on battery"}));
}

TEST_F(Events, ModularSystemEvents) {
  Device(0, "JQW", "VARKO5-system-01");
  INI.JobsJQW[0].Log = 1;
  INI.JobsJQW[1].Log = 1;
  INI.JobsJQW[2].Log = 1;
  Start();
  ASSERT_EQ(SM_DEV[0]->DeviceType, 24);
  SM_DEV[0]->Data.Jqw.JqwSystemBits[5] = 0x10;  // byte 223 bit 4
  Turns(1);
  EXPECT_TRUE(SystemJobState[0][0].Active);
  EXPECT_FALSE(SystemJobState[0][1].Active);
  SM_DEV[0]->Data.Jqw.JqwSystemBits[5] = 0;
  SM_DEV[0]->Data.JqwCabinet[3].Flags[4] = 0x04;  // a cabinet's bit 2: event 2
  Turns(1);
  EXPECT_EQ(LogTexts(), (Texts{std::string("00 SystemJQW ") + LangText(185),
                               std::string("01 SystemJQW ") + LangText(186),
                               std::string("02 SystemJQW ") + LangText(187)}));
}

TEST_F(Events, PassesAndSeams) {
  static int stsCalls, kzdCalls, laterCalls;
  stsCalls = kzdCalls = laterCalls = 0;
  Seams.processType30 = [] { ++stsCalls; };
  Seams.processType31 = [] { ++kzdCalls; };
  Seams.schedulerTick = [] { ++laterCalls; };
  Seams.updateHtml = [] { ++laterCalls; };
  Seams.groupEvents = [] { ++laterCalls; };
  INI.System.EnabledGroups = 1;
  Device(0, "STS", "VARKO3-switch-1");
  Device(1, "KZD", "VARKO4-modules-1");
  Start();
  SMHeader->ShutdownCountdown = 1234;
  Turns(3);
  EXPECT_EQ(stsCalls, 3);
  EXPECT_EQ(kzdCalls, 3);
  EXPECT_EQ(laterCalls, 0);
  EXPECT_EQ(Countdown(), 1234);  // only UPS devices feed the countdown

  Device(2, "UPS", "PLOXA 10kVA-01");
  Start();
  Turns(1);
  EXPECT_EQ(laterCalls, 3);
  EXPECT_EQ(Countdown(), 0xFFFF);
  // A second call within the same second refreshes the heartbeat only.
  SMHeader->Heartbeat = 0;
  SMHeader->Running = 0;
  EXPECT_EQ(Supervisor(), 0);
  EXPECT_EQ(SMHeader->Heartbeat, Now);
  EXPECT_EQ(SMHeader->Running, 1);
  EXPECT_EQ(laterCalls, 3);
}

TEST_F(Events, SensorEventsThroughTheirSeam) {
  Device(0, "UPS-A", "PLOXA 10kVA-01");
  Job(22).Log = 1;
  Job(24).Log = 1;
  static int hot;
  hot = 1;
  Seams.sensorEvent = [](int e) { return (e == 22 && hot) || (e == 24 && !hot) ? 1 : 0; };
  Start();
  Turns(1);  // sensor records absent: 22 events only
  EXPECT_TRUE(LogTexts().empty());
  SM_DEV[0]->Data.Sensors[0].Kind = 0;
  Turns(1);
  hot = 0;
  Turns(1);
  ASSERT_EQ(LogTexts().size(), 2u);
  EXPECT_EQ(LogTexts()[0].substr(0, 3), "22 ");
  EXPECT_EQ(LogTexts()[1].substr(0, 3), "24 ");
}

TEST_F(Events, JobStateFromTheJobFiles) {
  Device(0, "UPS", "PLOXA 10kVA-01");
  Device(1, "STS", "VARKO3-switch-1");
  Device(2, "KZD", "VARKO4-modules-1");
  Device(3, "JQW", "VARKO5-system-01");
  INI.Jobs[5].Execute = 0x0101;
  INI.Jobs[5].ExecuteDelay = 7;
  INI.Jobs[5].ExecuteInterval = 9;
  INI.Jobs[5].Shutdown = 1;
  INI.Jobs[5].ShutdownDelay = 4;
  INI.JobsSTS[31].SMS = 1;
  INI.JobsKZD[35].Email = 1;
  INI.JobsJQW[11].LocalMessage = 2;
  INI.Groups[9].Events[63].Job.NetMessage = 1;
  Start();
  const ActionSlot& exec = DeviceJobState[0][5].Slots[kActExecute];
  EXPECT_EQ(exec.Enabled, 1);
  EXPECT_EQ(exec.Delay, 7);
  EXPECT_EQ(exec.Interval, 9);
  EXPECT_EQ(DeviceJobState[0][5].Slots[kActShutdown].Interval, 0);  // no interval
  struct Shape {
    int device, event;
    uint8_t negate, blocked;
    uint16_t text;
  } shapes[] = {{0, 0, 0, 0, 15},   {0, 9, 1, 1, 31},    {0, 23, 0, 0, 156}, {0, 24, 0, 1, 157},
                {0, 29, 0, 1, 162}, {1, 0, 0, 0, 197},   {1, 1, 1, 1, 198},  {1, 2, 0, 0, 163},
                {1, 23, 1, 1, 184}, {1, 26, 0, 1, 157},  {1, 30, 0, 0, 161}, {2, 27, 1, 1, 226},
                {2, 28, 0, 0, 155}, {2, 33, 0, 1, 160},  {2, 35, 0, 1, 162}, {3, 21, 1, 1, 43}};
  for (const Shape& s : shapes) {
    const JobState& j = DeviceJobState[s.device][s.event];
    EXPECT_EQ(j.Negate, s.negate) << s.device << "/" << s.event;
    EXPECT_EQ(j.Blocked, s.blocked) << s.device << "/" << s.event;
    EXPECT_EQ(j.TextNumber, s.text) << s.device << "/" << s.event;
  }
  EXPECT_EQ(DeviceJobState[1][31].Slots[kActSms].Enabled, 1);
  EXPECT_EQ(DeviceJobState[2][35].Slots[kActEmail].Enabled, 1);
  EXPECT_EQ(SystemJobState[3][11].Slots[kActLocalMessage].Enabled, 2);
  EXPECT_EQ(SystemJobState[3][11].TextNumber, 196);
  EXPECT_EQ(SystemJobState[3][11].Negate, 1);
  EXPECT_EQ(SystemJobState[3][12].Slots[kActLocalMessage].Enabled, 0);
  EXPECT_EQ(SystemJobState[0][11].TextNumber, 0);  // system texts only for modular systems
  EXPECT_EQ(SystemJobState[1][1].Negate, 0);       // and no system events for STS
  EXPECT_EQ(GroupJobState[9][63].Slots[kActNetMessage].Enabled, 1);
  // Out of range: ignored.
  InitDeviceJobs(-1);
  InitDeviceJobs(16);
  actual_ctrl_dev = 16;
  EXPECT_EQ(RunJobTimers(2), kJobsRan);
  EXPECT_EQ(DeviceEvents(), 0);
  actual_ctrl_dev = 0;
  EXPECT_EQ(RunJobTimers(36), kJobsRan);
  EXPECT_EQ(RunJobTimers(-1), kJobsRan);
  ExecuteAction(2, 7, 0);
  ExecuteAction(2, -1, 0);
  actual_ctrl_dev = 0xFFFF;
}

}  // namespace

namespace {

// A PLOXA answer of device address 1 with the status byte given (bit 3: on battery).
std::vector<uint8_t> PloxaAnswer(uint8_t status) {
  std::vector<uint8_t> a(103, 0);
  a[0] = 0xC1;
  a[1] = 0x67;
  a[2] = 104;  // 10 kVA single-phase
  a[31] = status;
  a[73] = 230;
  return a;
}

}  // namespace

// The answer that commits a mains failure is judged at once: its event-log
// line comes from a pass in the same second, with no further tick of the clock.
TEST_F(Events, CommittedMainsFailureLoggedInTheSamePass) {
  Device(0, "UPS-A", "PLOXA 10kVA-01").Address = 1;
  INI.System.DelayOfAlarm = 0;
  Job(2).Log = 1;
  Start();
  SM_DEV[0]->SerialAddress = 1;
  const std::vector<uint8_t> battery = PloxaAnswer(0x08);
  Turns(1);
  DecodeDeviceDataC0(0, battery.data(), battery.size());  // first sight: pending
  Turns(1);  // a pass in the next second: nothing committed yet
  EXPECT_TRUE(LogTexts().empty());
  TakeRing(MainWake);
  const int64_t second = ClockSeconds();
  DecodeDeviceDataC0(0, battery.data(), battery.size());  // the same again: committed
  EXPECT_TRUE(TakeRing(MainWake));  // the main loop is woken ...
  Supervisor();                     // ... and its pass judges the change
  EXPECT_EQ(ClockSeconds(), second);
  EXPECT_EQ(LogTexts(), (Texts{"02 Mains failure - operation on battery"}));
  Supervisor();  // a second pass in that second, without a commit, does nothing
  EXPECT_EQ(LogTexts().size(), 1u);
}
