// A program directory with the shipped page templates and a segment whose
// slots the tests fill.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "bounded_text.h"
#include "clock.h"
#include "ini/ini_image.h"
#include "shm/device_lock.h"
#include "shm/shm.h"
#include "testing/test_support.h"

class HtmlFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    INI = IniStructure{};
    INI.Network.Port = TestPort(41);
    SM_Remove(INI.Network.Port);
    ASSERT_EQ(SM_Open(), kSmOk);
    // As the supervisor leaves them before the pages: running, no shutdown due.
    SMHeader->Running = 1;
    StoreShutdownCountdown(0xFFFF);
    mkdir((dir.path() + "html").c_str(), 0755);
    for (const char* f : {"maindef.htm", "paramdef.htm", "dravdef.htm", "upsdef.htm", "undef.htm",
                          "log2_02.png", "pointg.gif", "style.css"}) {
      TempProgramDir::CopyFileTo(std::string(KV_HTML_DIR) + "/" + f, dir.file(std::string("html/") + f));
    }
    Now = 1000;
  }
  void TearDown() override {
    SM_Close();
    SM_Remove(INI.Network.Port);
  }
  SMDevice& Slot(int i, const char* name, uint8_t type, uint8_t kind = 0) {
    SMDevice& s = *SM_DEV[i];
    StoreField(s.Name, sizeof s.Name, name);
    StoreField(INI.Ups[i].Name, sizeof INI.Ups[i].Name, name);
    s.DeviceType = type;
    s.ConnectionKind = kind;
    return s;
  }
  TempProgramDir dir;
};
