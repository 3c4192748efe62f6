// The SMS action of a running daemon reaching the simulated modem.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "daemon_fixture.h"
#include "product_time.h"
#include "sim_peer.h"

namespace {

class GsmDaemon : public DaemonProcessTest {};

TEST_F(GsmDaemon, SmsActionReachesTheModem) {
  PrepareDaemonDir(dir, 41);
  GsmSimPeer sim(dir.path());
  ASSERT_TRUE(sim.Started());

  // The sample's devices are group members whose own jobs give way to the
  // group's; here they run their own.
  ASSERT_TRUE(EditDaemonIni(dir, {{"SMSConfig", "Allowed", "1"},
                                  {"SMSConfig", "Port", sim.link()},
                                  {"SMSConfig", "SMSCentre", "+420603052000"},
                                  {"SMS_01", "Name", "Second"},
                                  {"SMS_01", "TelNumber", "0601234567"},
                                  {"System", "DeviceActions", "0"}}));
  ASSERT_NE(dir.Read("dravel.ini").find("Allowed=1\nPort=\"" + sim.link()), std::string::npos);
  // Job 0 (communication lost: the sample's UPS line does not exist) sends an SMS.
  std::string jobs = dir.Read("jobs.ini");
  size_t at = jobs.find("\nSMS=0\n");
  ASSERT_NE(at, std::string::npos);
  jobs.replace(at, 7, "\nSMS=1\n");
  dir.Write("jobs.ini", jobs);

  daemon_ = StartDaemonProcess(dir, {"-debug"});
  ASSERT_GT(daemon_, 0);
  // Both devices lose communication: each one's text goes to both recipients.
  // Lost from the start, held for the alarm delay, then the four SMS one after another.
  using namespace product_time;
  bool arrived = sim.WaitRecords("sms", 4, BoundMs(kStartMs + kSampleAlarmDelayS * 1000 + kPassMs + 4 * kSmsMs));
  EXPECT_EQ(StopDaemon(15000), 90);
  ASSERT_TRUE(arrived) << dir.Read("stdout.txt");
  std::set<std::pair<std::string, std::string>> got;
  for (const auto& r : sim.Records("sms")) {
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[1], "+420603052000");
    got.insert({r[0], r[2].substr(0, 7)});
  }
  EXPECT_EQ(got, (std::set<std::pair<std::string, std::string>>{{"+420600000001", "UPS-A: "},
                                                                 {"+420600000001", "UPS-B: "},
                                                                 {"0601234567", "UPS-A: "},
                                                                 {"0601234567", "UPS-B: "}}));
  EXPECT_TRUE(sim.Records("bad").empty());
  // The stop closed the modem's port.
  EXPECT_NE(dir.Read("stdout.txt").find("GSM Modem communication port close ... OK"), std::string::npos);
}

}  // namespace
