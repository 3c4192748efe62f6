/*
 * Runs the configuration trace with its two switches off and then on, and compares what lands on
 * stdout, in the trace file and in the mail log with the expected text.
 */
#include "config_trace.h"

#include <gtest/gtest.h>

#include <regex>

#include "testing/test_support.h"
#include "trace.h"

namespace {

class ConfigTrace : public ::testing::Test {
 protected:
  // DM, DL and the trace file are process-wide, so one test's settings would leak into the next
  // without this.
  void TearDown() override {
    DM = 0;
    DL = 0;
    TraceSetFile(nullptr, nullptr);
  }
  TempProgramDir dir;
};

// "dd.mm.yyyy hh:mm:ss " as a pattern.
const std::string kStamp = R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d )";

TEST_F(ConfigTrace, FileSwitchOffWritesOnlyTheMailLog) {
  ConfigTraceStart(0, 0);
  testing::internal::CaptureStdout();
  DebugMessage("\n\rnot kept");
  WriteMailLog("EHLO host\r\n");
  WriteMailLog("QUIT\r\n");
  // A line that comes in pieces gets one time stamp, at its start.
  WriteMailLog("\n\rSMTP - wait");
  WriteMailLog(" for 221\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(dir.Exists(kConfigTraceFile));
  const std::string log = dir.Read(kMailLogFile);
  // A leading line break goes out before the stamp, not after it.
  EXPECT_TRUE(std::regex_match(log, std::regex(kStamp + "EHLO host\r\n" + kStamp + "QUIT\r\n\n\r" + kStamp +
                                               "SMTP - wait for 221\n")))
      << log;
}

TEST_F(ConfigTrace, SwitchesOnEchoAndAppend) {
  ConfigTraceStart(1, 1);
  testing::internal::CaptureStdout();
  DebugMessage("\n\rone");
  DebugMessage("\n\rtwo");
  WriteMailLog("mail");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(std::regex_match(out, std::regex("\n\rone\n\rtwo" + kStamp + "mail"))) << out;
  // Mail text is echoed on stdout but stays out of the trace file.
  EXPECT_EQ(dir.Read(kConfigTraceFile), "\n\rone\n\rtwo");
  WriteDebugFile("!");
  EXPECT_EQ(dir.Read(kConfigTraceFile), "\n\rone\n\rtwo!");
}

}  // namespace
