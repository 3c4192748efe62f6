#include "config_trace.h"

#include <gtest/gtest.h>

#include "testing/test_support.h"
#include "trace.h"

namespace {

class ConfigTrace : public ::testing::Test {
 protected:
  void TearDown() override {
    DM = 0;
    DL = 0;
    TraceSetFile(nullptr, nullptr);
  }
  TempProgramDir dir;
};

TEST_F(ConfigTrace, FileSwitchOffWritesOnlyTheMailLog) {
  ConfigTraceStart(0, 0);
  testing::internal::CaptureStdout();
  DebugMessage("\n\rnot kept");
  WriteMailLog("EHLO host\r\n");
  WriteMailLog("QUIT\r\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(dir.Exists(kConfigTraceFile));
  EXPECT_EQ(dir.Read(kMailLogFile), "EHLO host\r\nQUIT\r\n");
}

TEST_F(ConfigTrace, SwitchesOnEchoAndAppend) {
  ConfigTraceStart(1, 1);
  testing::internal::CaptureStdout();
  DebugMessage("\n\rone");
  DebugMessage("\n\rtwo");
  WriteMailLog("mail");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n\rone\n\rtwomail");
  EXPECT_EQ(dir.Read(kConfigTraceFile), "\n\rone\n\rtwo");
  WriteDebugFile("!");
  EXPECT_EQ(dir.Read(kConfigTraceFile), "\n\rone\n\rtwo!");
}

}  // namespace
