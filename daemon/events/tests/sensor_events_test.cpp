// Environment sensors: thresholds with their hysteresis, digital inputs, the
// sensor names in the texts, and the outputs the sensors switch. Readings are
// written into the device slots, or come from a network peer over UDP, which
// then also receives the switching commands.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

// The UDP test peer first: the fixture's mailbox peer hides its name.
#include "wire_peer.h"
using UdpPeer = Peer;

#include "bounded_text.h"
#include "core/steps.h"
#include "events/events_wiring.h"
#include "events/job_state.h"
#include "events/sensor_events.h"
#include "events/sensor_switch.h"
#include "events/ups_commands.h"
#include "events_fixture.h"
#include "net/net_ports.h"
#include "net/udp_client.h"

namespace {

using Texts = std::vector<std::string>;

constexpr uint16_t kOnBattery = 0x0004;

class Sensors : public EventsFixture {
 protected:
  void SetUp() override {
    EventsFixture::SetUp();
    InstallDeviceGroupSeams();
  }
  void TearDown() override {
    NET_Shutdown();
    EventsFixture::TearDown();
  }
  UpsConfig& SensorUps(int i, const char* name) {
    UpsConfig& u = Device(i, name, "PLOXA 10kVA-01");
    u.HaveSensor = 1;
    return u;
  }
  // Sensor s on record (1..6) of device; thresholds 25.0 / 5.0 degrees and
  // 90 / 10 percent.
  SensorConfig& Sensor(int s, const char* name, uint8_t type, uint8_t device, uint8_t record) {
    SensorConfig& c = INI.Sensors[s];
    StoreField(c.Name, sizeof c.Name, name);
    c.SensorType = type;
    c.IndexUPS = device;
    c.IndexSensor = record;
    c.TempThrUp = 450;
    c.TempThrDown = 250;
    c.HumThrUp = 90;
    c.HumThrDown = 10;
    return c;
  }
  // A reading in a record (1..6) of the device; the device then has sensor data.
  void Reading(int device, int record, int tenths, uint8_t value = 50, uint8_t kind = 1) {
    SensorRecord* r = SM_DEV[device]->Data.Sensors;
    if (r[0].Kind == 255) r[0].Kind = 1;
    r[record - 1].Kind = kind;
    r[record - 1].Value = value;
    r[record - 1].TempBE[0] = static_cast<uint8_t>(static_cast<uint16_t>(tenths) >> 8);
    r[record - 1].TempBE[1] = static_cast<uint8_t>(tenths & 0xFF);
  }
  // Events 22..29 of the device, active or not.
  std::string ActiveSensorEvents(int device) const {
    std::string s;
    for (int e = 22; e < 30; ++e) s += DeviceJobState[device][e].Active ? '1' : '0';
    return s;
  }
};

TEST_F(Sensors, TemperatureThresholdsWithHysteresis) {
  SensorUps(0, "UPS-S");
  Sensor(0, "Rack", 1, 0, 2);  // 25.0 and 5.0 degrees
  for (int e : {22, 23, 24}) INI.Jobs[e].Log = 1;
  Start();
  const struct {
    int tenths;
    const char* active;  // events 22..29
  } cases[] = {
      {250, "00000000"}, {251, "10000000"}, {241, "10000000"}, {240, "00100000"}, {240, "00000000"},
      {49, "01000000"},  {59, "01000000"},  {60, "00100000"},  {-15, "01000000"}, {150, "00100000"},
  };
  for (const auto& c : cases) {
    Reading(0, 2, c.tenths);
    Turns(1);
    EXPECT_EQ(ActiveSensorEvents(0), c.active) << c.tenths;
  }
  const std::string high = "22 Temperature above upper threshold at sensor(s): Rack";
  const std::string low = "23 Temperature below lower threshold at sensor(s): Rack";
  const std::string back = "24 Temperature back within thresholds at sensor(s): Rack";
  EXPECT_EQ(LogTexts(), (Texts{high, back, low, back, low, back}));
}

TEST_F(Sensors, HumidityThresholdsWithHysteresis) {
  SensorUps(0, "UPS-S");
  SensorConfig& rack = Sensor(0, "Rack", 1, 0, 1);
  rack.HumThrUp = 80;
  rack.HumThrDown = 20;
  // A digital input never has a humidity, whatever its value byte holds.
  SensorConfig& door = Sensor(1, "Door", 2, 0, 2);
  door.HumThrDown = 20;
  door.DgInputNormalOpen = 1;
  Start();
  Reading(0, 2, 150, 0, 2);
  const struct {
    uint8_t percent;
    const char* active;
  } cases[] = {{50, "00000000"}, {19, "00001000"}, {22, "00001000"}, {23, "00000100"},
               {81, "00010000"}, {78, "00010000"}, {77, "00000100"}, {80, "00000000"}};
  for (const auto& c : cases) {
    Reading(0, 1, 150, c.percent);
    Turns(1);
    EXPECT_EQ(ActiveSensorEvents(0), c.active) << int{c.percent};
  }
}

TEST_F(Sensors, DigitalInputAlarmAndItsEnd) {
  const struct {
    uint8_t normallyOpen;
    struct {
      bool closed;
      const char* active;
    } steps[5];
  } cases[] = {
      {0, {{true, "00000000"}, {false, "00000010"}, {false, "00000000"}, {true, "00000001"}, {true, "00000000"}}},
      {1, {{false, "00000000"}, {true, "00000010"}, {true, "00000000"}, {false, "00000001"}, {false, "00000000"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.normallyOpen});
    SensorUps(0, "UPS-S");
    SensorConfig& door = Sensor(0, "Door", 2, 0, 3);
    door.DgInputNormalOpen = c.normallyOpen;
    Start();
    for (const auto& step : c.steps) {
      Reading(0, 3, 150, step.closed ? 0x02 : 0x00, 2);
      Turns(1);
      EXPECT_EQ(ActiveSensorEvents(0), step.active) << step.closed;
    }
  }
}

TEST_F(Sensors, AbsentReadingsAndRefusedIndexes) {
  SensorUps(0, "UPS-S");
  Sensor(0, "Rack", 1, 0, 2);
  Start();
  Reading(0, 2, 251);
  Turns(1);
  EXPECT_EQ(ActiveSensorEvents(0), "10000000");
  // Without a reading the sensor neither holds its alarm nor ends it.
  using Mark = void (*)(SensorRecord&);
  for (Mark absent : {Mark{[](SensorRecord& r) { r.Kind = 255; }},
                      Mark{[](SensorRecord& r) { r.TempBE[0] = r.TempBE[1] = 255; }}}) {
    Reading(0, 2, 200);
    absent(SM_DEV[0]->Data.Sensors[1]);
    Turns(2);
    EXPECT_EQ(ActiveSensorEvents(0), "00000000");
  }
  Reading(0, 2, 200);
  Turns(1);
  EXPECT_EQ(ActiveSensorEvents(0), "00100000");

  // A device without HaveSensor, and sensors naming no record or no device of
  // the configuration, never raise anything.
  INI.Ups[0].HaveSensor = 0;
  Start();
  for (int r = 1; r <= 6; ++r) Reading(0, r, 600, 99);
  Turns(2);
  EXPECT_EQ(ActiveSensorEvents(0), "00000000");
  INI.Ups[0].HaveSensor = 1;
  INI.Sensors[0].IndexSensor = 0;
  Sensor(1, "Seven", 1, 0, 7);
  Sensor(2, "Far", 1, 16, 1);
  Sensor(3, "Huge", 1, 255, 255);
  Start();
  for (int r = 1; r <= 6; ++r) Reading(0, r, 600, 99);
  Turns(2);
  EXPECT_EQ(ActiveSensorEvents(0), "00000000");
}

TEST_F(Sensors, NamesOfTheSensorsInAlarm) {
  SensorUps(0, "UPS-S");
  SensorUps(1, "UPS-T");
  Sensor(0, "Rack", 1, 0, 2);
  Sensor(1, "Aisle", 1, 0, 3);
  Sensor(2, "Hall", 1, 1, 1);
  INI.Jobs[22].Log = 1;
  INI.Jobs[22].LocalMessage = 1;
  Script("ups_loc.scr", "cat \"$1\" >> \"$(dirname \"$0\")/loc.out\"");
  Start();
  Reading(0, 2, 300);
  Reading(0, 3, 150);
  Reading(1, 1, 300);
  Turns(1);
  Reading(0, 3, 300);
  Turns(1);
  EXPECT_EQ(NamedLogTexts(), (Texts{"UPS-S|22 Temperature above upper threshold at sensor(s): Rack",
                                    "UPS-T|22 Temperature above upper threshold at sensor(s): Hall"}));
  // The event stays active, so its message is not sent again; a new activation
  // names both.
  Reading(0, 2, 200);
  Reading(0, 3, 200);
  Turns(1);
  Reading(0, 2, 300);
  Reading(0, 3, 300);
  Turns(1);
  EXPECT_EQ(Lines("loc.out"), (Texts{"UPS-S: Temperature above upper threshold at sensor(s): Rack ",
                                     "UPS-T: Temperature above upper threshold at sensor(s): Hall ",
                                     "UPS-S: Temperature above upper threshold at sensor(s): Rack  Aisle "}));
}

// The readings of a network device come from its peer; the outputs its
// digital input switches go back to that peer as UPS command 15.
TEST_F(Sensors, OutputsSwitchedOverTheNetwork) {
  UpsConfig& remote = Device(0, "Remote", "VARKO1-ups-001", 5);
  StoreField(remote.IPAddress, sizeof remote.IPAddress, "127.0.0.1");
  remote.Device = 3;
  remote.HaveSensor = 1;
  Sensor(0, "Rack", 1, 0, 1);
  SensorConfig& door = Sensor(1, "Door", 2, 0, 2);  // normally closed
  door.TempThrUp = 700;
  door.TempThrDown = 0;
  door.DgOutputEnableUps = 1;
  door.DgOutputEnableSensor = 1;
  // A device on the serial line switches too, but command 15 has no frame there.
  SensorUps(1, "Local");
  SensorConfig& panel = Sensor(2, "Panel", 2, 1, 1);
  panel.TempThrUp = 700;
  panel.DgOutputEnableUps = 1;
  for (int e : {22, 28}) INI.Jobs[e].Log = 1;
  INI.Network.CheckRate = 0;
  UdpPeer peer(static_cast<uint16_t>(INI.Network.Port - 4));  // kind 5 peers listen at Port - 4
  Steps.openNetwork = NET_OpenPorts;
  SendUdpUpsCommand = NET_SendUpsCommand;
  Start();
  Reading(1, 1, 150, 0x02, 2);

  std::vector<uint16_t> sent;  // values of the commands 15 the peer received
  auto collect = [&](int ms) {
    for (const Bytes& b : peer.ReceiveAll(ms))
      if (b.size() == 20 && U16(b, 0) == 15) {  // SET_UPSCOMMAND
        EXPECT_EQ(U16(b, 2), 3);                // the peer's own device number
        EXPECT_EQ(U16(b, 16), kSensorSwitchCommand);
        sent.push_back(U16(b, 18));
      }
  };
  // One poll of the device answered with the status byte and the two records.
  uint16_t answers = 0;
  auto serve = [&](uint8_t statusByte, int tenths, bool doorClosed) {
    Bytes data(676, 0);
    data[1] = statusByte;
    Put16(data, 250, ++answers);  // input voltage: tells this answer from the last
    data[416] = '8';  // output on
    for (int i = 417; i < 428; ++i) data[i] = '0';
    const uint8_t records[8] = {1, 50, static_cast<uint8_t>(tenths >> 8), static_cast<uint8_t>(tenths & 0xFF),
                                2, static_cast<uint8_t>(doorClosed ? 2 : 0), 0, 150};
    std::copy(records, records + 8, data.begin() + 624);
    NET_Step();
    collect(30);  // the poll, and nothing else
    peer.Reply(Answer(4, 3, 0, data));  // GET_DEVDATA
    for (int i = 0; i < 200 && SM_DEV[0]->Data.Vin[0] != answers; ++i) {
      NET_Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(SM_DEV[0]->Data.Vin[0], answers);
    ASSERT_EQ(memcmp(SM_DEV[0]->Data.Sensors, records, 8), 0);
  };
  const struct {
    uint8_t statusByte;
    int tenths;
    bool doorClosed;
    std::vector<uint16_t> values;
  } steps[] = {
      {0x00, 150, true, {}},
      {0x04, 150, true, {257}},  // on battery: output 2 on
      {0x04, 150, true, {}},
      {0x00, 150, true, {256}},   // off again
      {0x00, 251, true, {257}},   // a sensor of the device in alarm
      {0x00, 251, true, {}},
      {0x00, 240, true, {256}},   // back within the thresholds
      {0x00, 150, false, {257}},  // the door itself opens
      {0x00, 150, false, {}},
      {0x00, 150, true, {256}},
  };
  for (const auto& step : steps) {
    sent.clear();
    serve(step.statusByte, step.tenths, step.doorClosed);
    SM_DEV[1]->StatusWord = step.statusByte == 0x04 ? kOnBattery : 0;
    Turns(1);
    collect(30);
    EXPECT_EQ(sent, step.values) << int{step.statusByte} << " " << step.tenths << " " << step.doorClosed;
    EXPECT_EQ(SensorOutputSwitched(2), step.statusByte == 0x04);
  }
  EXPECT_TRUE(Peer.frames.empty());  // nothing reached the serial line's mailbox
  // The password-less remote slot is named once at start.
  EXPECT_EQ(NamedLogTexts(), (Texts{"|Answers can be forged by anyone on the path, the device is polled without a "
                                    "UDP password: Remote [127.0.0.1]",
                                    "Remote|22 Temperature above upper threshold at sensor(s): Rack",
                                    "Remote|28 Digital input alarm at sensor(s): Door"}));
}

}  // namespace
