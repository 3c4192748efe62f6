/*
 * Checks how InitDevices() turns the configuration in INI into shared-memory device slots, serial
 * line settings and connection counts. The fixture opens a fresh segment and swaps the step that
 * opens the serial port for a stub, so the result of the opening can be chosen without a real
 * line. Each test fills INI, calls InitDevices() and then reads SM_DEV and INI back, because the
 * call also corrects INI in place. INI, Steps and the segment outlive a single call, so a test
 * that calls InitDevices() repeatedly must mind what the previous pass left.
 */
#include <gtest/gtest.h>

#include <string>

#include "bounded_text.h"
#include "core/devices.h"
#include "core/steps.h"
#include "daemon_process.h"
#include "ini/ini_image.h"
#include "lang.h"
#include "shm/shm.h"

namespace {

// Path seen by the stub from SetUp() at its latest call. It is not cleared between tests, so it
// means something only after an InitDevices() that used that stub.
std::string gOpenedPort;

class Devices : public ::testing::Test {
 protected:
  void SetUp() override {
    INI = IniStructure{};
    INI.Network.Port = TestPort(31);
    // A run that died before TearDown() may have left a segment under this port, so it is removed
    // before opening. The port has to be set first.
    SM_Remove(INI.Network.Port);
    ASSERT_EQ(SM_Open(), kSmOk);
    Steps = DaemonSteps{};
    // The device is read when the step is called, not here, so the stub sees the path
    // InitDevices() chose. Returning 0 reports an opened port; the tests below return 1 for a
    // failure.
    Steps.openSerialPort = [] {
      char dev[65];
      FIELD_TO_STRING(INI.Serial.Device, dev);
      gOpenedPort = dev;
      return 0;
    };
  }
  void TearDown() override {
    Steps = DaemonSteps{};
    SM_Close();
    SM_Remove(INI.Network.Port);
  }
  // Connection is 0 for a local serial device, 1 for a modem line, 2 for SNMP and 3 for the
  // network. Fields not passed keep their values; the returned reference lets a test set more of
  // them.
  UpsConfig& Device(int i, const char* name, const char* type, uint16_t connection, const char* port) {
    UpsConfig& u = INI.Ups[i];
    StoreField(u.Name, sizeof u.Name, name);
    StoreField(u.Type, sizeof u.Type, type);
    StoreField(u.Port, sizeof u.Port, port);
    u.Connection = connection;
    return u;
  }
  TempProgramDir dir;
};

TEST_F(Devices, SlotsFromTheConfiguration) {
  UpsConfig& a = Device(0, "UPS-A", "PLOXA 10kVA-01", 0, "/dev/pathA");
  a.SystemShutdown = 1;
  a.SystemShutdownDelay = 5;
  a.SystemShutDelayAllow = 1;
  a.UPSShutdown = 1;
  a.UPSShutdownDelay = 120;
  a.Address = 7;
  Device(2, "UPS-B", "VARKO62xxxxxxx", 0, "/dev/pathB").UPSReboot = 1;
  StoreField(INI.Ups[3].Type, sizeof INI.Ups[3].Type, "PLOXA no name");  // free slot
  Device(4, "Remote", "VARKO5xxxxxxx", 3, "");
  UpsConfig& big = Device(5, "Long delay", "PLOXA 10kVA-01", 2, "");
  big.SystemShutdownDelay = 2000;  // minutes: must not wrap into a short delay
  INI.Serial.CheckRate = 150;

  ASSERT_EQ(InitDevices(), 0);
  const SMDevice& s = *SM_DEV[0];
  EXPECT_STREQ(s.Name, "UPS-A");
  EXPECT_EQ(s.DeviceType, 14);
  EXPECT_EQ(s.SerialAddress, 7);
  // Configured in minutes, kept in seconds: 5 * 60 = 300.
  EXPECT_EQ(s.ShutdownDelaySeconds, 300);
  EXPECT_EQ(s.ShutdownRules, 1);
  EXPECT_EQ(s.UpsShutdownDelay, 120);
  EXPECT_EQ(s.UpsRestart, 0xFFFF);
  EXPECT_EQ(s.ShutdownRequired, 0xFFFF);
  // Read by raw offset, so a change to the layout of Data before this byte breaks the check.
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&s.Data)[564], 1);
  for (const SensorRecord& r : s.Data.Sensors) EXPECT_EQ(r.Kind, 255);
  EXPECT_EQ(s.Data.StatusBytes[0], 0);  // only VARKO types get 8
  EXPECT_EQ(SM_DEV[2]->Data.StatusBytes[0], 8);
  EXPECT_EQ(SM_DEV[2]->UpsShutdownDelay, 0xFFFF);
  EXPECT_EQ(SM_DEV[2]->UpsRestart, 1);
  EXPECT_EQ(SM_DEV[3]->Name[0], '\0');
  EXPECT_EQ(SM_DEV[4]->DeviceType, 24);
  // 2000 * 60 = 120000 does not fit 16 bits and would wrap to 54464. The cap is one below 0xFFFF,
  // the value the action fields above hold when nothing is configured.
  EXPECT_EQ(SM_DEV[5]->ShutdownDelaySeconds, 0xFFFE);

  // The last local device decides the line; its Type gives 2400 baud.
  EXPECT_EQ(gOpenedPort, "/dev/pathB");
  EXPECT_EQ(INI.Serial.Baudrate, 2400);
  EXPECT_EQ(INI.Serial.CheckRate, 1);
  EXPECT_EQ(INI.Serial.Bits, 8);
  EXPECT_EQ(SMHeader->ShutdownConfigured, 1);
  EXPECT_EQ(SMHeader->ActivePort, 0);  // no UDP layer bound a client port
  EXPECT_EQ(SMHeader->PassivePort, INI.Network.Port);
  // Slots 0 and 2 are local, 4 is network and 5 is SNMP; the nameless slot 3 is counted nowhere.
  EXPECT_EQ(Connections.local, 2);
  EXPECT_EQ(Connections.network, 1);
  EXPECT_EQ(Connections.snmp, 1);
  // Without a UDP layer the network device has no channel.
  EXPECT_EQ(SM_DEV[4]->CS, 255);
  EXPECT_STREQ(SM_DEV[4]->CommText, "! General error !");
  EXPECT_EQ(SM_DEV[4]->StatusWord & 0x8000, 0x8000);
}

