// Parallel groups: group events counting the members' events with their
// quantifiers, redundancy overload, the two group shutdown rules and the
// group jobs, on device slots of the real segment written by the test.
#include <initializer_list>
#include <string>
#include <vector>

#include "bounded_text.h"
#include "events/events_wiring.h"
#include "events/group_events.h"
#include "events/job_state.h"
#include "events/redundancy.h"
#include "events_fixture.h"

namespace {

using Texts = std::vector<std::string>;
using Frame = std::vector<uint8_t>;

constexpr uint16_t kOnBattery = 0x0004;
constexpr uint16_t kCommLost = 0x8000;
constexpr uint16_t kTypeOnBattery = 3;  // device event 2
constexpr uint16_t kTypeMainsBack = 4;  // device event 3
constexpr uint16_t kTypeOverload = 23;
constexpr uint16_t kTypeNoOverload = 24;

Frame PloxaFrame(uint8_t address, uint8_t command, uint16_t value) {
  Frame f = {static_cast<uint8_t>(0xB0 + address), command, static_cast<uint8_t>(value & 0xFF),
             static_cast<uint8_t>(value >> 8)};
  f.push_back(static_cast<uint8_t>(f[0] + f[1] + f[2] + f[3]));
  return f;
}

class Groups : public EventsFixture {
 protected:
  void SetUp() override {
    EventsFixture::SetUp();
    InstallDeviceGroupSeams();
    INI.System.EnabledGroups = 1;
  }
  // PLOXA UPS devices in slots 0..count-1 (serial addresses 1..count).
  void Units(int count) {
    for (int i = 0; i < count; ++i) Device(i, ("UPS-" + std::to_string(i)).c_str(), "PLOXA 10kVA-01");
  }
  GroupConfig& Group(int g, const char* name, std::initializer_list<uint16_t> members) {
    GroupConfig& group = INI.Groups[g];
    StoreField(group.Name, sizeof group.Name, name);
    int m = 0;
    for (uint16_t v : members) group.Members[m++] = v;
    return group;
  }
  // Group event e with its condition slots as (type, priority) pairs.
  GroupEventRecord& Event(int g, int e, std::initializer_list<std::pair<uint16_t, uint16_t>> slots) {
    GroupEventRecord& r = INI.Groups[g].Events[e];
    int c = 0;
    for (auto [type, priority] : slots) {
      r.Type[c] = type;
      r.Priority[c++] = priority;
    }
    return r;
  }
  // The first count devices on battery, the others on mains.
  void OnBattery(int count, int devices) {
    for (int i = 0; i < devices; ++i) SetWord(i, i < count ? kOnBattery : 0);
  }
  // The first system shutdown procedure of the test: its log line ends in
  // ending (unless empty), and its UPS-off frames. (While its cause stays, the
  // further device slots of the same main-loop turn start it again.)
  void ExpectFirstProcedure(const std::string& ending, const std::vector<Frame>& frames) {
    if (!ending.empty()) {
      ASSERT_FALSE(LogTexts().empty());
      EXPECT_EQ(LogTexts().front(), "System shutdown procedure started             " + ending);
    }
    ASSERT_GE(Peer.frames.size(), frames.size());
    EXPECT_EQ(std::vector<Frame>(Peer.frames.begin(), Peer.frames.begin() + frames.size()), frames);
  }
  std::string ActiveEvents(int g, int count) const {
    std::string s;
    for (int e = 0; e < count; ++e) s += GroupJobState[g][e].Active ? '1' : '0';
    return s;
  }
};

TEST_F(Groups, QuantifiersCountTheMembersWithTheEvent) {
  Units(4);
  Group(0, "Parallel", {1, 2, 3, 4});
  const uint16_t quantifiers[] = {2, 102, 254, 255, 0, 300};
  for (int e = 0; e < 6; ++e) Event(0, e, {{kTypeOnBattery, quantifiers[e]}});
  INI.Groups[0].Events[1].Job.Log = 1;
  StoreField(INI.Groups[0].Events[3].Job.Message, sizeof INI.Groups[0].Events[3].Job.Message, "All $NAME on battery");
  INI.Groups[0].Events[3].Job.Log = 1;
  Start();
  // Members on battery -> events 0..5: exactly 2, at least 2, all but one,
  // all, none, an unknown quantifier.
  const struct {
    int onBattery;
    const char* active;
  } cases[] = {{0, "000010"}, {1, "000000"}, {2, "110000"}, {3, "011000"}, {4, "011100"}, {1, "000000"}};
  for (const auto& c : cases) {
    OnBattery(c.onBattery, 4);
    Turns(1);
    EXPECT_EQ(ActiveEvents(0, 6), c.active) << c.onBattery << " on battery";
    EXPECT_EQ(GroupJobState[0][0].Members, 4);
    EXPECT_EQ(GroupJobState[0][0].MembersActive, c.onBattery);
  }
  // The group names its log lines; an event without a message has its own text.
  EXPECT_EQ(NamedLogTexts(), (Texts{"Parallel|01 Group event 01", "Parallel|03 All Parallel on battery"}));
}

TEST_F(Groups, LostMembersAndUnarmedEvents) {
  Units(4);
  Group(0, "Parallel", {1, 2, 3, 4});
  Event(0, 0, {{kTypeOnBattery, 3}});
  Event(0, 1, {{kTypeMainsBack, 255}});
  Event(0, 2, {{kTypeOnBattery, 102}, {1, 1}});  // and exactly one without communication
  Start();
  OnBattery(2, 4);
  SetWord(2, kCommLost);
  Turns(1);
  EXPECT_EQ(ActiveEvents(0, 3), "001");
  // A member without communication may be on battery unseen.
  INI.System.LostCommRaiseAlarm = 1;
  Turns(1);
  EXPECT_EQ(ActiveEvents(0, 3), "101");
  EXPECT_EQ(GroupJobState[0][0].MembersActive, 3);
  EXPECT_EQ(GroupJobState[0][0].MembersLost, 1);
  // "Mains restored" of a member counts only once that member has been on
  // battery: at start-up it is active but not armed.
  INI.System.LostCommRaiseAlarm = 0;
  Start();
  OnBattery(0, 4);
  Turns(1);
  EXPECT_EQ(ActiveEvents(0, 2), "00");
  for (int k = 1; k <= 4; ++k) {
    OnBattery(k, 4);
    Turns(1);
  }
  OnBattery(0, 4);
  Turns(1);
  EXPECT_EQ(ActiveEvents(0, 2), "01");
}

TEST_F(Groups, MembersOutOfRangeAreRefused) {
  Units(3);
  // 17 and 0xFFFF name no slot, 9 a slot without a device: none is a member.
  GroupConfig& group = Group(0, "Parallel", {1, 17, 0xFFFF, 9, 2});
  group.AllowedSystemShutdown = 1;
  group.SystemShutdownDelay = 1;
  group.AllowedBatteryShutdown = 1;
  group.RedundancyLevel = 1;
  group.BatteryRuntimeShutdown = 5;
  Event(0, 0, {{kTypeOnBattery, 255}});
  Event(0, 1, {{kTypeNoOverload, 0}});
  // A group whose entries name no device never counts as all on battery ...
  GroupConfig& empty = Group(1, "Nothing", {0, 20, 12});
  empty.AllowedSystemShutdown = 1;
  empty.SystemShutdownDelay = 1;
  Event(1, 0, {{kTypeOnBattery, 255}});  // nor are all (or none) of them on battery
  Event(1, 1, {{kTypeOnBattery, 0}});
  Start();
  for (int i = 0; i < 2; ++i) {
    SM_DEV[i]->Data.NominalPower = 30;
    SM_DEV[i]->BatteryMinutes = 20 + i;
  }
  OnBattery(2, 3);
  Turns(1);
  EXPECT_EQ(ActiveEvents(0, 2), "11");
  EXPECT_EQ(GroupJobState[0][0].Members, 2);
  EXPECT_EQ(GroupRuntimeOrder(0), 21);
  EXPECT_EQ(Countdown(), 60);  // group 0: all (both) on battery
  EXPECT_EQ(GroupAllOnBatterySince(1), 0);
  EXPECT_EQ(ActiveEvents(1, 2), "00");
  EXPECT_EQ(GroupRuntimeOrder(10), 0xFFFF);
  EXPECT_EQ(GroupRuntimeOrder(-1), 0xFFFF);
  EXPECT_EQ(CalculateRedundancyOverload(0, 64, 0), 0);
  EXPECT_EQ(CalculateRedundancyOverload(0, 0, 6), 0);
}

TEST_F(Groups, RedundancyOverload) {
  struct Unit {
    uint8_t type;  // 14 PLOXA, 21 VARKO, 24 JQW
    uint16_t nominal, code, load1, load3;
  };
  const struct Case {
    const char* what;
    Unit a, b;
    uint16_t level;
    bool overload;
  } cases[] = {
      {"11000 VA over 90 % of one unit", {14, 30, 0, 60, 0}, {14, 30, 0, 50, 0}, 1, true},
      {"no unit lost", {14, 30, 0, 60, 0}, {14, 30, 0, 50, 0}, 0, false},
      {"within one unit", {14, 30, 0, 40, 0}, {14, 30, 0, 40, 0}, 1, false},
      {"any phase counts", {14, 30, 0, 0, 60}, {14, 30, 0, 0, 50}, 1, true},
      {"all units lost", {14, 30, 0, 10, 0}, {14, 30, 0, 10, 0}, 2, true},
      {"more units lost than there are", {14, 30, 0, 10, 0}, {14, 30, 0, 10, 0}, 5, true},
      {"the largest unit is lost", {14, 60, 0, 10, 0}, {14, 30, 0, 80, 0}, 1, true},
      {"nominal power from the power code", {14, 0, 3300, 60, 0}, {14, 0, 300, 50, 0}, 1, true},
      {"no nominal power", {14, 0, 0, 60, 0}, {14, 30, 0, 50, 0}, 1, false},
      {"a VARKO UPS", {21, 30, 0, 60, 0}, {14, 30, 0, 50, 0}, 1, true},
      {"a modular system cannot be judged", {24, 30, 0, 60, 0}, {14, 30, 0, 50, 0}, 1, false},
  };
  const char* typeText[] = {"PLOXA 10kVA-01", "VARKO1-ups-001", "VARKO5-system-01"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    INI.Groups[0] = GroupConfig{};
    Group(0, "Parallel", {1, 2});
    Event(0, 0, {{kTypeOverload, c.level}});
    Event(0, 1, {{kTypeNoOverload, c.level}});
    int i = 0;
    for (const Unit& u : {c.a, c.b}) {
      Device(i, i == 0 ? "A" : "B", typeText[u.type == 14 ? 0 : u.type == 21 ? 1 : 2]);
      ++i;
    }
    Start();
    i = 0;
    for (const Unit& u : {c.a, c.b}) {
      ASSERT_EQ(SM_DEV[i]->DeviceType, u.type);
      DeviceData& d = SM_DEV[i++]->Data;
      d.NominalPower = u.nominal;
      d.NominalCode = u.code;
      d.Load[0] = u.load1;
      d.Load[2] = u.load3;
    }
    Turns(1);
    EXPECT_EQ(ActiveEvents(0, 2), c.overload ? "10" : "01");
    // A nominal power derived from the power code is kept in the device data.
    if (c.a.nominal == 0 && c.a.code != 0) {
      EXPECT_EQ(SM_DEV[0]->Data.NominalPower, 30);
      EXPECT_EQ(SM_DEV[1]->Data.NominalPower, 30);
    }
  }
}

TEST_F(Groups, BatteryTimeAtTheRedundancyLevel) {
  Units(3);
  GroupConfig& group = Group(0, "Parallel", {1, 2, 3});
  group.AllowedBatteryShutdown = 1;
  group.RedundancyLevel = 1;
  group.BatteryRuntimeShutdown = 10;
  group.AllowedUPSShutdown = 1;
  group.UPSShutdownDelay = 90;
  Start();
  const struct {
    uint16_t minutes[3];  // 0 on mains
    uint16_t countdown;
  } cases[] = {
      {{12, 30, 8}, 120},          // ordered 8, 12, 30: the second is 12
      {{0, 30, 0}, 0xFFFF},        // one on battery: no value at level 1
      {{0xFFFF, 30, 0}, 0xFFFF},   // an unknown time is left out
      {{40, 40, 0}, 1800},
  };
  for (const auto& c : cases) {
    for (int i = 0; i < 3; ++i) {
      SM_DEV[i]->BatteryMinutes = c.minutes[i];
      SetWord(i, c.minutes[i] != 0 ? kOnBattery : 0);
    }
    Turns(1);
    EXPECT_EQ(Countdown(), c.countdown) << c.minutes[0] << "/" << c.minutes[1] << "/" << c.minutes[2];
  }
  // Below a minute left: the system shutdown, with UPS off to the members.
  SM_DEV[0]->BatteryMinutes = 10;
  SM_DEV[1]->BatteryMinutes = 10;
  Turns(1);
  ExpectFirstProcedure("[201]", {PloxaFrame(1, 0x06, 90), PloxaFrame(2, 0x06, 90), PloxaFrame(3, 0x06, 90)});
}

TEST_F(Groups, AllMembersOnBatteryEachGroupItsOwnTime) {
  Units(4);
  GroupConfig& a = Group(0, "A", {1, 2});
  a.AllowedSystemShutdown = 1;
  a.SystemShutdownDelay = 2;
  a.AllowedUPSShutdown = 1;
  a.AllowedUPSReboot = 1;
  a.UPSShutdownDelay = 60;
  GroupConfig& b = Group(1, "B", {3, 4});
  b.AllowedSystemShutdown = 1;
  b.SystemShutdownDelay = 1;
  Start();
  SetWord(0, kOnBattery);
  Turns(5);
  EXPECT_EQ(Countdown(), 0xFFFF);  // one of two is not all
  SetWord(1, kOnBattery);
  Turns(1);
  EXPECT_EQ(Countdown(), 120);
  const int64_t aSince = GroupAllOnBatterySince(0);
  Turns(30);
  SetWord(2, kOnBattery);
  SetWord(3, kOnBattery);
  Turns(1);
  EXPECT_EQ(Countdown(), 60);
  EXPECT_EQ(GroupAllOnBatterySince(1), aSince + 31);
  SetWord(3, 0);  // B is back: A's time counts again
  Turns(1);
  EXPECT_EQ(Countdown(), 120 - 32);
  EXPECT_EQ(GroupAllOnBatterySince(1), 0);
  Turns(88);
  // UPS off with restart to A's members only.
  ExpectFirstProcedure("[202]", {PloxaFrame(1, 0x02, 1), PloxaFrame(1, 0x01, 60), PloxaFrame(2, 0x02, 1),
                                 PloxaFrame(2, 0x01, 60)});
}

TEST_F(Groups, GroupJobsRunTheirActions) {
  Units(2);
  GroupConfig& group = Group(3, "Pair", {1, 2});
  group.AllowedUPSShutdown = 1;
  group.UPSShutdownDelay = 30;
  // Event 40: both on battery; a message, a local message every 20 s, and a
  // system shutdown 45 s later.
  JobRecord& job = Event(3, 40, {{kTypeOnBattery, 255}}).Job;
  StoreField(job.Message, sizeof job.Message, "Both $NAME units on battery");
  job.Log = 1;
  job.LocalMessage = 1;
  job.LocalMessageInterval = 20;
  job.Shutdown = 1;
  job.ShutdownDelay = 45;
  Script("ups_loc.scr", "cat \"$1\" >> \"$(dirname \"$0\")/loc.out\"");
  Start();
  OnBattery(2, 2);
  Turns(1);
  EXPECT_EQ(NamedLogTexts(), (Texts{"Pair|40 Both Pair units on battery"}));
  EXPECT_EQ(Countdown(), 45);
  Turns(20);
  EXPECT_EQ(Countdown(), 25);
  EXPECT_EQ(Lines("loc.out"), (Texts{"Pair: Both Pair units on battery", "Pair: Both Pair units on battery"}));
  // One unit back: the event ends and its countdown with it.
  OnBattery(1, 2);
  Turns(1);
  EXPECT_EQ(Countdown(), 0xFFFF);
  OnBattery(2, 2);
  Turns(45);
  EXPECT_EQ(Countdown(), 1);
  const size_t before = LogTexts().size();
  Turns(1);
  ASSERT_GT(LogTexts().size(), before);
  EXPECT_EQ(LogTexts()[before], "System shutdown procedure started             [40]");
  ExpectFirstProcedure("", {PloxaFrame(1, 0x06, 30), PloxaFrame(2, 0x06, 30)});
}

}  // namespace
