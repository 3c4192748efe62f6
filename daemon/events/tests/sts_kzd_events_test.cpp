// Static transfer switches and multi-module devices: their events come from
// the status bytes of the device data (written here into the slots), run the
// jobs of their own job files, and take their sensor events along.
#include <string>
#include <vector>

#include "events/events_wiring.h"
#include "events/job_state.h"
#include "events/sts_kzd_events.h"
#include "events_fixture.h"
#include "lang.h"
#include "logs/event_log.h"

namespace {

using Texts = std::vector<std::string>;

constexpr int kSts = 0, kKzd = 1, kUps = 2;
constexpr int kStatusByte0 = 416;

class SwitchesAndModules : public EventsFixture {
 protected:
  void SetUp() override {
    EventsFixture::SetUp();
    InstallDeviceGroupSeams();
    Device(kSts, "STS", "VARKO3-switch-1");
    Device(kKzd, "KZD", "VARKO4-modules-1");
  }
  // Status bytes of a device in good order: all bits clear, modules "1".
  void AllWell() {
    for (int i = 0; i < 12; ++i) {
      SM_DEV[kSts]->Data.StatusBytes[i] = '0';
      SM_DEV[kKzd]->Data.StatusBytes[i] = i < 4 ? '0' : '1';
    }
  }
  void SetByte(int device, int byte, uint8_t value) { SM_DEV[device]->Data.StatusBytes[byte - kStatusByte0] = value; }
  // The first events of the pairs that are active, as "2 16 ..."; and whether
  // every second event of a pair is the opposite of its first.
  std::string ActivePairs(int device, int pairs) const {
    std::string s;
    for (int e = 0; e < 2 * pairs; e += 2) {
      const JobState* j = DeviceJobState[device];
      EXPECT_NE(j[e].Active, j[e + 1].Active) << device << "/" << e;
      if (j[e].Active) s += (s.empty() ? "" : " ") + std::to_string(e);
    }
    return s;
  }
};

TEST_F(SwitchesAndModules, ConditionsFromTheStatusBytes) {
  Start();
  const struct {
    int device, byte;
    uint8_t value;
    const char* active;
  } cases[] = {
      {kSts, 417, '8', "2"},   {kSts, 421, 0x01, "2"},  {kSts, 422, 0x08, "2"},  {kSts, 423, 0x01, "4"},
      {kSts, 417, '4', "4"},   {kSts, 424, 0x02, "6"},  {kSts, 416, 0x08, "8"},  {kSts, 418, 0x02, "10"},
      {kSts, 426, 0x08, "10"}, {kSts, 420, 0x04, "12"}, {kSts, 420, 0x02, "14"}, {kSts, 419, 0x04, "16"},
      {kSts, 418, 0x04, "18"}, {kSts, 425, 0x01, "20"}, {kSts, 416, 0x04, "22"}, {kSts, 416, '2', ""},
      {kSts, 420, 0x0E, "10 12 14"},
      {kKzd, 417, 0x02, "2"},  {kKzd, 417, 0x08, "4"},  {kKzd, 416, 0x04, "6"},  {kKzd, 416, 0x01, "8"},
      {kKzd, 420, '5', "10"},  {kKzd, 423, '5', "16"},  {kKzd, 427, '5', "24"},  {kKzd, 422, '6', "26"},
      {kKzd, 425, 0x05, ""},
  };
  for (const auto& c : cases) {
    AllWell();
    SetByte(c.device, c.byte, c.value);
    Turns(1);
    EXPECT_EQ(ActivePairs(c.device, c.device == kSts ? 12 : 14), c.active) << c.device << ": " << c.byte;
    EXPECT_EQ(ActivePairs(c.device == kSts ? kKzd : kSts, c.device == kSts ? 14 : 12), "");
  }
  // Communication lost: the copy of the slot's communication status.
  AllWell();
  SM_DEV[kSts]->Data.CommStatusCopy = 255;
  SM_DEV[kKzd]->Data.CommStatusCopy = 201;
  Turns(1);
  EXPECT_EQ(ActivePairs(kSts, 12), "0");
  EXPECT_EQ(ActivePairs(kKzd, 14), "0");
  SM_DEV[kKzd]->Data.CommStatusCopy = 200;
  Turns(1);
  EXPECT_EQ(ActivePairs(kKzd, 14), "");
  actual_ctrl_dev = kSts;
  EXPECT_EQ(Type30EventCondition(0), 1);
  EXPECT_EQ(Type30EventCondition(1), 1);
  EXPECT_EQ(Type30EventCondition(24), 0);
  EXPECT_EQ(Type31EventCondition(-1), 0);
  actual_ctrl_dev = 0xFFFF;
}

TEST_F(SwitchesAndModules, EventsRunTheJobsOfTheirOwnFiles) {
  INI.JobsSTS[2].Log = 1;
  INI.JobsSTS[3].Log = 1;
  INI.JobsKZD[16].Log = 1;
  INI.JobsKZD[17].Log = 1;
  INI.JobsKZD[17].LocalMessage = 1;
  Script("ups_loc.scr", "cat \"$1\" >> \"$(dirname \"$0\")/loc.out\"");
  Start();
  AllWell();
  Turns(2);
  EXPECT_TRUE(LogTexts().empty());  // the second events are not armed yet
  SetByte(kSts, 421, 0x31);
  SetByte(kKzd, 423, '5');
  Turns(1);
  AllWell();
  Turns(1);
  EXPECT_EQ(NamedLogTexts(), (Texts{"STS|02 " + std::string(LangText(163)), "KZD|16 " + std::string(LangText(215)),
                                    "STS|03 " + std::string(LangText(164)), "KZD|17 " + std::string(LangText(216))}));
  EXPECT_EQ(Lines("loc.out"), (Texts{"KZD: " + std::string(LangText(216))}));
}

TEST_F(SwitchesAndModules, SensorEventsOnlyWithSensorData) {
  INI.Ups[kSts].HaveSensor = 1;
  INI.Ups[kKzd].HaveSensor = 1;
  for (int s = 0; s < 2; ++s) {
    SensorConfig& c = INI.Sensors[s];
    c.Name[0] = s == 0 ? 'A' : 'B';
    c.SensorType = 1;
    c.IndexUPS = static_cast<uint8_t>(s);  // the STS, the KZD
    c.IndexSensor = 1;
    c.TempThrUp = 450;
    c.TempThrDown = 250;
  }
  INI.JobsSTS[24].Log = 1;
  INI.JobsKZD[28].Log = 1;
  Start();
  AllWell();
  for (int d : {kSts, kKzd}) {
    SensorRecord& r = SM_DEV[d]->Data.Sensors[0];
    r.TempBE[0] = 0x01;  // 30.0 degrees
    r.TempBE[1] = 0x2C;
  }
  Turns(2);  // records still marked absent: 24 and 28 events only
  EXPECT_TRUE(LogTexts().empty());
  for (int d : {kSts, kKzd}) SM_DEV[d]->Data.Sensors[0].Kind = 1;
  Turns(1);
  EXPECT_TRUE(DeviceJobState[kSts][24].Active);
  EXPECT_TRUE(DeviceJobState[kKzd][28].Active);
  EXPECT_EQ(NamedLogTexts(), (Texts{"STS|24 Temperature above upper threshold at sensor(s): A",
                                    "KZD|28 Temperature above upper threshold at sensor(s): B"}));
}

// A KZD job may shut the system down: no countdown first, then the procedure
// and the device's UPS-off command, once a UPS takes part in the pass.
TEST_F(SwitchesAndModules, ShutdownActionOfAModuleEvent) {
  UpsConfig& kzd = INI.Ups[kKzd];
  kzd.UPSShutdown = 1;
  kzd.UPSShutdownDelay = 300;
  Device(kUps, "UPS", "PLOXA 10kVA-01");
  INI.JobsKZD[6].Shutdown = 1;
  INI.JobsKZD[6].ShutdownDelay = 5;
  Start();
  AllWell();
  SetByte(kKzd, 416, 0x04);
  Turns(5);
  EXPECT_EQ(Countdown(), 0xFFFF);
  EXPECT_TRUE(LogTexts().empty());
  Turns(1);
  EXPECT_EQ(LogTexts(),
            (Texts{"System shutdown procedure started             [6]", "UPS off command sent - delay: 300 s, the UPS stays off when the mains return - from the shutdown procedure"}));
  ASSERT_EQ(Peer.frames.size(), 1u);
  const std::vector<uint8_t>& f = Peer.frames[0];
  // STX, 0x20, address 2 + 0x21, "CS", four data characters: 300 s = 0x012C.
  EXPECT_EQ(std::string(f.begin(), f.begin() + 11), std::string("\x02\x20\x23" "CS04" "012<"));
  EXPECT_EQ(SM_DEV[kKzd]->SendUpsOff, 2);
}

}  // namespace