TEST_F(Devices, SerialSettingsRules) {
  // A rate outside the range falls back to the minimum, 1 for local and 3 for modem, even when it
  // is too high: 150 gives 1, 100 gives 3. The speed characters 1, 2 and 4 select 1200, 2400 and
  // 4800 baud; the others tried here give 9600.
  struct Case { uint16_t connection; uint8_t rate; uint8_t want; char speed; uint16_t baud; } cases[] = {
      {0, 0, 1, '1', 1200}, {0, 150, 1, '4', 4800}, {0, 5, 5, 'x', 9600},
      {1, 2, 3, '2', 2400}, {1, 100, 3, '9', 9600}, {1, 4, 4, '2', 2400},
  };
  for (const Case& c : cases) {
    // The previous pass left its corrected rate and baud rate in INI. The reset also clears the
    // port, which TearDown() needs to remove the right segment.
    INI = IniStructure{};
    INI.Network.Port = TestPort(31);
    INI.Serial.CheckRate = c.rate;
    char type[16] = "VARKO6x-abcdef";
    // Index 6 is the character after "VARKO6", the one that decides the baud rate.
    type[6] = c.speed;
    Device(0, "one", type, c.connection, "/dev/null");
    ASSERT_EQ(InitDevices(), 0);
    EXPECT_EQ(INI.Serial.CheckRate, c.want) << int(c.connection) << " " << int(c.rate);
    EXPECT_EQ(INI.Serial.Baudrate, c.baud) << c.speed;
    EXPECT_EQ(SMHeader->ActivePort, 0);
  }
}

