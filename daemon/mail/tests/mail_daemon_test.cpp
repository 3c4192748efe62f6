// The e-mail action of a running daemon reaching a real SMTP server over
// STARTTLS with AUTH.
#include <gtest/gtest.h>

#include <string>

#include "daemon_fixture.h"
#include "smtp_peer.h"

namespace {

bool Contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

class MailDaemon : public DaemonProcessTest {};

TEST_F(MailDaemon, EmailActionReachesTheServerOverStartTlsWithAuth) {
  const TestCertificates& certs = Certificates();
  ASSERT_TRUE(certs.made);
  RealServerOptions options;
  options.cert = certs.goodCert;
  options.key = certs.goodKey;
  options.user = "bob";
  options.password = "secret";
  options.requireStartTls = true;
  RealSmtpServer server;
  ASSERT_TRUE(server.Start(options));

  PrepareDaemonDir(dir, 57);
  // "sfeuiy" is "secret" in the stored form of the configurators.
  // The sample's devices are group members whose own jobs give way to the
  // group's; here they run their own.
  ASSERT_TRUE(EditDaemonIni(dir, {{"EmailConfig", "Allowed", "1"},
                                  {"EmailConfig", "Server", "localhost"},
                                  {"EmailConfig", "Domain", "example.org"},
                                  {"EmailConfig", "Port", std::to_string(server.port())},
                                  {"EmailConfig", "Name", "UPS monitor"},
                                  {"EmailConfig", "Address", "ups@example.org"},
                                  {"EmailConfig", "Timeout", "5"},
                                  {"EmailConfig", "Subject", "UPS event"},
                                  {"EmailConfig", "AuthAllowed", "1"},
                                  {"EmailConfig", "Login", "bob"},
                                  {"EmailConfig", "Password", "sfeuiy"},
                                  {"EmailConfig", "Crypto", "1"},
                                  {"System", "DeviceActions", "0"}}));
  // Job 0 (communication lost: the sample's UPS line does not exist) sends an e-mail.
  std::string jobs = dir.Read("jobs.ini");
  size_t at = jobs.find("\nEmail=0\n");
  ASSERT_NE(at, std::string::npos);
  jobs.replace(at, 9, "\nEmail=1\n");
  dir.Write("jobs.ini", jobs);

  daemon_ = StartDaemonProcess(dir, {"-debugmax"});
  ASSERT_GT(daemon_, 0);
  // Both devices lose communication: one message each.
  bool arrived = WaitFor([&] { return server.Messages().size() >= 2; }, 40000);
  EXPECT_EQ(StopDaemon(15000), 90);
  std::string out = dir.Read("stdout.txt");
  ASSERT_TRUE(arrived) << out;
  std::string names;
  for (const std::string& msg : server.Messages()) {
    EXPECT_TRUE(Contains(msg, "\"tls\": true")) << msg;
    EXPECT_TRUE(Contains(msg, "\"login\": \"bob\"")) << msg;
    EXPECT_TRUE(Contains(msg, "\"mail_from\": \"ups@example.org\"")) << msg;
    EXPECT_TRUE(Contains(msg, "\"rcpt_tos\": [\"operator@example.org\"]")) << msg;
    EXPECT_TRUE(Contains(msg, "Subject: UPS event\\r\\n")) << msg;
    size_t body = msg.find("\\r\\n\\r\\n");
    ASSERT_NE(body, std::string::npos) << msg;
    names += msg.substr(body + 8, 7) + ";";
  }
  EXPECT_TRUE(Contains(names, "UPS-A: ")) << names;
  EXPECT_TRUE(Contains(names, "UPS-B: ")) << names;
  // The daemon's full trace carries the exchange but never the password.
  EXPECT_TRUE(Contains(out, "SMTP - email accepted by SMTP server")) << out;
  EXPECT_FALSE(Contains(out, "secret"));
  EXPECT_FALSE(Contains(out, "c2VjcmV0"));
}

}  // namespace
