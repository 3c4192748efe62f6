// The running daemon against the simulated UPS line: the scheduler's command
// reaches the line, the HTML pages and the data logs are written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <regex>
#include <string>

#include "daemon_fixture.h"
#include "product_time.h"

namespace {

using namespace product_time;

class DaemonOutputs : public DaemonProcessTest {};

TEST_F(DaemonOutputs, SchedulerPagesAndDataLogsAgainstTheSimulatedLine) {
  PrepareDaemonDir(dir, 61);
  mkdir(dir.file("html").c_str(), 0755);
  for (const char* f : {"maindef.htm", "paramdef.htm", "dravdef.htm", "upsdef.htm", "undef.htm", "log2_02.png",
                        "pointg.gif"})
    TempProgramDir::CopyFileTo(DataDir() + "/html/" + f, dir.file(std::string("html/") + f));
  // A daily command 3 for the VARKO device in the coming minute, pages on,
  // the sample's ports made absolute.
  time_t due = time(nullptr) + 60;
  char data[32];
  snprintf(data, sizeof data, "%08X%04X%02X%02X%02X", static_cast<unsigned>(due), 1u, 4u, 2u, 0u);
  std::vector<IniEdit> edits = LinePortEdits(dir.file("ups-link"));
  edits.push_back({"Schedule_00", "Data", data});
  edits.push_back({"Network", "HTTP", "1"});
  ASSERT_TRUE(EditDaemonIni(dir, edits));

  StartSimulator(UPSSIM_PATH, {"--record", dir.file("frames.log"), "1:ploxa0", "2:varko21"});
  // Started under umask 000: what it creates must still not be writable by all.
  mode_t mask = umask(0);
  daemon_ = StartDaemonProcess(dir, {});
  umask(mask);
  // The pages once the devices answered, and again every 5 s; the data logs'
  // first records with the first values.
  const int answered = kStartMs + LinePassMs(kSampleDevices, kSampleCheckRateS);
  bool pages =
      WaitForProduct([&] { return dir.Exists("ups_01.htm") && dir.Exists("main.htm"); }, answered + kHtmlPeriodMs);
  bool logs =
      WaitForProduct([&] { return dir.Exists("data_00.log") && dir.Exists("data_01.log"); }, answered + kPassMs);
  // "TG" (command 3) to address 2 when it is due, after the identification and status polls.
  const int dueMs = static_cast<int>(due - time(nullptr)) * 1000;
  bool command =
      WaitForProduct([&] { return dir.Read("frames.log").find("2 02 20 23 54 47 30 30") != std::string::npos; },
                     (dueMs > 0 ? dueMs : 0) + kPassMs + kUpsCommandMs);
  bool logged = WaitForProduct([&] { return dir.Read("event.log").find("Scheduler") != std::string::npos; },
                               kUpsCommandMs + kPassMs);
  int status = StopDaemon();

  EXPECT_TRUE(pages);
  EXPECT_TRUE(logs);
  EXPECT_TRUE(command) << dir.Read("frames.log");
  EXPECT_EQ(status, 90);
  EXPECT_NE(dir.Read("ups_01.htm").find("UPS-A"), std::string::npos);
  EXPECT_NE(dir.Read("main.htm").find("<a href=\"ups_02.htm\">UPS-B</a>"), std::string::npos);
  EXPECT_TRUE(dir.Exists("log2_02.png"));
  // One record line: date, time, the 16-character name, the 15 values.
  std::string line = dir.Read("data_00.log");
  EXPECT_TRUE(std::regex_search(line, std::regex("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d UPS-A {12}( +\\d+){12}"
                                                 " +\\d+\\.\\d +\\d+\\.\\d +\\d+\n")))
      << line;
  EXPECT_TRUE(logged) << dir.Read("event.log");
  for (const char* f : {"event.log", "ups_01.htm", "main.htm", "log2_02.png", "data_00.log"}) {
    struct stat st {};
    ASSERT_EQ(stat(dir.file(f).c_str(), &st), 0) << f;
    EXPECT_EQ(st.st_mode & S_IWOTH, 0u) << f;
  }
}

}  // namespace