TEST_F(Devices, PortFailureMarksLocalDevicesAndGroupsOffForcesActionsOff) {
  dir.CopyLanguage();
  ASSERT_EQ(AllocLanguageStrings(), 0);
  ASSERT_EQ(LoadLanguageStrings(kLangDaemon, 0), 0);
  Steps.openSerialPort = [] { return 1; };
  INI.System.EventLog = 2;
  Device(0, "one", "PLOXA 10kVA-01", 0, "/nonexistent");
  INI.System.EnabledGroups = 0;
  INI.System.DeviceActions = 1;
  INI.System.DisableShutdownForSingleUPS = 1;
  // A port that cannot be opened does not fail the start; it shows only in the device's state and
  // the log.
  ASSERT_EQ(InitDevices(), 0);
  EXPECT_EQ(SM_DEV[0]->CS, 255);
  EXPECT_EQ(SM_DEV[0]->Data.CommStatusCopy, 255);
  EXPECT_STREQ(SM_DEV[0]->Data.CommTextCopy, "! General error !");
  EXPECT_STREQ(SM_DEV[0]->StatusText, "Communication lost");  // shown on the device too
  EXPECT_TRUE(SM_DEV[0]->StatusWord & 0x8000);
  EXPECT_EQ(INI.System.DeviceActions, 0);
  EXPECT_EQ(INI.System.DisableShutdownForSingleUPS, 0);
  EXPECT_TRUE(dir.Exists("event.log"));
  FreeLanguageStrings();
}


TEST_F(Devices, KindsNeverPolledShowLostWithTheirReasonFromTheStart) {
  dir.CopyLanguage();
  ASSERT_EQ(AllocLanguageStrings(), 0);
  ASSERT_EQ(LoadLanguageStrings(kLangDaemon, 0), 0);
  INI.System.EventLog = 2;
  // Whether or not the line opens, the devices nobody asks keep their reason.
  for (int portResult : {0, 1}) {
    SCOPED_TRACE(portResult);
    // Static, so that the lambda can read it without a capture; the next line sets it anew on each
    // pass.
    static int result;
    result = portResult;
    Steps.openSerialPort = [] { return result; };
    Device(0, "Line UPS", "VARKO62xxxxxxx", 0, "/dev/pathA");
    Device(1, "Modem UPS", "VARKO62xxxxxxx", 1, "/dev/pathA");
    Device(2, "SNMP UPS", "PLOXA 10kVA-01", 2, "");
    ASSERT_EQ(InitDevices(), 0);
    const struct {
      int slot;
      const char* status;
    } lost[] = {{1, "Modem line - not polled"}, {2, "SNMP - not polled"}};
    for (const auto& c : lost) {
      const SMDevice& s = *SM_DEV[c.slot];
      EXPECT_EQ(s.CS, 255);
      EXPECT_EQ(s.Data.CommStatusCopy, 255);
      EXPECT_STREQ(s.Data.CommTextCopy, "! Not polled !");
      EXPECT_STREQ(s.StatusText, c.status);
      EXPECT_STREQ(s.Data.StatusTextCopy, c.status);
      EXPECT_TRUE(s.StatusWord & 0x8000);
    }
    // With an open line the local device starts at 0, not yet lost; a failed opening marks it 255
    // at once.
    EXPECT_EQ(SM_DEV[0]->CS, portResult == 0 ? 0 : 255) << "a device of the line is polled";
  }
  const std::string log = dir.Read("event.log");
  const std::string modem = "Modem UPS: Devices on a modem line are not polled by this daemon and are shown as "
                            "communication lost";
  const std::string snmp = "SNMP UPS: SNMP devices are not polled by this daemon and are shown as communication lost";
  auto count = [&log](const std::string& text) {
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  };
  // Both passes write to the same event.log, and the reason is logged whether or not the port
  // opened, hence two.
  EXPECT_EQ(count(modem), 2) << "one line at each of the two starts\n" << log;
  EXPECT_EQ(count(snmp), 2) << log;
  FreeLanguageStrings();
}

}  // namespace
