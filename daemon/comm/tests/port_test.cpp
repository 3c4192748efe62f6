// Port names and the start-up open of the UPS port.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bounded_text.h"
#include "comm_codes.h"
#include "comm_test_support.h"
#include "ini/ini_image.h"
#include "poll_engine.h"
#include "port_name.h"
#include "prog_dir.h"
#include "serial_line.h"
#include "serial_port.h"
#include "testing/test_support.h"

namespace {

// Fills one configured device. Connection 0 means a device on the serial line.
void LocalDevice(int i, const char* port, uint16_t connection = 0) {
  CopyText(INI.Ups[i].Name, sizeof INI.Ups[i].Name, "UPS");
  INI.Ups[i].Connection = connection;
  StoreField(INI.Ups[i].Port, sizeof INI.Ups[i].Port, port);
}

// AUTO stands for the port of the first device on a serial line: device 0 is passed over, and COM2
// of device 1 gives /dev/ttyS1. COM1 to COM8 map to ttyS0 to ttyS7; the match is exact, so "com1"
// and "COM10" are ordinary file names.
TEST(PortName, WhatANameStandsFor) {
  memset(&INI, 0, sizeof INI);
  LocalDevice(0, "COM5", 3);  // a network device: its port is no serial line
  LocalDevice(1, "COM2");
  // ProgramDirectory is global and is put back at the end. The checks between are EXPECTs, which
  // do not leave the function, so a failure cannot skip that.
  char saved[kProgramDirSize];
  CopyText(saved, sizeof saved, ProgramDirectory);
  CopyText(ProgramDirectory, sizeof ProgramDirectory, "/opt/kv/");
  struct {
    const char* name;
    int kind;
    const char* path;
  } rows[] = {
      {"COM1", kPortPath, "/dev/ttyS0"},  {"COM8", kPortPath, "/dev/ttyS7"},
      // Relative names lie in the program directory, wherever the daemon was started.
      {"COM9", kPortPath, "/opt/kv/COM9"},    {"com1", kPortPath, "/opt/kv/com1"},
      {"COM10", kPortPath, "/opt/kv/COM10"},  {"USB", kPortAdapter, ""},
      {"usb", kPortPath, "/opt/kv/usb"},      {"USB0", kPortPath, "/opt/kv/USB0"},
      {"./ups-link", kPortPath, "/opt/kv/./ups-link"},
      {"../dev/x", kPortPath, "/opt/kv/../dev/x"},
      {"/dev/ttyUSB0", kPortPath, "/dev/ttyUSB0"},
      {"AUTO", kPortPath, "/dev/ttyS1"},  {"", kPortNone, ""},
  };
  for (const auto& r : rows) {
    char out[kPortNameSize];
    EXPECT_EQ(ResolvePortName(r.name, out, sizeof out), r.kind) << r.name;
    EXPECT_STREQ(out, r.path) << r.name;
  }
  // Now the one device on a serial line has AUTO as its own port, and there is no real name to
  // follow.
  LocalDevice(1, "AUTO");
  char out[kPortNameSize];
  EXPECT_EQ(ResolvePortName("AUTO", out, sizeof out), kPortNone) << "AUTO never names itself";
  // kPortNameSize characters leave no room for the terminating zero. One fewer fits exactly, as
  // the absolute path below shows.
  std::string tooLong(kPortNameSize, 'x');
  EXPECT_EQ(ResolvePortName(tooLong.c_str(), out, sizeof out), kPortNone) << "never a cut path";
  tooLong[0] = '/';
  EXPECT_EQ(ResolvePortName(tooLong.c_str(), out, sizeof out), kPortNone) << "never a cut path";
  tooLong.resize(kPortNameSize - 1);
  EXPECT_EQ(ResolvePortName(tooLong.c_str(), out, sizeof out), kPortPath);
  tooLong.back() = 'y';
  // Same length, but relative now: the eight characters of "/opt/kv/" go in front and no longer
  // fit.
  tooLong[0] = 'x';
  EXPECT_EQ(ResolvePortName(tooLong.c_str(), out, sizeof out), kPortNone) << "too long with the directory";
  CopyText(ProgramDirectory, sizeof ProgramDirectory, saved);
}

class PortOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(&INI, 0, sizeof INI);
    INI.Serial.CheckRate = 1;
    INI.Serial.Baudrate = 9600;
    SetUpSlot(&slots[0], "UPS", 14, 1);
  }
  // Closes the port whatever the test left open, so the next test starts with none.
  void TearDown() override { COM_ClosePort(); }
  int Open(const std::string& device) {
    StoreField(INI.Serial.Device, sizeof INI.Serial.Device, device.c_str());
    return COM_OpenPort();
  }
  ManualClock clock;
  LocalSlots slots;
  TempProgramDir dir;
};

TEST_F(PortOpen, Results) {
  // This file exists and can be opened, so the refusal has to come from its not being a terminal.
  dir.Write("plain-file", "x");
  EXPECT_EQ(Open(dir.file("missing")), kComOpenFailed);
  EXPECT_EQ(Open(dir.file("plain-file")), kComOpenFailed) << "not a terminal";
  EXPECT_EQ(Open(""), kComOpenOk) << "nothing to open";
  EXPECT_FALSE(COM_IsOpen());
  EXPECT_EQ(slots[0].RetryLimit, 5) << "the engine was still reset";
  // The sole device is now a network one. COM1 is a valid name, but no device needs the line.
  slots[0].ConnectionKind = 3;
  EXPECT_EQ(Open("COM1"), kComOpenNoLine);
}

}  // namespace
